#pragma once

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
    // Registers the layer as the default once, with SQLite set up for
    // connections on several threads; later calls cost nothing.
    static void makeDefault();
};
