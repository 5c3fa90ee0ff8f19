#pragma once

#include "StationLock.h"
#include "StationLockNote.h"
#include "StationLockPlace.h"

#include <QByteArray>

#include <chrono>
#include <map>
#include <memory>
#include <sys/types.h>

class StationHold;

// One take of the station lock on a file: a note of this process put in the
// lock's place, held when it is the only note there. Every other note found
// there is judged: taken away when its process ended on this machine or,
// unless its process runs here, when it has not changed for longer than the
// stale time since this process first saw it, else live. Of notes made at
// once, the one of the smallest token stays a few looks for the others to
// go: the rest give way, so one of them holds. Anything else at the place is named in the verdict, never opened,
// followed or written around.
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

    // Another live note as a take judged it.
    struct Other {
        StationLockNote note;
        // When it may be taken for left, unchanged, by this process's clock;
        // the largest value for a live process of this machine's: never.
        std::chrono::nanoseconds staleFrom;
    };
    using Others = std::map<QByteArray, Other>;

private:
    enum class Step { Held, Again, Busy, Refused, Unlocked, Failed, Slow };
    Step takeOnce(std::shared_ptr<StationHold> &hold);
    Step putNote(StationLockPlace &place, std::shared_ptr<StationHold> &hold);
    Step lookAround(const StationLockPlace &place, const QByteArray &name, std::chrono::nanoseconds proven);
    bool judgeOthers(const StationLockPlace &place, const QList<QByteArray> &names, Others &live);
    Step judgeOlderLock(const StationLockPlace &place);
    Step tooSlow(std::chrono::nanoseconds took);
    Step busyWith(const Others &live);
    Step placeNotOpened(int error);
    Step makeFolders();
    Step refusedFiles(const QByteArray &folder, int error);
    Step refuse(const QByteArray &path, StationLockVerdict::Place place, int error = 0);
    bool needsWidening() const;

    const QByteArray m_key;
    const QByteArray m_place;
    const mode_t m_folderMode;
    const StationLockPlace::Listing m_listing;
    StationLockVerdict m_verdict;
};
