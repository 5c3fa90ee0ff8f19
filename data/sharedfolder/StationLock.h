#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

// A lock on a shared file that every station sees, also on a share that
// keeps no POSIX lock across its mounts: a small file made atomically in one
// of the folders of a hidden folder beside the file (kFolder), under the
// file's name (a leading dot made a comma), naming its host, process and
// the time it was taken, and rewritten by a thread of ours while held. One lock per file per
// process, counted and shared by every connection and thread of the program,
// so the program never waits on itself. Every open of an SQLite file takes
// it through the default VFS (StationLockVfs); the roads that change a
// subject file without SQLite take it as an object of this class.
//
// A lock of a dead process of this host is removed; one that has not
// changed for longer than the stale time, as this process's own clock sees
// it, is taken over: renamed aside, checked, made anew.
class StationLock
{
public:
    // The hidden folder beside the locked files that holds the locks.
    static const char kFolder[];

    enum class Outcome {
        Held,      // this process holds the lock
        Busy,      // another process or station holds it
        Unlocked,  // the folder takes no file (read-only, no room): nothing can be written there either
        Failed,    // the folder cannot be reached
    };

    // Takes the lock on the file at path for the object's life.
    explicit StationLock(const QString &path);
    ~StationLock();
    StationLock(const StationLock &) = delete;
    StationLock &operator=(const StationLock &) = delete;

    Outcome outcome() const { return m_outcome; }
    // Whether the file may be changed: held, or a folder where no lock can lie.
    bool allows() const { return m_outcome == Outcome::Held || m_outcome == Outcome::Unlocked; }

    // The counted lock, taken and given back by path (a file system path in
    // its local encoding); release only after Held.
    static Outcome acquire(const QByteArray &path);
    static void release(const QByteArray &path);

    // Whether a file of the lock folders is a lock taken aside to be taken
    // over by a process of this host that ended before it was done.
    static bool isLeftAside(const QString &name);

    // Where the lock on the file at path lies when taken.
    static QString lockFileOf(const QString &path);

    // Who holds the lock on the file at path, as its lock file tells; an
    // empty host when no other process holds one or it names none.
    struct Holder {
        QString host;
        QDateTime since;
        bool otherHost = false;
    };
    static Holder holderOf(const QString &path);
    // Why the file is busy in the examiner's words: the station that holds
    // it and since when, when another station's lock is there.
    static QString busyReason(const QString &path);

    // How long another station's lock may stay unchanged before it is taken
    // for left by a station that went: longer than a share may be away.
    static void setStaleAfter(std::chrono::milliseconds after);

private:
    QByteArray m_path;
    Outcome m_outcome;
};
