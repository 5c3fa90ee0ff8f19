#pragma once

#include <QString>

// What the program's temporary names in shared folders carry: the host and
// the process that made the file. Stations on one share are often the share's
// one user and do not see each other's locks, so only the name tells this
// station's leftovers from another station's files being written.
class TemporaryName
{
public:
    // What a start may do with a file of a temporary name.
    enum class Leftover {
        Keep,       // another station's or program's, or a process alive
        Remove,     // this host's, its process ended
        IfOwnOnly,  // of the old shape, which named no host: as a cut write left it (mode 0600)
    };

    // This process's mark, "<host>-<pid>-<start>": the host's bytes encoded
    // as encodedHost, the process id and its start in clock ticks after boot,
    // so that a process id used again is not taken for the one that wrote.
    // Hosts have at most 64 bytes: the mark takes at most 224.
    static QString ownerMark();
    // A pattern matching any mark, for the names' own patterns.
    static QString ownerPattern();
    // Remove when the mark names a process of this host that has ended, else Keep.
    static Leftover leftoverOf(const QString &mark);
    // The host's bytes, letters and digits as they are and every other byte
    // as "%XX": each host one text, never holding a "-" or "." of its own.
    static QString encodedHost(const QByteArray &host);

    // The name's first letters that take at most bytes on the disk, cut
    // between letters.
    static QString clipped(const QString &name, int bytes);
};
