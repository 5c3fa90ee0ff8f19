/*
 * Writes and reads a mark naming the process that made a temporary name: its host percent-encoded,
 * boot, pid and start, joined by '-'. leftoverOf splits a mark back into those four parts, and
 * clipped cuts a name to a byte limit without splitting a letter.
 */
#include "TemporaryName.h"

#include "ProcessIdentity.h"

#include <QStringList>

namespace {

const QChar kSeparator = QLatin1Char('-');

}  // namespace

QString TemporaryName::ownerMark()
{
    const ProcessIdentity &process = ProcessIdentity::thisProcess();
    return encodedHost(process.host) + kSeparator + QString::fromLatin1(process.boot) + kSeparator
           + QString::number(process.pid) + kSeparator + QString::number(process.start);
}

QString TemporaryName::ownerPattern()
{
    return QStringLiteral("[A-Za-z0-9%]+-[0-9a-f]{16}-[0-9]+-[0-9]+");
}

TemporaryName::Leftover TemporaryName::leftoverOf(const QString &mark)
{
    const QStringList parts = mark.split(kSeparator);
    // A mark with a different number of parts is never removed.
    if (parts.size() != 4)
        return Leftover::Keep;
    bool isNumber = false;
    const ProcessIdentity writer{QByteArray::fromPercentEncoding(parts.at(0).toLatin1()), parts.at(1).toLatin1(),
                                 parts.at(2).toLongLong(&isNumber), parts.at(3).toULongLong()};
    // Removed only when the pid reads as a number and that writer has ended.
    return isNumber && writer.hasEnded() ? Leftover::Remove : Leftover::Keep;
}

QString TemporaryName::encodedHost(const QByteArray &host)
{
    // '-', '.', '_' and '~' are encoded too, so a host never adds a separator and the mark still
    // splits into four parts.
    return QString::fromLatin1(host.toPercentEncoding(QByteArray(), QByteArrayLiteral("-._~")));
}

QString TemporaryName::clipped(const QString &name, int bytes)
{
    QByteArray encoded = name.toUtf8();
    if (encoded.size() <= bytes)
        return name;
    // For example, "aé" (61 C3 A9) with a limit of 2 gives end 2, which lands on A9, so it steps
    // back to 1 and keeps "a".
    int end = qMax(0, bytes);
    // Back to the first byte of the letter the limit falls in.
    while (end > 0 && (uchar(encoded.at(end)) & 0xc0) == 0x80)
        --end;
    return QString::fromUtf8(encoded.left(end));
}
