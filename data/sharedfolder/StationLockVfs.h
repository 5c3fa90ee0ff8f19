#pragma once

#include "StationLockTerms.h"

// SQLite's "unix" file layer with the station lock on every main database
// file: taken at the file's first shared lock, held until it is closed. The
// database and its journal are written, synced, truncated and the journal
// deleted only while the hold is proven (StationHold); a transaction starts
// writing only where the holder's note is still in place. Made
// SQLite's default, so every open of the program (Qt's driver and direct
// sqlite3_open_v2 link the one system library) goes through it; SQLite's own
// POSIX locks stay, so local programs and this one still see each other's.
class StationLockVfs
{
public:
    static constexpr const char *kName = "vorkel-station";
    // The URI parameter that, set to 1, has a main database made by its
    // open: a file already there under its name is never opened.
    static constexpr const char *kNewFile = "vorkel-new";
    // Registers the layer as the default once, with SQLite set up for
    // connections on several threads; later calls cost nothing.
    static void makeDefault();
    // What the last lock act on this thread found: the take at a file's
    // first shared lock, or a write, a transaction or a commit the lock
    // refused. None from a main database's open on. Read right after a
    // failing SQLite call, it is that call's.
    static StationLockVerdict verdictOfThisThread();
    // The system's error number of the last read, write, sync or open of a
    // database or its journal that failed on this thread since a main
    // database's open; 0 when none failed. A share that drops answers EIO
    // or ENOTCONN there, where SQLite tells only a disk I/O error.
    static int systemErrorOfThisThread();
    // Whether the last open on this thread of a database to be made new found
    // its name taken by another entry: nothing was made or opened.
    static bool newFileNameTaken();
};
