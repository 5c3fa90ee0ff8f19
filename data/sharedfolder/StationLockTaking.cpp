#include "StationLockTaking.h"

#include "KeptLockFolders.h"
#include "LockFolders.h"
#include "StationHold.h"
#include "StationLockNote.h"
#include "StationLockPlace.h"
#include "WholeFile.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStationLock)

namespace {

using Nanoseconds = std::chrono::nanoseconds;

// Gone folders made, an older lock taken away or a note not listed, before
// the folder is taken for one that fails.
constexpr int kAttempts = 4;
// Listings of one take: others' notes taken away, or looks of the note of
// the smallest token while the others' made at once go.
constexpr int kLooks = 6;
// Other holders' notes watched for staleness at once; more start afresh.
constexpr size_t kRememberedNotes = 256;

Nanoseconds staleTime() { return StationLock::staleAfter(); }

// Another holder's note as this process first saw it with these bytes, and
// since when by this process's own clock (the stations' clocks are never
// compared). A holder's every refresh changes its note, so the same bytes
// seen again, however long after, prove that no refresh came between.
struct Sighting {
    QByteArray bytes;
    Nanoseconds since;
};

std::mutex sightingsMutex;
std::map<QByteArray, Sighting> sightings;

// When the note, unchanged, is stale: the stale time after this process
// first saw these bytes in it. Kept by the note's own name: a new note with
// the bytes of an old one is new.
Nanoseconds staleFrom(const QByteArray &note, const QByteArray &bytes)
{
    const Nanoseconds now = StationHold::now();
    const std::lock_guard<std::mutex> guard(sightingsMutex);
    auto seen = sightings.find(note);
    if (seen == sightings.end() || seen->second.bytes != bytes) {
        if (sightings.size() >= kRememberedNotes)
            sightings.clear();
        seen = sightings.insert_or_assign(note, Sighting{bytes, now}).first;
    }
    return seen->second.since + staleTime();
}

// A live process of this machine's note: never stale.
constexpr Nanoseconds kNever = Nanoseconds::max();

// Why a note that is there is to be taken away: left by an ended process of
// this machine or by this process, or unchanged for too long; else null,
// staleAt telling when it will be. A process of this machine that runs or
// is stopped keeps its note however long it stays unchanged: it may hold
// the file's own lock as well, which no takeover of the note opens.
const char *leftBehind(const StationLockNote &said, const QByteArray &note, const QByteArray &bytes,
                       Nanoseconds &staleAt)
{
    if (said.isThisProcess())
        return "left by this process";
    if (said.isDeadHere())
        return "of a process of this machine that ended";
    if (said.isAliveHere()) {
        staleAt = kNever;
        return nullptr;
    }
    staleAt = staleFrom(note, bytes);
    if (StationHold::now() > staleAt)
        return "unchanged for longer than the stale time";
    return nullptr;
}

// Whether this note's token comes before every other live note's: the note
// that stays among notes made at once.
bool comesFirst(const QByteArray &name, const StationLockTaking::Others &live)
{
    return std::all_of(live.cbegin(), live.cend(), [&name](const auto &other) { return name < other.first; });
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
        case Step::Slow:
            return StationLock::Outcome::Failed;
        }
    }
    // A folder that lists no note just made, or keeps losing its folders.
    m_verdict = StationLockVerdict{StationLockVerdict::Kind::Failed};
    return StationLock::Outcome::Failed;
}

StationLockTaking::Step StationLockTaking::takeOnce(std::shared_ptr<StationHold> &hold)
{
    StationLockPlace place(m_place);
    return place.isOpen() ? putNote(place, hold) : placeNotOpened(place.error());
}

StationLockTaking::Step StationLockTaking::putNote(StationLockPlace &place, std::shared_ptr<StationHold> &hold)
{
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
    // Others count a note's time from their first sight of its bytes, so its
    // proof counts from their write, not from the file's making: the empty
    // file, if seen, is seen at most the making's answer earlier, far within
    // the half of the stale time between a proof's end and a takeover.
    const Nanoseconds proven = StationHold::now();
    const StationLockNote note = StationLockNote::ofThisProcess();
    const QByteArray bytes = note.toBytes();
    errno = 0;
    const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // A short write sets no error: the disk is full.
    const int writeError = errno != 0 ? errno : ENOSPC;
    const Step step =
        written ? lookAround(place, name, proven) : refusedFiles(StationLockPlace::parentOf(m_place), writeError);
    if (step == Step::Held) {
        hold = std::make_shared<StationHold>(m_place, place.folder(), name, descriptor, note, proven);
        return step;
    }
    // Removed before it is closed, as a hold's note is (StationHold::remove).
    ::unlinkat(place.descriptor(), name.constData(), 0);
    ::close(descriptor);
    return step;
}

