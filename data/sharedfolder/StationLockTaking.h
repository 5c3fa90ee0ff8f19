#pragma once

#include "StationLock.h"
#include "StationLockPlace.h"

#include <QByteArray>

#include <memory>
#include <sys/types.h>

class StationHold;

// One take of the station lock on a file: a note of this process put in the
// lock's place, held when it is the only note there. A note found there is
// taken away when its process ended on this machine or when it has not
// changed for longer than the stale time; anything else at the place is
// named in the verdict, never opened, followed or written around.
class StationLockTaking
{
public:
    // key: the file's path with its folder resolved; folderMode: that
    // folder's permissions, which the lock folders get; listing: how its
    // disk lists a folder.
    StationLockTaking(const QByteArray &key, mode_t folderMode, StationLockPlace::Listing listing);

    StationLock::Outcome take(std::shared_ptr<StationHold> &hold);
    // What the take found: the holder of a busy file, what refused it.
    const StationLockVerdict &verdict() const { return m_verdict; }

private:
    enum class Step { Held, Again, Busy, Refused, Unlocked, Failed };
    Step takeOnce(std::shared_ptr<StationHold> &hold);
    Step putNote(StationLockPlace &place, std::shared_ptr<StationHold> &hold);
    Step judgeOthers(const StationLockPlace &place, const QList<QByteArray> &others);
    Step judgeOlderLock(const StationLockPlace &place);
    Step placeNotOpened(int error);
    Step makeFolders();
    Step refusedFiles(const QByteArray &folder, int error);
    Step refuse(const QByteArray &path, StationLockVerdict::Place place, int error = 0);
    Step busyWith(const QByteArray &bytes);
    bool needsWidening() const;

    const QByteArray m_key;
    const QByteArray m_place;
    const mode_t m_folderMode;
    const StationLockPlace::Listing m_listing;
    StationLockVerdict m_verdict;
};
