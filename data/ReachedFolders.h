#pragma once

#include <QString>

// The folders subject files were opened in to be changed, with the file
// system each lay on then. A share whose connection dropped may unmount
// itself: its files then look gone from the bare folder beneath, and a file
// missing from a folder whose file system went is out of reach, not gone.
class ReachedFolders
{
public:
    // Takes the file's folder as it is now, once a session.
    static void note(const QString &file);
    // The file's folder, as taken, is no longer on its file system's mount,
    // or does not answer; false for a folder never taken.
    static bool isLost(const QString &file);
};
