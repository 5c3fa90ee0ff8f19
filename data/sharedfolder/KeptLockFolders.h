#pragma once

#include "StationLockPlace.h"

#include <QByteArray>

#include <memory>

// While one lives in a thread, the lock folders that thread's takes open stay
// open for its later takes: a search takes a lock per file, thousands of them
// in a few folders, and opening a folder by its whole path and closing it is
// a good part of a take. They are closed when it goes, so no disk stays busy
// after a search; without one, each take opens its folder afresh.
class KeptLockFolders
{
public:
    KeptLockFolders();
    ~KeptLockFolders();
    KeptLockFolders(const KeptLockFolders &) = delete;
    KeptLockFolders &operator=(const KeptLockFolders &) = delete;

    // The spread folder at path, opened without following a link
    // (LockFolders); error tells why not.
    static std::shared_ptr<const StationLockPlace::Folder> open(const QByteArray &path, int &error);
    // A kept folder that was removed: opened afresh at the next take.
    static void forget(const QByteArray &path);
};
