#include "StationLockNote.h"

#include <QFile>
#include <QList>

#include <cstdio>
#include <ctime>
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

// Qt's ISO form of the time in UTC ("2026-12-13T06:00:00Z"), written
// without QDateTime::toString, which goes through the locale: a search takes
// a lock for every file it reads.
QByteArray isoUtc(const QDateTime &time)
{
    const time_t seconds = time_t(time.toSecsSinceEpoch());
    struct tm parts {};
    if (!time.isValid() || !::gmtime_r(&seconds, &parts))
        return QByteArray();
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                                     parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return QByteArray(text, length);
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
    return kHost + '=' + host.toUtf8() + '\n' + kPid + '=' + QByteArray::number(pid) + '\n' + kStart + '='
           + QByteArray::number(start) + '\n' + kTaken + '=' + isoUtc(taken) + '\n'
           + kRefreshes + '=' + QByteArray::number(refreshes) + '\n';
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

QString StationLockNote::thisHost()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromUtf8(name);
}

quint64 StationLockNote::startOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return startField(stat.read(4096));
}
