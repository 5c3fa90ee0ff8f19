#pragma once

#include "StationLockTerms.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What a station lock says of its holder: who it is (a ProcessIdentity: host,
// boot, process id and start) and when the lock was taken; the count of
// refreshes changes the lock while it is held, so others see it is alive. A
// note of the old shape names no boot: it is another machine's.
class StationLockNote
{
public:
    QString host;
    QByteArray boot;
    qint64 pid = 0;
    quint64 start = 0;
    QDateTime taken;
    quint64 refreshes = 0;

    // This process, taken now.
    static StationLockNote ofThisProcess();
    QByteArray toBytes() const;
    // An unreadable or empty lock gives a note with no host.
    static StationLockNote fromBytes(const QByteArray &bytes);

    // Of this machine: its host and its boot.
    bool isThisHost() const;
    bool isThisProcess() const;
    // Its process ran on this machine and has ended, as ProcessIdentity::hasEnded judges.
    bool isDeadHere() const;
    // Its process runs on this machine, or is stopped there: never left.
    bool isAliveHere() const;
    // A file this note's process holds: Busy, naming it.
    StationLockVerdict holding() const;
    // A file these notes' processes hold: Busy, naming the one that took it
    // first and every other station among them.
    static StationLockVerdict holding(const QList<StationLockNote> &notes);
};
