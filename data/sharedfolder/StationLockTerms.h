#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>

// What the station lock shares with the program above it: where its locks
// lie, how long they last, and what it makes of a file it could not lock or
// keep. Words for the examiner are the program's; none are here.
namespace StationLockTerms {

// The hidden folder beside the locked files that holds the locks.
constexpr char kFolder[] = ".vorkel-locks";

// How long another station's lock may stay unchanged before it is taken for
// left, unless set otherwise: longer than a share was seen away (24 s), so a
// holder cut off for a while keeps its lock.
constexpr std::chrono::milliseconds kStaleAfter{30000};
// A holder writes, and a maker counts its note as made, only within half of
// the stale time since it was proven; its hold is renewed every quarter. A
// take holds only when its note was written and found alone within that
// quarter, so its first renewal comes in time: a share slower than that
// takes no file.
constexpr std::chrono::nanoseconds proofLasts(std::chrono::nanoseconds staleAfter) { return staleAfter / 2; }
constexpr std::chrono::nanoseconds refreshEvery(std::chrono::nanoseconds staleAfter) { return staleAfter / 4; }
constexpr std::chrono::nanoseconds takeLasts(std::chrono::nanoseconds staleAfter) { return staleAfter / 4; }

// The options that keep an sshfs mount from serving what it read before a
// take: no pages kept, no names or sizes kept.
constexpr char kSafeSshfsOptions[] = "direct_io,dir_cache=no";

}  // namespace StationLockTerms

// Why the lock kept a file from being read or changed, as its take or its
// hold found it: a value handed up with the refusal, never looked up later.
struct StationLockVerdict {
    enum class Kind {
        None,     // held, or no lock needed: nothing to tell
        Busy,     // another process or station holds it
        Refused,  // its place is not what it should be, or takes no file
        Lost,     // this process's hold ran out or its note was taken away
        Failed,   // the lock folder could not be reached
        Slow,     // the lock folder answers too slowly for a take within the stale time
    };
    // What lies in the way of a refused lock.
    enum class Place {
        NotANote,     // something else than a file where the note goes
        NotAFolder,   // something else than a folder where a lock folder goes
        TakesNoFile,  // a lock folder that takes no file (error tells why)
        Link,         // a link where the file or a lock folder goes
        CachingShare,  // the mount at path may serve what it read before a take (ShareCaching)
        UnreadShare,   // the options of the sshfs mount at path could not be read
        UserSpaceShare,  // the mount at path, of mountKind, is a file system in user space only read
    };

    StationLockVerdict() = default;
    explicit StationLockVerdict(Kind of) : kind(of) {}
    // Refused for what lies at path.
    static StationLockVerdict refusedAt(const QByteArray &path, Place place, int error = 0)
    {
        StationLockVerdict refused(Kind::Refused);
        refused.path = path;
        refused.place = place;
        refused.error = error;
        return refused;
    }

    Kind kind = Kind::None;
    // Busy: the holder as the take read its note; an empty host when it
    // names none or could not be read.
    QString host;
    QDateTime since;
    bool otherHost = false;
    // Busy by a process of this machine that runs or is stopped: its id,
    // its name (empty when unread) and whether it is stopped; 0 otherwise.
    qint64 pid = 0;
    QString program;
    bool stopped = false;
    // Busy: every other station whose live note the take found, the
    // holder's first; when their notes, unchanged, may be taken over for
    // left: never while a process of this machine holds it, for a takeover
    // would not open the file that process may still hold.
    QStringList otherHosts;
    QDateTime takeOverFrom;
    // Refused: the path in the way, what it is and the system's error.
    // Slow: the file's folder, how long the take took and how long it may.
    QByteArray path;
    Place place = Place::NotANote;
    int error = 0;
    // Refused at a mount only read: its type as the mount table names it.
    QByteArray mountKind;
    std::chrono::milliseconds took{0};
    std::chrono::milliseconds allowed{0};
};
