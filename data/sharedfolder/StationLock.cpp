#include "StationLock.h"

#include "StationHold.h"
#include "StationLockNote.h"
#include "StationLockPlace.h"
#include "StationLockRefresher.h"
#include "StationLockTaking.h"
#include "TemporaryName.h"

#include <QCoreApplication>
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

const char StationLock::kFolder[] = ".vorkel-locks";

namespace {

// Longer than a share was seen away (24 s), so a holder cut off for a while
// keeps its lock.
std::atomic<long long> staleMs{30000};
// Places whose refusals are remembered at once; more start afresh.
constexpr size_t kRememberedProblems = 64;

struct Entry {
    std::shared_ptr<StationHold> hold;
    int count = 0;
    // Being made or removed by one thread; the others wait for it.
    bool settling = false;
};

QString tr(const char *text) { return QCoreApplication::translate("StationLock", text); }

// Part of the locks this process holds: files whose names hash alike share
// one, so threads opening different files seldom wait on each other.
struct Shard {
    // Guards held; files are made and removed outside it.
    std::mutex mutex;
    std::condition_variable settled;
    std::map<QByteArray, Entry> held;
};

// Why a lock's place was refused or a hold lost, by place.
class Problems
{
public:
    // Every take clears its place's: while nothing is told, without a lock,
    // since a search's threads take thousands at once.
    void tell(const QByteArray &place, const QString &words)
    {
        if (words.isEmpty() && m_count.load() == 0)
            return;
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (words.isEmpty())
            m_told.erase(place);
        else if (m_told.size() >= kRememberedProblems)
            m_told.clear();
        if (!words.isEmpty())
            m_told[place] = words;
        m_count = int(m_told.size());
    }
    QString of(const QByteArray &place)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        const auto told = m_told.find(place);
        return told == m_told.end() ? QString() : told->second;
    }

private:
    std::mutex m_mutex;
    std::map<QByteArray, QString> m_told;
    std::atomic<int> m_count{0};
};

struct Registry {
    std::array<Shard, 64> shards;
    StationLockRefresher refresher{[this] { return held(); }};
    Problems problems;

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
// thousands of files in a few folders.
struct Folder {
    QByteArray resolved;
    mode_t mode = 0;
    StationLockPlace::Listing listing = StationLockPlace::Listing::Anew;
};

// The disks whose folder listings are read as they are at each read; a
// network client's may come from a listing read before.
StationLockPlace::Listing listingOn(const char *folder)
{
    struct statfs disk {};
    if (::statfs(folder, &disk) != 0)
        return StationLockPlace::Listing::Anew;
    switch (quint32(disk.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return StationLockPlace::Listing::Rewound;
    default:
        return StationLockPlace::Listing::Anew;
    }
}

Folder folderOf(const QByteArray &folder)
{
    static std::shared_mutex mutex;
    static std::map<QByteArray, Folder> known;
    constexpr size_t kRememberedFolders = 1024;
    {
        const std::shared_lock<std::shared_mutex> reading(mutex);
        auto found = known.find(folder);
        if (found != known.end())
            return found->second;
    }
    char resolved[PATH_MAX];
    struct stat status {};
    if (!::realpath(folder.constData(), resolved) || ::stat(resolved, &status) != 0)
        return Folder{folder, 0};
    const Folder made{resolved, mode_t(status.st_mode & 07777), listingOn(resolved)};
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

}  // namespace

StationLock::StationLock(const QString &path)
    : m_path(QFile::encodeName(QFileInfo(path).absoluteFilePath())), m_outcome(acquire(m_path, &m_hold))
{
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

StationLock::Outcome StationLock::acquire(const QByteArray &path, std::shared_ptr<StationHold> *hold)
{
    const QByteArray key = canonical(path);
    Shard &locks = registry().shardOf(key);
    std::unique_lock<std::mutex> guard(locks.mutex);
    for (auto held = locks.held.find(key); held != locks.held.end(); held = locks.held.find(key)) {
        if (!held->second.settling) {
            ++held->second.count;
            if (hold)
                *hold = held->second.hold;
            return Outcome::Held;
        }
        locks.settled.wait(guard);
    }
    locks.held[key].settling = true;
    guard.unlock();
    std::shared_ptr<StationHold> taken;
    const Folder folder = folderOf(StationLockPlace::parentOf(key));
    const Outcome outcome = StationLockTaking(key, folder.mode, folder.listing).take(taken);
    if (outcome == Outcome::Held)
        registry().refresher.start();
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

StationLock::Holder StationLock::holderOf(const QString &path)
{
    Holder holder;
    const StationLockPlace place(QFile::encodeName(lockPlaceOf(path)));
    const StationLockPlace::Notes notes = place.isOpen() ? place.notes(StationLockPlace::Listing::Anew) : StationLockPlace::Notes();
    QByteArray bytes;
    if (notes.names.size() == 1 ? !place.read(notes.names.first(), bytes)
                                : !notes.oldLock || !place.read(place.name(), bytes))
        return holder;
    const StationLockNote note = StationLockNote::fromBytes(bytes);
    if (note.isThisProcess())
        return holder;
    holder.host = note.host;
    holder.since = note.taken;
    holder.otherHost = !note.host.isEmpty() && !note.isThisHost();
    return holder;
}

QString StationLock::busyReason(const QString &path)
{
    const Holder holder = holderOf(path);
    if (!holder.otherHost)
        return tr("файл занят другой программой");
    if (!holder.since.isValid())
        return tr("файл занят программой на компьютере «%1»").arg(holder.host);
    const QDateTime since = holder.since.toLocalTime();
    const QString when = since.date() == QDate::currentDate() ? since.toString(QStringLiteral("hh:mm"))
                                                              : since.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return tr("файл занят программой на компьютере «%1» с %2").arg(holder.host, when);
}

QString StationLock::problemOf(const QString &path)
{
    return registry().problems.of(QFile::encodeName(lockPlaceOf(path)));
}

void StationLock::tellProblem(const QByteArray &place, const QString &words)
{
    registry().problems.tell(place, words);
}

void StationLock::tellLost(const QByteArray &place)
{
    tellProblem(place, tr("блокировка файла потеряна, пока этот компьютер не отвечал или не было "
                                       "связи с сетевой папкой; файл мог занять другой компьютер"));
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
