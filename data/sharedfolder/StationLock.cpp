#include "StationLock.h"

#include "StationLockNote.h"
#include "TemporaryName.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcStationLock, "vug.lock", QtWarningMsg)

const char StationLock::kFolder[] = ".vorkel-locks";

namespace {

using Clock = std::chrono::steady_clock;

// Longer than a share was seen away (24 s), so a holder cut off for a while
// keeps its lock.
std::atomic<long long> staleMs{30000};
// A lock file is a few short lines; anything longer is read no further.
constexpr int kLongestNote = 4096;
// Other holders' locks watched for staleness at once, in each shard; more start afresh.
constexpr size_t kRememberedLocks = 64;
// Gone, dead or stale locks taken away before the file is left as busy.
constexpr int kAttempts = 4;

struct HeldLock {
    int descriptor = -1;
    QByteArray lockPath;
    StationLockNote note;
    dev_t device = 0;
    ino_t inode = 0;
    int count = 0;
    // Being made or removed by one thread; the others wait for it.
    bool settling = false;
};

// Another holder's lock as this process last saw it, and since when by this
// process's own clock: the stations' clocks are never compared.
struct SeenLock {
    QByteArray bytes;
    Clock::time_point since;
};

QString tr(const char *text) { return QCoreApplication::translate("StationLock", text); }

// Part of the locks this process holds: files whose names hash alike share
// one, so threads opening different files seldom wait on each other.
struct Shard {
    // Guards held and seen; files are made and removed outside it.
    std::mutex mutex;
    std::condition_variable settled;
    std::map<QByteArray, HeldLock> held;
    std::map<QByteArray, SeenLock> seen;
};

// The locks this process holds, and a thread that rewrites them while held.
class Registry
{
public:
    Registry() : refresher([this] { refreshWhileHeld(); }) {}

    ~Registry()
    {
        {
            const std::lock_guard<std::mutex> guard(refresherMutex);
            stopping = true;
        }
        wake.notify_all();
        if (refresher.joinable())
            refresher.join();
    }

    Shard &shardOf(const QByteArray &key) { return shards[qHash(key) % shards.size()]; }

    // A new stale time takes effect at once, not after the old period.
    void wakeRefresher() { wake.notify_all(); }

private:
    void refreshWhileHeld();

