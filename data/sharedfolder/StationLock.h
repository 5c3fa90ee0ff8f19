#pragma once

#include "StationLockTerms.h"

#include <QString>

#include <chrono>
#include <memory>

class StationHold;

// A lock on a shared file that every station sees, also on a share that
// keeps no POSIX lock across its mounts: the holder's note, a file under a
// random name of its own in the lock's place (StationLockPlace), naming the
// holder's host, boot and process and rewritten by a thread of ours while
// held (StationHold); held while it is the only note there. One lock per file
// per process, counted and shared by every connection and thread of the
// program, so the program never waits on itself. Every open of an SQLite
// file takes it through the default VFS (StationLockVfs); the roads that
// change a subject file without SQLite take it as an object of this class.
//
// Every note found there is judged: one of an ended process of this machine
// is taken over at once, one of a process that runs or is stopped here
// never; one that has not changed for longer than the stale time since this
// process first saw it, by its own clock and however seldom it looked, once
// that time is over: moved aside under its own name and removed only when
// still unchanged, so a takeover never touches another note than the one it
// judged. Only live notes make a file busy; of notes made at once one stays
// (StationLockTaking).
class StationLock
{
public:
    enum class Outcome {
        Held,      // this process holds the lock
        Busy,      // another process or station holds it
        Unlocked,  // no file can be written there at all (a read-only disk): reads go on without a lock
        Refused,   // the lock's place is not what it should be, or refuses a lock while the file can be
                   // written: the file is read but never changed, and the verdict tells why
        Failed,    // the folder cannot be reached, or answers too slowly for a take (the verdict says which)
    };

    // Takes the lock on the file at path for the object's life.
    explicit StationLock(const QString &path);
    ~StationLock();
    StationLock(const StationLock &) = delete;
    StationLock &operator=(const StationLock &) = delete;

    Outcome outcome() const { return m_outcome; }
    // Whether the file may be changed now: held, its hold still proven in
    // place, or a folder where nothing can be written.
    bool allows() const;
    // Why it does not: what the take found, or the hold found lost since.
    StationLockVerdict verdict() const;

    // The counted lock, taken and given back by path (a file system path in
    // its local encoding); release only after Held. hold, when given, gets
    // this process's hold while Held; verdict what the take found.
    static Outcome acquire(const QByteArray &path, std::shared_ptr<StationHold> *hold = nullptr,
                           StationLockVerdict *verdict = nullptr);
    static void release(const QByteArray &path);
    // This process's hold on the file, when it holds one.
    static std::shared_ptr<StationHold> holdOf(const QByteArray &path);

    // Whether a file of the lock folders is a note moved aside to be taken
    // over by a process of this machine that ended before it was done.
    static bool isLeftAside(const QString &name);

    // Where the lock on the file at path lies: its notes are named
    // "<place>@<token>" beside it.
    static QString lockPlaceOf(const QString &path);

    // What keeps the file at path from being changed on the mount it lies
    // on (ShareCaching): a refusal naming the mount, or None.
    static StationLockVerdict shareRefusalOf(const QString &path);

    // Who holds the lock on the file at path now, as its notes tell: Busy
    // with its holders, an empty host when they name none; None when no
    // other process holds one.
    static StationLockVerdict holderOf(const QString &path);

    // How long another station's lock may stay unchanged before it is taken
    // for left by a station that went: longer than a share may be away. A
    // holder writes only while its hold was proven within half of it.
    static void setStaleAfter(std::chrono::milliseconds after);
    static std::chrono::milliseconds staleAfter();

private:
    QByteArray m_path;
    std::shared_ptr<StationHold> m_hold;
    StationLockVerdict m_verdict;
    Outcome m_outcome;
};
