#include "StationLockNote.h"

#include <QFile>
#include <QList>

#include <climits>
#include <unistd.h>

namespace {

const QByteArray kHost = QByteArrayLiteral("host");
const QByteArray kPid = QByteArrayLiteral("pid");
const QByteArray kStart = QByteArrayLiteral("start");
const QByteArray kTaken = QByteArrayLiteral("taken");
const QByteArray kRefreshes = QByteArrayLiteral("refreshes");

// The 22nd field of /proc/<pid>/stat; the name in the second may hold spaces
// and parentheses, so the fields are counted from its last ')'.
quint64 startField(const QByteArray &stat)
{
    const int end = stat.lastIndexOf(')');
    if (end < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    constexpr int kStartAfterName = 22 - 3;
    return fields.size() > kStartAfterName ? fields.at(kStartAfterName).toULongLong() : 0;
}

// Read once: every lock this process takes names it.
const StationLockNote &thisProcess()
{
    static const StationLockNote note = [] {
        StationLockNote process;
        process.host = StationLockNote::thisHost();
        process.pid = ::getpid();
        process.start = StationLockNote::startOf(process.pid);
        return process;
    }();
    return note;
}

// Digits of value, width of them, zero-padded, at text.
char *putDigits(char *text, int value, int width)
{
    for (int at = width - 1; at >= 0; --at, value /= 10)
        text[at] = char('0' + value % 10);
    return text + width;
}

// Qt's ISO form of the time in UTC ("2026-12-13T06:00:00Z"), written by hand:
// QDateTime::toString goes through the locale and the C library's time
// functions through its time-zone lock, and a search takes a lock for every
// file it reads.
QByteArray isoUtc(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate day = utc.date();
    const QTime clock = utc.time();
    if (!time.isValid() || day.year() < 1 || day.year() > 9999)
        return QByteArray();
    char text[20];
    char *at = putDigits(text, day.year(), 4);
    *at++ = '-';
    at = putDigits(at, day.month(), 2);
    *at++ = '-';
    at = putDigits(at, day.day(), 2);
    *at++ = 'T';
    at = putDigits(at, clock.hour(), 2);
    *at++ = ':';
    at = putDigits(at, clock.minute(), 2);
    *at++ = ':';
    at = putDigits(at, clock.second(), 2);
    *at++ = 'Z';
    return QByteArray(text, int(at - text));
}

}  // namespace

StationLockNote StationLockNote::ofThisProcess()
{
    StationLockNote note = thisProcess();
    note.taken = QDateTime::currentDateTimeUtc();
    return note;
}

QByteArray StationLockNote::toBytes() const
{
    QByteArray bytes;
    bytes.reserve(128 + host.size() * 3);
    const auto line = [&bytes](const QByteArray &key, const QByteArray &value) {
        bytes.append(key).append('=').append(value).append('\n');
    };
    line(kHost, host.toUtf8());
    line(kPid, QByteArray::number(pid));
    line(kStart, QByteArray::number(start));
    line(kTaken, isoUtc(taken));
    line(kRefreshes, QByteArray::number(refreshes));
    return bytes;
}

StationLockNote StationLockNote::fromBytes(const QByteArray &bytes)
{
    StationLockNote note;
    for (const QByteArray &line : bytes.split('\n')) {
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals), value = line.mid(equals + 1);
        if (equals < 0)
            continue;
        if (key == kHost)
            note.host = QString::fromUtf8(value);
        else if (key == kPid)
            note.pid = value.toLongLong();
        else if (key == kStart)
            note.start = value.toULongLong();
        else if (key == kTaken)
            note.taken = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        else if (key == kRefreshes)
            note.refreshes = value.toULongLong();
    }
    return note;
}

bool StationLockNote::isThisHost() const
{
    return !host.isEmpty() && host == thisProcess().host;
}

bool StationLockNote::isThisProcess() const
{
    const StationLockNote &process = thisProcess();
    return host == process.host && pid == process.pid && start == process.start;
}

bool StationLockNote::isDeadHere() const
{
    if (!isThisHost() || pid <= 0)
        return false;
    const quint64 now = startOf(pid);
    return now == 0 || now != start;
}

QByteArray StationLockNote::hostBytes()
{
    // Room for the longest name and its end.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name) != 0)
        return QByteArray();
    return QByteArray(name);
}

QString StationLockNote::thisHost()
{
    return QString::fromUtf8(hostBytes());
}

quint64 StationLockNote::startOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return startField(stat.read(4096));
}