    std::array<Shard, 64> shards;
    std::mutex refresherMutex;
    std::condition_variable wake;
    bool stopping = false;
    // Last: it starts once everything it reads is there.
    std::thread refresher;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

bool writeWhole(int descriptor, const QByteArray &bytes)
{
    return ::pwrite(descriptor, bytes.constData(), size_t(bytes.size()), 0) == bytes.size()
           && ::ftruncate(descriptor, bytes.size()) == 0;
}

// The writes run outside the shards' locks, on copies of the descriptors:
// a share that hangs stalls no open of this program.
void Registry::refreshWhileHeld()
{
    std::unique_lock<std::mutex> guard(refresherMutex);
    while (!stopping) {
        wake.wait_for(guard, std::chrono::milliseconds(staleMs.load()) / 4);
        guard.unlock();
        std::vector<std::pair<int, QByteArray>> refreshed;
        for (Shard &shard : shards) {
            const std::lock_guard<std::mutex> shardGuard(shard.mutex);
            for (auto &entry : shard.held) {
                HeldLock &lock = entry.second;
                if (lock.settling)
                    continue;
                ++lock.note.refreshes;
                refreshed.emplace_back(::fcntl(lock.descriptor, F_DUPFD_CLOEXEC, 0), lock.note.toBytes());
            }
        }
        for (const auto &lock : refreshed) {
            if (lock.first < 0 || !writeWhole(lock.first, lock.second))
                qCWarning(lcStationLock) << "a held lock could not be refreshed:" << strerror(errno);
            if (lock.first >= 0)
                ::close(lock.first);
        }
        guard.lock();
    }
}

// The file's folder with its links resolved, so two names of one folder
// share one lock. Folders resolved once are remembered: a search opens
// thousands of files in a few folders.
QByteArray canonical(const QByteArray &path)
{
    static std::shared_mutex mutex;
    static std::map<QByteArray, QByteArray> resolvedFolders;
    constexpr size_t kRememberedFolders = 1024;
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArrayLiteral("/");
    {
        const std::shared_lock<std::shared_mutex> reading(mutex);
        auto known = resolvedFolders.find(folder);
        if (known != resolvedFolders.end())
            return known->second + path.mid(slash);
    }
    char resolved[PATH_MAX];
    if (!::realpath(folder.constData(), resolved))
        return path;
    const std::lock_guard<std::shared_mutex> writing(mutex);
    if (resolvedFolders.size() >= kRememberedFolders)
        resolvedFolders.clear();
    resolvedFolders[folder] = resolved;
    return QByteArray(resolved) + path.mid(slash);
}

QByteArray lockFolderOf(const QByteArray &file)
{
    return file.left(file.lastIndexOf('/') + 1) + StationLock::kFolder;
}

// Locks spread over this many folders: making and removing files in one
// folder waits on the folder, and a search takes a lock per file it reads.
constexpr quint32 kSpreadFolders = 16;

// Which of them holds a lock: the same on every station (FNV-1a of the name's
// bytes, never Qt's hash, which may differ by processor).
quint32 spreadFolderOf(const QByteArray &name)
{
    quint32 hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 16777619u;
    return hash % kSpreadFolders;
}

// The file's own name, as long as it, but never hidden: a hidden name could
// look like a temporary file the start removes. Subject files are never
// hidden, so the changed first letter meets no other subject's lock.
QByteArray lockPathOf(const QByteArray &file)
{
    QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    if (name.startsWith('.'))
        name[0] = ',';
    return lockFolderOf(file) + '/' + QByteArray::number(spreadFolderOf(name)) + '/' + name;
}

QByteArray folderOf(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/'));
}

// False when there is no lock to read.
bool readLock(const QByteArray &lockPath, QByteArray &bytes)
{
    const int descriptor = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    bytes.resize(kLongestNote);
    const ssize_t length = ::read(descriptor, bytes.data(), size_t(bytes.size()));
    ::close(descriptor);
    bytes.resize(length > 0 ? int(length) : 0);
    return length >= 0;
}

// Errors of a folder where no file can be made at all: a read-only disk or
// folder, no room. A write there fails on its own (it needs a journal beside
// the file), so a read goes on without a lock.
bool takesNoFile(int error)
{
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

enum class Making { Made, Exists, NoFolder, Refused, Failed };

Making makeLock(const QByteArray &lockPath, HeldLock &lock)
{
    lock.descriptor = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock.descriptor < 0) {
        const int error = errno;
        // Through sshfs a lost race may answer EPERM: SFTP has no "exists".
        if (error == EEXIST || (error == EPERM && ::access(lockPath.constData(), F_OK) == 0))
            return Making::Exists;
        if (error == ENOENT)
            return Making::NoFolder;
        errno = error;
        return takesNoFile(error) ? Making::Refused : Making::Failed;
    }
    lock.note = StationLockNote::ofThisProcess();
    const QByteArray bytes = lock.note.toBytes();
    struct stat made {};
    if (::write(lock.descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size()
        && ::fstat(lock.descriptor, &made) == 0) {
        lock.device = made.st_dev;
        lock.inode = made.st_ino;
        lock.lockPath = lockPath;
        return Making::Made;
    }
    const int error = errno;
    ::close(lock.descriptor);
    ::unlink(lockPath.constData());
    errno = error;
    return takesNoFile(error) ? Making::Refused : Making::Failed;
}

// Unchanged for longer than the stale time since this process first saw it so.
bool isStale(Shard &locks, const QByteArray &lockPath, const QByteArray &bytes)
{
    const Clock::time_point now = Clock::now();
    const std::lock_guard<std::mutex> guard(locks.mutex);
    auto seen = locks.seen.find(lockPath);
    if (seen == locks.seen.end() || seen->second.bytes != bytes) {
        if (locks.seen.size() >= kRememberedLocks)
            locks.seen.clear();
        locks.seen[lockPath] = SeenLock{bytes, now};
        return false;
    }
    return now - seen->second.since > std::chrono::milliseconds(staleMs.load());
}

// Moves the lock aside, and removes it when it is still the one judged: a
// holder that refreshed it meanwhile gets it back. False when it stays.
bool takeAway(const QByteArray &lockPath, const QByteArray &judged, const char *why)
{
    static std::atomic<int> asides{0};
    const QByteArray aside = folderOf(lockPath) + "/.aside." + QFile::encodeName(TemporaryName::ownerMark()) + '.'
                             + QByteArray::number(++asides);
    if (::rename(lockPath.constData(), aside.constData()) != 0)
        return errno == ENOENT;
    QByteArray bytes;
    const bool same = readLock(aside, bytes) && bytes == judged;
    if (!same && ::link(aside.constData(), lockPath.constData()) != 0)
        qCWarning(lcStationLock) << "a live lock taken aside could not be put back:" << lockPath;
    ::unlink(aside.constData());
    if (same)
        qCInfo(lcStationLock) << "took over a lock" << why << lockPath << judged;
    return same;
}

// Whether the lock that is there is to be taken away: left by a dead
// process of this host or by this process, or unchanged for too long.
const char *leftBehind(Shard &locks, const QByteArray &lockPath, const QByteArray &bytes)
{
    const StationLockNote note = StationLockNote::fromBytes(bytes);
    if (note.isThisProcess())
        return "left by this process";
    if (note.isDeadHere())
        return "of a process of this host that is gone";
    if (isStale(locks, lockPath, bytes))
        return "unchanged for longer than the stale time";
    return nullptr;
}

void forget(Shard &locks, const QByteArray &lockPath)
{
    const std::lock_guard<std::mutex> guard(locks.mutex);
    locks.seen.erase(lockPath);
}

StationLock::Outcome take(Shard &locks, const QByteArray &key, HeldLock &lock)
{
    const QByteArray lockPath = lockPathOf(key);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (makeLock(lockPath, lock)) {
        case Making::Made:
            forget(locks, lockPath);
            return StationLock::Outcome::Held;
        case Making::NoFolder:
            for (const QByteArray &folder : {lockFolderOf(key), folderOf(lockPath)}) {
                if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
                    return takesNoFile(errno) ? StationLock::Outcome::Unlocked : StationLock::Outcome::Failed;
            }
            break;
        case Making::Refused:
            return StationLock::Outcome::Unlocked;
        case Making::Failed:
            qCWarning(lcStationLock) << "no lock could be made:" << lockPath << strerror(errno);
            return StationLock::Outcome::Failed;
        case Making::Exists: {
            QByteArray bytes;
            if (!readLock(lockPath, bytes)) {
                forget(locks, lockPath);
                break;
            }
            const char *why = leftBehind(locks, lockPath, bytes);
            if (!why || !takeAway(lockPath, bytes, why))
                return StationLock::Outcome::Busy;
            break;
        }
        }
    }
    return StationLock::Outcome::Busy;
}

void removeLock(const HeldLock &lock)
{
    ::close(lock.descriptor);
    // A lock taken over while this process stood still is another's now.
    struct stat there {};
    if (::lstat(lock.lockPath.constData(), &there) == 0 && there.st_dev == lock.device && there.st_ino == lock.inode)
        ::unlink(lock.lockPath.constData());
    else
        qCWarning(lcStationLock) << "a lock held here was taken over meanwhile:" << lock.lockPath;
}

}  // namespace

StationLock::StationLock(const QString &path)
    : m_path(QFile::encodeName(QFileInfo(path).absoluteFilePath())), m_outcome(acquire(m_path))
{
}

StationLock::~StationLock()
{
    if (m_outcome == Outcome::Held)
        release(m_path);
}

StationLock::Outcome StationLock::acquire(const QByteArray &path)
{
    const QByteArray key = canonical(path);
    Shard &locks = registry().shardOf(key);
    std::unique_lock<std::mutex> guard(locks.mutex);
    for (auto held = locks.held.find(key); held != locks.held.end(); held = locks.held.find(key)) {
        if (!held->second.settling) {
            ++held->second.count;
            return Outcome::Held;
        }
        locks.settled.wait(guard);
    }
    locks.held[key].settling = true;
    guard.unlock();
    HeldLock lock;
    const Outcome outcome = take(locks, key, lock);
    guard.lock();
    if (outcome == Outcome::Held) {
        lock.count = 1;
        locks.held[key] = lock;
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
    const HeldLock lock = held->second;
    guard.unlock();
    removeLock(lock);
    guard.lock();
    locks.held.erase(key);
    locks.settled.notify_all();
}

bool StationLock::isLeftAside(const QString &name)
{
    static const QRegularExpression aside(
        QStringLiteral("^\\.aside\\.(%1)\\.[0-9]+$").arg(TemporaryName::ownerPattern()));
    const QRegularExpressionMatch match = aside.match(name);
    return match.hasMatch() && TemporaryName::leftoverOf(match.captured(1)) == TemporaryName::Leftover::Remove;
}

QString StationLock::lockFileOf(const QString &path)
{
    return QFile::decodeName(lockPathOf(canonical(QFile::encodeName(QFileInfo(path).absoluteFilePath()))));
}

StationLock::Holder StationLock::holderOf(const QString &path)
{
    Holder holder;
    QByteArray bytes;
    if (!readLock(QFile::encodeName(lockFileOf(path)), bytes))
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

void StationLock::setStaleAfter(std::chrono::milliseconds after)
{
    staleMs = after.count();
    registry().wakeRefresher();
}

