#include "StationLock.h"

#include "ShareCaching.h"
#include "StationHold.h"
#include "StationLockNote.h"
#include "StationLockPlace.h"
#include "StationLockRefresher.h"
#include "StationLockTaking.h"
#include "TemporaryName.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

Q_LOGGING_CATEGORY(lcStationLock, "vug.lock", QtWarningMsg)

namespace {

std::atomic<long long> staleMs{StationLockTerms::kStaleAfter.count()};

struct Entry {
    std::shared_ptr<StationHold> hold;
    int count = 0;
    // Being made or removed by one thread; the others wait for it.
    bool settling = false;
};

// Part of the locks this process holds: files whose names hash alike share
// one, so threads opening different files seldom wait on each other.
struct Shard {
    // Guards held; files are made and removed outside it.
    std::mutex mutex;
    std::condition_variable settled;
    std::map<QByteArray, Entry> held;
};

struct Registry {
    std::array<Shard, 64> shards;
    StationLockRefresher refresher{[this] { return held(); }};

    Shard &shardOf(const QByteArray &key) { return shards[qHash(key) % shards.size()]; }

    StationLockRefresher::Holds held()
    {
        StationLockRefresher::Holds holds;
        for (Shard &shard : shards) {
            const std::lock_guard<std::mutex> guard(shard.mutex);
            for (const auto &entry : shard.held) {
                if (!entry.second.settling)
                    holds.push_back(entry.second.hold);
            }
        }
        return holds;
    }
};

// Never destroyed: a refresher stuck on a share that went away may still
// touch it while the program exits.
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

// A folder as resolved once: its links resolved, so two names of one folder
// share one lock, and the permissions its lock folders get. A search opens
// thousands of files in a few folders. On a file system in user space (a
// network client's among them), what keeps its files from being changed, as
// judged under that version of the mount table.
struct Folder {
    QByteArray resolved;
    mode_t mode = 0;
    StationLockPlace::Listing listing = StationLockPlace::Listing::Anew;
    bool inUserSpace = false;
    quint64 mounts = 0;
    StationLockVerdict refusal = StationLockVerdict();
};

// The disks whose folder listings are read as they are at each read; a
// network client's may come from a listing read before.
StationLockPlace::Listing listingOf(quint32 disk)
{
    switch (disk) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return StationLockPlace::Listing::Rewound;
    default:
        return StationLockPlace::Listing::Anew;
    }
}

void judgeDisk(Folder &folder)
{
    struct statfs disk {};
    if (::statfs(folder.resolved.constData(), &disk) != 0)
        return;
    folder.listing = listingOf(quint32(disk.f_type));
    folder.inUserSpace = quint32(disk.f_type) == FUSE_SUPER_MAGIC;
    if (folder.inUserSpace)
        folder.refusal = ShareCaching::refusalOf(folder.resolved);
}

// Judged under the mount table as it is: a share mounted again is judged again.
bool isCurrent(const Folder &folder)
{
    return !folder.inUserSpace || folder.mounts == ShareCaching::mountTableVersion();
}

Folder folderOf(const QByteArray &folder)
{
    static std::shared_mutex mutex;
    static std::map<QByteArray, Folder> known;
    constexpr size_t kRememberedFolders = 1024;
    {
        const std::shared_lock<std::shared_mutex> reading(mutex);
        auto found = known.find(folder);
        if (found != known.end() && isCurrent(found->second))
            return found->second;
    }
    char resolved[PATH_MAX];
    struct stat status {};
    if (!::realpath(folder.constData(), resolved) || ::stat(resolved, &status) != 0)
        return Folder{folder};
    // Read before the mount is judged: a change meanwhile is judged again.
    Folder made{resolved, mode_t(status.st_mode & 07777)};
    made.mounts = ShareCaching::mountTableVersion();
    judgeDisk(made);
    const std::lock_guard<std::shared_mutex> writing(mutex);
    if (known.size() >= kRememberedFolders)
        known.clear();
    known[folder] = made;
    return made;
}

QByteArray canonical(const QByteArray &path)
{
    return folderOf(StationLockPlace::parentOf(path)).resolved + path.mid(path.lastIndexOf('/'));
}

