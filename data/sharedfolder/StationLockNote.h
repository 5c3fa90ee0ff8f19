#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a station lock says of its holder: the host, the process (its id and
// its start time, which tell a live process from a later one that got the
// same id) and when the lock was taken; the count of refreshes changes the
// lock while it is held, so others see it is alive.
class StationLockNote
{
public:
    QString host;
    qint64 pid = 0;
    quint64 start = 0;
    QDateTime taken;
    quint64 refreshes = 0;

    // This process, taken now.
    static StationLockNote ofThisProcess();
    QByteArray toBytes() const;
    // An unreadable or empty lock gives a note with no host.
    static StationLockNote fromBytes(const QByteArray &bytes);

    bool isThisHost() const;
    bool isThisProcess() const;
    // Of this host, and its process is gone or another one has its id.
    bool isDeadHere() const;

    // The host's name as the kernel gives it, undecoded: two hosts never share one.
    static QByteArray hostBytes();
    static QString thisHost();
    // A process's start in clock ticks since boot; 0 when there is none.
    static quint64 startOf(qint64 pid);
};
