#pragma once

#include <QString>

// What the program's temporary names in shared folders carry: who made the
// file (a ProcessIdentity). Stations on one share are often the share's one
// user and do not see each other's locks, so only the name tells this
// station's leftovers from another station's files being written.
class TemporaryName
{
public:
    // What a start may do with a file of a temporary name.
    enum class Leftover {
        Keep,    // another machine's or program's, of the old shape, or a process alive
        Remove,  // of a process of this machine that has ended
    };

    // This process's mark, "<host>-<boot>-<pid>-<start>": the host's bytes
    // encoded as encodedHost, the boot's 16 hex digits, the process id and
    // its start in clock ticks after boot. Hosts have at most 64 bytes and
    // process ids 7 digits: the mark takes at most 238. A process that could
    // not read its boot writes marks no start takes for its own.
    static QString ownerMark();
    // A pattern matching any mark, for the names' own patterns.
    static QString ownerPattern();
    // Remove when the mark names a process of this machine that has ended
    // (ProcessIdentity::hasEnded), else Keep.
    static Leftover leftoverOf(const QString &mark);
    // The host's bytes, letters and digits as they are and every other byte
    // as "%XX": each host one text, never holding a "-" or "." of its own.
    static QString encodedHost(const QByteArray &host);

    // The name's first letters that take at most bytes on the disk, cut
    // between letters.
    static QString clipped(const QString &name, int bytes);
};
