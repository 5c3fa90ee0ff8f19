#include "StationLockTaking.h"

#include "KeptLockFolders.h"
#include "LockFolders.h"
#include "StationHold.h"
#include "StationLockNote.h"
#include "StationLockPlace.h"
#include "WholeFile.h"

#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStationLock)

namespace {

using Nanoseconds = std::chrono::nanoseconds;

// Gone, dead or stale notes taken away, or notes met at the same time,
// before the file is left as busy.
constexpr int kAttempts = 4;
// Other holders' notes watched for staleness at once; more start afresh.
constexpr size_t kRememberedNotes = 256;

Nanoseconds staleTime() { return StationLock::staleAfter(); }

// Another holder's note as this process last saw it, since when by this
// process's own clock (the stations' clocks are never compared), and when it
// last looked: a note not looked at for a while is judged afresh.
struct Sighting {
    QByteArray bytes;
    Nanoseconds since;
    Nanoseconds looked;
};

std::mutex sightingsMutex;
std::map<QByteArray, Sighting> sightings;

// Unchanged for longer than the stale time since this process first saw it
// so, looking at it all along. Kept by the note's own name: a new note with
// the bytes of an old one is new.
bool isStale(const QByteArray &note, const QByteArray &bytes)
{
    const Nanoseconds now = StationHold::now();
    const std::lock_guard<std::mutex> guard(sightingsMutex);
    auto seen = sightings.find(note);
    if (seen == sightings.end() || seen->second.bytes != bytes
        || now - seen->second.looked > StationLockTerms::proofLasts(staleTime())) {
        if (sightings.size() >= kRememberedNotes)
            sightings.clear();
        sightings[note] = Sighting{bytes, now, now};
        return false;
    }
    seen->second.looked = now;
    return now - seen->second.since > staleTime();
}

// Why a note that is there is to be taken away: left by an ended process of
// this machine or by this process, or unchanged for too long.
const char *leftBehind(const QByteArray &note, const QByteArray &bytes)
{
    const StationLockNote said = StationLockNote::fromBytes(bytes);
    if (said.isThisProcess())
        return "left by this process";
    if (said.isDeadHere())
        return "of a process of this machine that ended";
    if (isStale(note, bytes))
        return "unchanged for longer than the stale time";
    return nullptr;
}

// Errors of a folder where no file can be made: read-only, no access, no room.
bool takesNoFile(int error)
{
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

// Whether the file itself, or its folder when it is not there yet, can be
// written: else nothing can be changed there and a read needs no lock. Asked
// without opening the file: closing a descriptor of it would drop every
// POSIX lock this process holds on it.
bool isWritable(const QByteArray &file)
{
    if (::access(file.constData(), W_OK) == 0)
        return true;
    return errno == ENOENT && ::access(StationLockPlace::parentOf(file).constData(), W_OK) == 0;
}

}  // namespace

StationLockTaking::StationLockTaking(const QByteArray &key, mode_t folderMode, StationLockPlace::Listing listing)
    : m_key(key), m_place(StationLockPlace::placeOf(key)), m_folderMode(folderMode), m_listing(listing)
{
}

StationLock::Outcome StationLockTaking::take(std::shared_ptr<StationHold> &hold)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (takeOnce(hold)) {
        case Step::Held:
            m_verdict = StationLockVerdict();
            return StationLock::Outcome::Held;
        case Step::Again:
            break;
        case Step::Busy:
            return StationLock::Outcome::Busy;
        case Step::Refused:
            return StationLock::Outcome::Refused;
        case Step::Unlocked:
            m_verdict = StationLockVerdict();
            return StationLock::Outcome::Unlocked;
        case Step::Failed:
            m_verdict = StationLockVerdict{StationLockVerdict::Kind::Failed};
            return StationLock::Outcome::Failed;
        }
    }
    m_verdict = StationLockVerdict{StationLockVerdict::Kind::Busy};
    return StationLock::Outcome::Busy;
}

StationLockTaking::Step StationLockTaking::takeOnce(std::shared_ptr<StationHold> &hold)
{
    StationLockPlace place(m_place);
    return place.isOpen() ? putNote(place, hold) : placeNotOpened(place.error());
}

