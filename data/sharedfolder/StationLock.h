#pragma once

#include <QDateTime>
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
// A note of an ended process of this machine is taken over at once; one
// that has not changed for longer than the stale time, as this process's
// own clock sees it, once that time is over: moved aside under its own
// name, so a takeover never touches another note than the one it judged
// (StationLockTaking).
class StationLock
{
public:
    // The hidden folder beside the locked files that holds the locks.
    static const char kFolder[];

    enum class Outcome {
        Held,      // this process holds the lock
        Busy,      // another process or station holds it
        Unlocked,  // no file can be written there at all (a read-only disk): reads go on without a lock
        Refused,   // the lock's place is not what it should be, or refuses a lock while the file can be
                   // written: the file is read but never changed, and problemOf tells why
        Failed,    // the folder cannot be reached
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

    // The counted lock, taken and given back by path (a file system path in
    // its local encoding); release only after Held. hold, when given, gets
    // this process's hold while Held.
    static Outcome acquire(const QByteArray &path, std::shared_ptr<StationHold> *hold = nullptr);
    static void release(const QByteArray &path);
    // This process's hold on the file, when it holds one.
    static std::shared_ptr<StationHold> holdOf(const QByteArray &path);

    // Whether a file of the lock folders is a note moved aside to be taken
    // over by a process of this machine that ended before it was done.
    static bool isLeftAside(const QString &name);

    // Where the lock on the file at path lies: its notes are named
    // "<place>@<token>" beside it.
    static QString lockPlaceOf(const QString &path);

    // Who holds the lock on the file at path, as its note tells; an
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
    // Why the lock on the file was refused or this process's hold on it
    // lost, in the examiner's words naming the place; empty when neither
    // happened since the lock was last held.
    static QString problemOf(const QString &path);
    // Told by a take whose place was refused (empty words: nothing to tell
    // any more), and by a hold that found itself lost.
    static void tellProblem(const QByteArray &place, const QString &words);
    static void tellLost(const QByteArray &place);

    // How long another station's lock may stay unchanged before it is taken
    // for left by a station that went: longer than a share may be away. A
    // holder writes only while its hold was proven within half of it.
    static void setStaleAfter(std::chrono::milliseconds after);
    static std::chrono::milliseconds staleAfter();

private:
    QByteArray m_path;
    std::shared_ptr<StationHold> m_hold;
    Outcome m_outcome;
};