// Held once this note is the only one there, found so within a quarter of
// the stale time: a maker that stood still longer may find its note taken
// for stale before its first refresh.
StationLockTaking::Step StationLockTaking::lookAround(const StationLockPlace &place, const QByteArray &name,
                                                      Nanoseconds proven)
{
    Others live;
    for (int look = 0; look < kLooks; ++look) {
        StationLockPlace::Notes notes = place.notes(m_listing);
        if (!notes.read)
            return Step::Failed;
        // A listing that does not show this note may miss another's as well.
        if (!notes.names.removeOne(name))
            return Step::Again;
        if (notes.strangers)
            return refuse(m_place, StationLockVerdict::Place::NotANote);
        if (notes.oldLock)
            return judgeOlderLock(place);
        const Nanoseconds took = StationHold::now() - proven;
        // Past its time a note looks again anew, unless it is the first look:
        // then no note ever holds there.
        if (took >= StationLockTerms::takeLasts(staleTime()))
            return look == 0 ? tooSlow(took) : live.empty() ? Step::Again : busyWith(live);
        if (notes.names.isEmpty())
            return Step::Held;
        if (judgeOthers(place, notes.names, live) || live.empty())
            continue;
        if (!comesFirst(name, live))
            break;
        // The others' makers read this note before they give way.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << look));
    }
    // Others' notes there still, or ever coming and going.
    return busyWith(live);
}

// Reads the notes not judged yet in this take: those left behind are taken
// away, the rest kept in live; live ones no longer listed are forgotten.
// True when one was taken away.
bool StationLockTaking::judgeOthers(const StationLockPlace &place, const QList<QByteArray> &names, Others &live)
{
    for (auto other = live.begin(); other != live.end();)
        other = names.contains(other->first) ? std::next(other) : live.erase(other);
    bool tookAway = false;
    for (const QByteArray &name : names) {
        QByteArray bytes;
        if (live.count(name) || !place.read(name, bytes))
            continue;
        const StationLockNote said = StationLockNote::fromBytes(bytes);
        Nanoseconds staleAt{0};
        const char *why = leftBehind(said, StationLockPlace::parentOf(m_place) + '/' + name, bytes, staleAt);
        if (!why) {
            live[name] = Other{said, staleAt};
        } else if (place.takeAway(name, bytes)) {
            tookAway = true;
            qCInfo(lcStationLock) << "took over a lock" << why << m_place << bytes;
        }
    }
    return tookAway;
}

// An older program's lock, a plain file under the place's own name.
StationLockTaking::Step StationLockTaking::judgeOlderLock(const StationLockPlace &place)
{
    QByteArray bytes;
    if (!place.read(place.name(), bytes))
        return Step::Again;
    const StationLockNote said = StationLockNote::fromBytes(bytes);
    Nanoseconds staleAt{0};
    const char *why = leftBehind(said, m_place, bytes, staleAt);
    if (!why)
        return busyWith({{place.name(), Other{said, staleAt}}});
    if (place.takeAway(place.name(), bytes))
        qCInfo(lcStationLock) << "took over an older lock" << why << m_place;
    return Step::Again;
}

// A share that answers so slowly that a note cannot be made and found alone
// while its proof lasts: no take ever holds there, so none is tried again.
StationLockTaking::Step StationLockTaking::tooSlow(Nanoseconds took)
{
    qCWarning(lcStationLock) << "a lock's folder answers too slowly:" << m_place << took.count() / 1000000 << "ms";
    m_verdict = StationLockVerdict{StationLockVerdict::Kind::Slow};
    m_verdict.path = StationLockPlace::parentOf(m_key);
    m_verdict.took = std::chrono::duration_cast<std::chrono::milliseconds>(took);
    m_verdict.allowed = std::chrono::duration_cast<std::chrono::milliseconds>(StationLockTerms::takeLasts(staleTime()));
    return Step::Slow;
}

// Held by the processes of these notes (never this one: its own are taken
// away as left); theirs may be taken over once the last is stale, unless
// one is never.
StationLockTaking::Step StationLockTaking::busyWith(const Others &live)
{
    QList<StationLockNote> notes;
    Nanoseconds staleAt{0};
    for (const auto &other : live) {
        notes << other.second.note;
        staleAt = std::max(staleAt, other.second.staleFrom);
    }
    m_verdict = StationLockNote::holding(notes);
    if (!live.empty() && staleAt != kNever) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(staleAt - StationHold::now());
        m_verdict.takeOverFrom = QDateTime::currentDateTime().addMSecs(left.count());
    }
    return Step::Busy;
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

// A lock folder is made as wide open as the file's own folder, which the
// umask may have narrowed: every account that writes the data folder takes
// over another's lock.
bool StationLockTaking::needsWidening() const
{
    return (m_folderMode & 0777 & WholeFile::creationMask()) != 0;
}