// Held once it is the only note there, made within half the stale time: a
// maker that stood still longer may find its note taken for stale.
StationLockTaking::Step StationLockTaking::putNote(StationLockPlace &place, std::shared_ptr<StationHold> &hold)
{
    const Nanoseconds started = StationHold::now();
    const QByteArray name = place.newNote();
    const int descriptor =
        ::openat(place.descriptor(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    const int openError = errno;
    if (descriptor < 0 && openError == ENOENT) {
        KeptLockFolders::forget(StationLockPlace::parentOf(m_place));
        return Step::Again;
    }
    if (descriptor < 0)
        return refusedFiles(StationLockPlace::parentOf(m_place), openError);
    const StationLockNote note = StationLockNote::ofThisProcess();
    const QByteArray bytes = note.toBytes();
    errno = 0;
    const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // A short write sets no error: the disk is full.
    const int writeError = errno != 0 ? errno : ENOSPC;
    StationLockPlace::Notes notes = written ? place.notes(m_listing) : StationLockPlace::Notes();
    // A listing that does not show this note may miss another's as well.
    const bool listed = notes.names.removeOne(name);
    if (written && notes.read && !listed)
        notes.read = false;
    if (written && notes.read && !notes.strangers && !notes.oldLock && notes.names.isEmpty()
        && StationHold::now() - started < StationLockTerms::proofLasts(staleTime())) {
        hold = std::make_shared<StationHold>(m_place, place.folder(), name, descriptor, note, started);
        return Step::Held;
    }
    // Removed before it is closed, as a hold's note is (StationHold::remove).
    ::unlinkat(place.descriptor(), name.constData(), 0);
    ::close(descriptor);
    if (!written)
        return refusedFiles(StationLockPlace::parentOf(m_place), writeError);
    if (notes.strangers)
        return refuse(m_place, StationLockVerdict::Place::NotANote);
    if (notes.oldLock)
        return judgeOlderLock(place);
    if (!listed)
        return Step::Again;
    return notes.read ? judgeOthers(place, notes.names) : Step::Failed;
}

// An older program's lock, a plain file under the place's own name.
StationLockTaking::Step StationLockTaking::judgeOlderLock(const StationLockPlace &place)
{
    QByteArray bytes;
    if (!place.read(place.name(), bytes))
        return Step::Again;
    const char *why = leftBehind(m_place, bytes);
    if (!why)
        return busyWith(bytes);
    if (::unlinkat(place.descriptor(), place.name().constData(), 0) == 0)
        qCInfo(lcStationLock) << "took over an older lock" << why << m_place;
    return Step::Again;
}

StationLockTaking::Step StationLockTaking::judgeOthers(const StationLockPlace &place, const QList<QByteArray> &others)
{
    if (others.isEmpty())
        return Step::Again;
    if (others.size() > 1) {
        m_verdict = StationLockVerdict{StationLockVerdict::Kind::Busy};
        return Step::Busy;
    }
    QByteArray bytes;
    if (!place.read(others.first(), bytes))
        return Step::Again;
    const char *why = leftBehind(StationLockPlace::parentOf(m_place) + '/' + others.first(), bytes);
    if (!why)
        return busyWith(bytes);
    if (place.takeAway(others.first()))
        qCInfo(lcStationLock) << "took over a lock" << why << m_place << bytes;
    return Step::Again;
}

StationLockTaking::Step StationLockTaking::placeNotOpened(int error)
{
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        return makeFolders();
    if (takesNoFile(error))
        return refusedFiles(StationLockPlace::parentOf(m_place), error);
    qCWarning(lcStationLock) << "a lock's folder could not be opened:" << m_place << strerror(error);
    return Step::Failed;
}

// The lock folders made where they are missing, never through a link or a
// file in their way.
StationLockTaking::Step StationLockTaking::makeFolders()
{
    const LockFolders::Made made =
        LockFolders::make(StationLockPlace::parentOf(m_place), needsWidening() ? m_folderMode | S_IRWXU : 0);
    using Place = StationLockVerdict::Place;
    if (!made.inTheWay.isEmpty())
        return refuse(made.inTheWay, made.link ? Place::Link : Place::NotAFolder);
    return made.error != 0 ? refusedFiles(made.refusing, made.error) : Step::Again;
}

// A folder of the lock that takes no file: fine where the file cannot be
// written either, else the file is not changed without its lock.
StationLockTaking::Step StationLockTaking::refusedFiles(const QByteArray &folder, int error)
{
    if (!takesNoFile(error)) {
        qCWarning(lcStationLock) << "no lock could be made:" << folder << strerror(error);
        return Step::Failed;
    }
    if (!isWritable(m_key))
        return Step::Unlocked;
    return refuse(folder, StationLockVerdict::Place::TakesNoFile, error);
}

StationLockTaking::Step StationLockTaking::refuse(const QByteArray &path, StationLockVerdict::Place place, int error)
{
    qCWarning(lcStationLock) << "a lock's place was refused:" << path << int(place) << strerror(error);
    m_verdict = StationLockVerdict::refusedAt(path, place, error);
    return Step::Refused;
}

// Held by the process whose note holds these bytes (never this one's: its
// own note is taken away as left).
StationLockTaking::Step StationLockTaking::busyWith(const QByteArray &bytes)
{
    m_verdict = StationLockNote::fromBytes(bytes).holding();
    return Step::Busy;
}

// A lock folder is made as wide open as the file's own folder, which the
// umask may have narrowed: every account that writes the data folder takes
// over another's lock.
bool StationLockTaking::needsWidening() const
{
    return (m_folderMode & 0777 & WholeFile::creationMask()) != 0;
}
