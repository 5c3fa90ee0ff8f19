#pragma once

#include <QByteArray>

// Who a process is, as the files it leaves in shared folders name it: the
// host, the machine's boot (cloned machines share a host name, never a boot,
// and a process id means nothing outside the boot it was given in), the
// process id and its start, which tells a live process from a later one
// that got the same id.
class ProcessIdentity
{
public:
    QByteArray host;    // the kernel's host name, undecoded: two hosts never share one
    QByteArray boot;    // the boot id's first 16 hex digits in lower case; empty where unread
    qint64 pid = 0;
    quint64 start = 0;  // in clock ticks after boot; 0 where unread

    // This process, read once in each thread and anew in a forked child,
    // which writes under its own.
    static const ProcessIdentity &thisProcess();

    // Its host and boot are this machine's, both known.
    bool isThisMachine() const;
    bool isThisProcess() const;
    // A process of this machine that is gone, or whose id a process of
    // another start has now. Another machine's or an unknown one's never
    // has: only this machine's processes can be looked at.
    bool hasEnded() const;
    // A process of this machine that runs, or is stopped: it holds what it
    // holds until it ends, however long it stays still.
    bool isAliveHere() const;

    // A process's name as its machine shows it; empty when unread.
    static QByteArray nameOf(qint64 pid);
    // Whether a process of this machine is stopped (by a signal or a tracer).
    static bool isStopped(qint64 pid);

    // A process's start in clock ticks after boot; 0 when there is none.
    static quint64 startOf(qint64 pid);

private:
    // Of this machine, with an id a process of it can have.
    bool namesProcessHere() const;
};