// A file that is a link is never locked, nor what it leads to changed: the
// lock would lie beside the link while the file is elsewhere.
StationLockVerdict linkAt(const QByteArray &key)
{
    struct stat status {};
    if (::lstat(key.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return StationLockVerdict();
    qCWarning(lcStationLock) << "a link is not locked:" << key;
    return StationLockVerdict::refusedAt(key, StationLockVerdict::Place::Link);
}

StationLock::Outcome take(const QByteArray &key, std::shared_ptr<StationHold> &hold, StationLockVerdict &verdict)
{
    const Folder folder = folderOf(StationLockPlace::parentOf(key));
    verdict = folder.refusal.kind != StationLockVerdict::Kind::None ? folder.refusal : linkAt(key);
    if (verdict.kind != StationLockVerdict::Kind::None)
        return StationLock::Outcome::Refused;
    StationLockTaking taking(key, folder.mode, folder.listing);
    const StationLock::Outcome outcome = taking.take(hold);
    verdict = taking.verdict();
    return outcome;
}

}  // namespace

StationLock::StationLock(const QString &path)
    : m_path(QFile::encodeName(QFileInfo(path).absoluteFilePath())), m_outcome(acquire(m_path, &m_hold, &m_verdict))
{
}

StationLockVerdict StationLock::verdict() const
{
    if (m_outcome == Outcome::Held && !allows())
        return StationLockVerdict{StationLockVerdict::Kind::Lost};
    return m_verdict;
}

bool StationLock::allows() const
{
    return m_outcome == Outcome::Unlocked
           || (m_outcome == Outcome::Held && m_hold->mayWrite(StationHold::Look::AtPlace));
}

StationLock::~StationLock()
{
    if (m_outcome == Outcome::Held)
        release(m_path);
}

StationLock::Outcome StationLock::acquire(const QByteArray &path, std::shared_ptr<StationHold> *hold,
                                          StationLockVerdict *verdict)
{
    const QByteArray key = canonical(path);
    Shard &locks = registry().shardOf(key);
    std::unique_lock<std::mutex> guard(locks.mutex);
    for (auto held = locks.held.find(key); held != locks.held.end(); held = locks.held.find(key)) {
        if (!held->second.settling) {
            ++held->second.count;
            if (hold)
                *hold = held->second.hold;
            if (verdict)
                *verdict = StationLockVerdict();
            return Outcome::Held;
        }
        locks.settled.wait(guard);
    }
    locks.held[key].settling = true;
    guard.unlock();
    std::shared_ptr<StationHold> taken;
    StationLockVerdict found;
    const Outcome outcome = take(key, taken, found);
    if (verdict)
        *verdict = found;
    if (outcome == Outcome::Held)
        registry().refresher.start();
    // A take through a slow share: its first refresh is due before the next round.
    if (outcome == Outcome::Held
        && StationHold::now() - taken->provenAt() >= StationLockTerms::refreshEvery(staleAfter()) / 2)
        registry().refresher.wake();
    guard.lock();
    if (outcome == Outcome::Held) {
        locks.held[key] = Entry{taken, 1, false};
        if (hold)
            *hold = taken;
    } else {
        locks.held.erase(key);
    }
    locks.settled.notify_all();
    return outcome;
}

void StationLock::release(const QByteArray &path)
{
    const QByteArray key = canonical(path);
    Shard &locks = registry().shardOf(key);
    std::unique_lock<std::mutex> guard(locks.mutex);
    auto held = locks.held.find(key);
    if (held == locks.held.end() || held->second.settling || --held->second.count > 0)
        return;
    held->second.settling = true;
    const std::shared_ptr<StationHold> hold = held->second.hold;
    guard.unlock();
    hold->remove();
    guard.lock();
    locks.held.erase(key);
    locks.settled.notify_all();
}

std::shared_ptr<StationHold> StationLock::holdOf(const QByteArray &path)
{
    const QByteArray key = canonical(path);
    Shard &locks = registry().shardOf(key);
    const std::lock_guard<std::mutex> guard(locks.mutex);
    const auto held = locks.held.find(key);
    return held == locks.held.end() || held->second.settling ? nullptr : held->second.hold;
}

bool StationLock::isLeftAside(const QString &name)
{
    static const QRegularExpression aside(
        QStringLiteral("^\\.aside\\.(%1)\\.[0-9]+$").arg(TemporaryName::ownerPattern()));
    const QRegularExpressionMatch match = aside.match(name);
    return match.hasMatch() && TemporaryName::leftoverOf(match.captured(1)) == TemporaryName::Leftover::Remove;
}

QString StationLock::lockPlaceOf(const QString &path)
{
    return QFile::decodeName(
        StationLockPlace::placeOf(canonical(QFile::encodeName(QFileInfo(path).absoluteFilePath()))));
}

StationLockVerdict StationLock::shareRefusalOf(const QString &path)
{
    return folderOf(StationLockPlace::parentOf(QFile::encodeName(QFileInfo(path).absoluteFilePath()))).refusal;
}

StationLockVerdict StationLock::holderOf(const QString &path)
{
    const StationLockPlace place(QFile::encodeName(lockPlaceOf(path)));
    StationLockPlace::Notes notes =
        place.isOpen() ? place.notes(StationLockPlace::Listing::Anew) : StationLockPlace::Notes();
    if (notes.oldLock)
        notes.names << place.name();
    QList<StationLockNote> others;
    for (const QByteArray &name : qAsConst(notes.names)) {
        QByteArray bytes;
        if (!place.read(name, bytes))
            continue;
        const StationLockNote note = StationLockNote::fromBytes(bytes);
        if (!note.isThisProcess())
            others << note;
    }
    return others.isEmpty() ? StationLockVerdict() : StationLockNote::holding(others);
}

void StationLock::setStaleAfter(std::chrono::milliseconds after)
{
    staleMs = after.count();
    registry().refresher.wake();
}

std::chrono::milliseconds StationLock::staleAfter()
{
    return std::chrono::milliseconds(staleMs.load());
}
