#include "TemporaryName.h"

#include "StationLockNote.h"

#include <QStringList>

#include <cerrno>
#include <csignal>
#include <unistd.h>

QString TemporaryName::ownerMark()
{
    // Read anew each time: a child process of a test writes under its own.
    return encodedHost(StationLockNote::hostBytes()) + QLatin1Char('-') + QString::number(::getpid()) + QLatin1Char('-')
           + QString::number(StationLockNote::startOf(::getpid()));
}

QString TemporaryName::ownerPattern()
{
    return QStringLiteral("[A-Za-z0-9%]+-[0-9]+-[0-9]+");
}

TemporaryName::Leftover TemporaryName::leftoverOf(const QString &mark)
{
    const QStringList parts = mark.split(QLatin1Char('-'));
    bool isNumber = false;
    const int process = parts.value(1).toInt(&isNumber);
    if (parts.size() != 3 || parts.at(0) != encodedHost(StationLockNote::hostBytes()) || !isNumber || process <= 0)
        return Leftover::Keep;
    if (::kill(process, 0) != 0 && errno == ESRCH)
        return Leftover::Remove;
    // The process id is in use: by the writer still, unless it started at another time.
    const quint64 started = StationLockNote::startOf(process);
    const quint64 written = parts.at(2).toULongLong();
    return started != 0 && written != 0 && started != written ? Leftover::Remove : Leftover::Keep;
}

QString TemporaryName::encodedHost(const QByteArray &host)
{
    return QString::fromLatin1(host.toPercentEncoding(QByteArray(), QByteArrayLiteral("-._~")));
}

QString TemporaryName::clipped(const QString &name, int bytes)
{
    QByteArray encoded = name.toUtf8();
    if (encoded.size() <= bytes)
        return name;
    int end = qMax(0, bytes);
    // Back to the first byte of the letter the limit falls in.
    while (end > 0 && (uchar(encoded.at(end)) & 0xc0) == 0x80)
        --end;
    return QString::fromUtf8(encoded.left(end));
}
