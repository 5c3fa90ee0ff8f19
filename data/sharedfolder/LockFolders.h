#pragma once

#include <QByteArray>

#include <sys/types.h>

// The lock folder beside a file and its spread folder in it, reached from
// the file's own folder a name at a time and never through a link: a link,
// or anything else than a folder, where one of them goes is found and named,
// and nothing beyond it is opened or made.
class LockFolders
{
public:
    // The spread folder at path ("<folder>/<lock folder>/<n>") opened: its
    // descriptor, or -1 with error telling why not (ENOTDIR: a link or a
    // file on the way, ENOENT: one missing).
    static int open(const QByteArray &spread, int &error);

    // What making the missing ones came to: nothing to tell when both are
    // there now.
    struct Made {
        QByteArray inTheWay;  // what lies where one of them goes
        bool link = false;    // ... a link
        QByteArray refusing;  // the folder that took no new folder
        int error = 0;        // ... and why
    };
    // Makes those missing; a folder made gets the permissions mode where it
    // is not 0 (the umask may have narrowed them).
    static Made make(const QByteArray &spread, mode_t mode);
};
