#include "StationLock.h"

#include "StationHold.h"
#include "StationLockNote.h"
#include "StationLockRefresher.h"
#include "TemporaryName.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcStationLock, "vug.lock", QtWarningMsg)

const char StationLock::kFolder[] = ".vorkel-locks";

namespace {

using Nanoseconds = std::chrono::nanoseconds;

// Longer than a share was seen away (24 s), so a holder cut off for a while
// keeps its lock.
std::atomic<long long> staleMs{30000};
// A note is a few short lines; anything longer is read no further.
constexpr int kLongestNote = 4096;
// Other holders' locks watched for staleness at once, in each shard; more start afresh.
constexpr size_t kRememberedLocks = 64;
// Gone, dead or stale locks taken away, or makes lost to another station,
// before the file is left as busy.
constexpr int kAttempts = 4;
// A note's name: a random token of this many hexadecimal digits.
constexpr int kTokenDigits = 32;

Nanoseconds staleTime() { return std::chrono::milliseconds(staleMs.load()); }

struct Entry {
    std::shared_ptr<StationHold> hold;
    int count = 0;
    // Being made or removed by one thread; the others wait for it.
    bool settling = false;
};

// Another holder's lock as this process last saw it, since when by this
// process's own clock (the stations' clocks are never compared), and when it
// last looked: a lock not looked at for a while is judged afresh.
struct SeenLock {
    QByteArray signature;
    Nanoseconds since;
    Nanoseconds looked;
};

QString tr(const char *text) { return QCoreApplication::translate("StationLock", text); }

QString shown(const QByteArray &path) { return QDir::toNativeSeparators(QFile::decodeName(path)); }

// Part of the locks this process holds: files whose names hash alike share
// one, so threads opening different files seldom wait on each other.
struct Shard {
    // Guards held and seen; files are made and removed outside it.
    std::mutex mutex;
    std::condition_variable settled;
    std::map<QByteArray, Entry> held;
    std::map<QByteArray, SeenLock> seen;
};

// Why a lock's place was refused or a hold lost, by place; a lock held again
// clears it.
class Problems
{
public:
    void tell(const QByteArray &place, const QString &words)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        if (m_told.size() >= kRememberedLocks)
            m_told.clear();
        m_told[place] = words;
    }
    void clear(const QByteArray &place)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_told.erase(place);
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
};

struct Registry {
    std::array<Shard, 64> shards;
    StationLockRefresher refreshers;
    Problems problems;

    Shard &shardOf(const QByteArray &key) { return shards[qHash(key) % shards.size()]; }
};

// Never destroyed: a refresher stuck on a share that went away may still
// touch it while the program exits.
Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

// A folder as resolved once: its links resolved, so two names of one folder
// share one lock, and the mode its lock folders get. A search opens
// thousands of files in a few folders.
struct Folder {
    QByteArray resolved;
    mode_t mode = 0;
};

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
    const Folder made{resolved, mode_t(status.st_mode & 07777)};
    const std::lock_guard<std::shared_mutex> writing(mutex);
    if (known.size() >= kRememberedFolders)
        known.clear();
    known[folder] = made;
    return made;
}

QByteArray parentOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArrayLiteral("/");
}

QByteArray canonical(const QByteArray &path)
{
    return folderOf(parentOf(path)).resolved + path.mid(path.lastIndexOf('/'));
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
QByteArray placeOf(const QByteArray &file)
{
    QByteArray name = file.mid(file.lastIndexOf('/') + 1);
    if (name.startsWith('.'))
        name[0] = ',';
    return lockFolderOf(file) + '/' + QByteArray::number(spreadFolderOf(name)) + '/' + name;
}

bool isToken(const char *name)
{
    int digits = 0;
    for (; name[digits]; ++digits) {
        if (digits == kTokenDigits || !std::isxdigit(uchar(name[digits])))
            return false;
    }
    return digits == kTokenDigits;
}

QByteArray newToken()
{
    quint32 words[kTokenDigits / 8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// The file's bytes when it is a regular file, read without following a link
// or waiting on a FIFO; false when there is none to read.
bool readNote(const QByteArray &path, QByteArray &bytes)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status {};
    bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        bytes.resize(kLongestNote);
        const ssize_t length = ::read(descriptor, bytes.data(), size_t(bytes.size()));
        bytes.resize(length > 0 ? int(length) : 0);
        read = length >= 0;
    }
    ::close(descriptor);
    return read;
}

// What lies at a lock's place, looked at without following anything.
struct PlaceSeen {
    enum Kind { Gone, Notes, OldNote, NoFolder, Strangers, Unreadable } kind = Gone;
    QList<QByteArray> notes;   // the notes' names
    QByteArray signature;      // changes whenever the place does
};

// The folder's own entries, and the names a network client gives a file
// deleted while one of its programs still has it open: gone once closed.
bool isPassing(const char *name)
{
    return qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0 || qstrncmp(name, ".fuse_hidden", 12) == 0
           || qstrncmp(name, ".nfs", 4) == 0;
}

QByteArray timesOf(const struct stat &status)
{
    return QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_mtim.tv_nsec))
           + '/' + QByteArray::number(qint64(status.st_ctim.tv_sec)) + '.'
           + QByteArray::number(qint64(status.st_ctim.tv_nsec));
}

PlaceSeen look(const QByteArray &place)
{
    PlaceSeen seen;
    struct stat status {};
    if (::lstat(place.constData(), &status) != 0) {
        seen.kind = errno == ENOENT ? PlaceSeen::Gone : PlaceSeen::Unreadable;
        return seen;
    }
    if (S_ISREG(status.st_mode)) {
        // An older program's lock, a plain file: judged by its bytes.
        seen.kind = readNote(place, seen.signature) ? PlaceSeen::OldNote : PlaceSeen::Gone;
        return seen;
    }
    if (!S_ISDIR(status.st_mode)) {
        seen.kind = PlaceSeen::NoFolder;
        return seen;
    }
    const int descriptor = ::open(place.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR *folder = descriptor >= 0 ? ::fdopendir(descriptor) : nullptr;
    if (!folder) {
        if (descriptor >= 0)
            ::close(descriptor);
        seen.kind = errno == ENOENT ? PlaceSeen::Gone : PlaceSeen::Unreadable;
        return seen;
    }
    seen.kind = PlaceSeen::Notes;
    while (const dirent *entry = ::readdir(folder)) {
        if (isPassing(entry->d_name))
            continue;
        struct stat note {};
        const bool regular = entry->d_type == DT_REG
                             || (entry->d_type == DT_UNKNOWN
                                 && ::fstatat(descriptor, entry->d_name, &note, AT_SYMLINK_NOFOLLOW) == 0
                                 && S_ISREG(note.st_mode));
        if (!regular || !isToken(entry->d_name))
            seen.kind = PlaceSeen::Strangers;
        seen.notes << QByteArray(entry->d_name);
    }
    ::closedir(folder);
    seen.signature = seen.notes.isEmpty() ? "empty " + timesOf(status) : QByteArray();
    return seen;
}

// Unchanged for longer than the stale time since this process first saw it
// so, looking at it all along.
bool isStale(Shard &locks, const QByteArray &place, const QByteArray &signature)
{
    const Nanoseconds now = StationHold::now();
    const std::lock_guard<std::mutex> guard(locks.mutex);
    auto seen = locks.seen.find(place);
    if (seen == locks.seen.end() || seen->second.signature != signature
        || now - seen->second.looked > staleTime() / 2) {
        if (locks.seen.size() >= kRememberedLocks)
            locks.seen.clear();
        locks.seen[place] = SeenLock{signature, now, now};
        return false;
    }
    seen->second.looked = now;
    return now - seen->second.since > staleTime();
}

void forget(Shard &locks, const QByteArray &place)
{
    const std::lock_guard<std::mutex> guard(locks.mutex);
    locks.seen.erase(place);
}

// Why a note that is there is to be taken away: left by an ended process of
// this machine or by this process, or unchanged for too long.
const char *leftBehind(Shard &locks, const QByteArray &place, const QByteArray &signature)
{
    const StationLockNote note = StationLockNote::fromBytes(signature);
    if (note.isThisProcess())
        return "left by this process";
    if (note.isDeadHere())
        return "of a process of this machine that ended";
    if (isStale(locks, place, signature))
        return "unchanged for longer than the stale time";
    return nullptr;
}

// Moves what is at path aside, under a name of this process's own, and
// removes it: false when it was gone already.
bool takeAway(const QByteArray &path, const char *why)
{
    static std::atomic<int> asides{0};
    const QByteArray aside = parentOf(path) + "/.aside." + QFile::encodeName(TemporaryName::ownerMark()) + '.'
                             + QByteArray::number(++asides);
    if (::rename(path.constData(), aside.constData()) != 0)
        return false;
    qCInfo(lcStationLock) << "took over a lock" << why << path;
    ::unlink(aside.constData());
    return true;
}

// Errors of a folder where no file can be made: read-only, no access, no room.
bool takesNoFile(int error)
{
    return error == EROFS || error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

// Whether the file itself, or its folder when it is not there yet, can be
// written: else nothing can be changed there and a read needs no lock.
bool isWritable(const QByteArray &file)
{
    const int descriptor = ::open(file.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    if (errno == ENOENT)
        return ::access(parentOf(file).constData(), W_OK) == 0;
    return !takesNoFile(errno);
}

class Taking
{
public:
    Taking(Shard &locks, const QByteArray &key)
        : m_locks(locks), m_key(key), m_place(placeOf(key)), m_mode(folderOf(parentOf(key)).mode)
    {
    }

    StationLock::Outcome take(std::shared_ptr<StationHold> &hold);

private:
    enum class Step { Held, Again, Busy, Refused, Unlocked, Failed };
    Step makePlace(std::shared_ptr<StationHold> &hold);
    Step makeNote(std::shared_ptr<StationHold> &hold, Nanoseconds started, bool alone);
    Step madeNoFolder();
    Step madeNoNote(int error);
    Step judge(std::shared_ptr<StationHold> &hold);
    Step refuse(const QString &words);
    bool needsWidening() const;

    Shard &m_locks;
    const QByteArray m_key;
    const QByteArray m_place;
    const mode_t m_mode;
};

// What was told of the place before is of an earlier take.
StationLock::Outcome Taking::take(std::shared_ptr<StationHold> &hold)
{
    registry().problems.clear(m_place);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (makePlace(hold)) {
        case Step::Held:
            forget(m_locks, m_place);
            return StationLock::Outcome::Held;
        case Step::Again:
            break;
        case Step::Busy:
            return StationLock::Outcome::Busy;
        case Step::Refused:
            return StationLock::Outcome::Refused;
        case Step::Unlocked:
            return StationLock::Outcome::Unlocked;
        case Step::Failed:
            return StationLock::Outcome::Failed;
        }
    }
    return StationLock::Outcome::Busy;
}

// A lock folder is made as wide open as the file's own folder, which the
// umask may have narrowed: every account that writes the data folder takes
// over another's lock.
bool Taking::needsWidening() const
{
    return (m_mode & 0777 & ~(0777 & ~WholeFile::creationMask())) != 0;
}

Taking::Step Taking::makePlace(std::shared_ptr<StationHold> &hold)
{
    const Nanoseconds started = StationHold::now();
    if (::mkdir(m_place.constData(), 0777) == 0) {
        if (needsWidening())
            ::chmod(m_place.constData(), m_mode | S_IRWXU);
        return makeNote(hold, started, true);
    }
    const int error = errno;
    if (error == EEXIST)
        return judge(hold);
    if (error == ENOENT || error == ENOTDIR)
        return madeNoFolder();
    // Through sshfs a place made meanwhile may answer EPERM: SFTP has no "exists".
    struct stat there {};
    if (error == EPERM && ::lstat(m_place.constData(), &there) == 0)
        return judge(hold);
    if (takesNoFile(error)) {
        if (!isWritable(m_key))
            return Step::Unlocked;
        return refuse(tr("папка блокировок %1 не принимает файлов (%2), а без блокировки файл не изменяется")
                          .arg(shown(parentOf(m_place)), QString::fromLocal8Bit(strerror(error))));
    }
    qCWarning(lcStationLock) << "no lock could be made:" << m_place << strerror(error);
    return Step::Failed;
}

// Makes the lock folders the place lies in, never through a link or a file in
// their way.
Taking::Step Taking::madeNoFolder()
{
    for (const QByteArray &folder : {lockFolderOf(m_key), parentOf(m_place)}) {
        struct stat there {};
        if (::lstat(folder.constData(), &there) == 0) {
            if (!S_ISDIR(there.st_mode))
                return refuse(tr("на месте папки блокировок %1 лежит не папка; уберите её").arg(shown(folder)));
            continue;
        }
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST) {
            if (takesNoFile(errno) && !isWritable(m_key))
                return Step::Unlocked;
            if (takesNoFile(errno))
                return refuse(tr("папка %1 не принимает папку блокировок (%2), а без блокировки файл не изменяется")
                                  .arg(shown(parentOf(folder)), QString::fromLocal8Bit(strerror(errno))));
            return Step::Failed;
        }
        if (needsWidening())
            ::chmod(folder.constData(), m_mode | S_IRWXU);
    }
    return Step::Again;
}

// A note in the place this process made or took over. Made alone, in a place
// of its own, it holds when made within half the stale time: no one judges an
// empty place stale sooner. Put in a place found empty, it holds only when it
// is the one note there.
Taking::Step Taking::makeNote(std::shared_ptr<StationHold> &hold, Nanoseconds started, bool alone)
{
    const QByteArray notePath = m_place + '/' + newToken();
    const int descriptor = ::open(notePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0)
        return madeNoNote(errno);
    StationLockNote note = StationLockNote::ofThisProcess();
    const QByteArray bytes = note.toBytes();
    const bool written = ::write(descriptor, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const bool inTime = StationHold::now() - started < staleTime() / 2;
    const PlaceSeen seen = alone || !written || !inTime ? PlaceSeen() : look(m_place);
    if (!written || !inTime || (!alone && seen.notes.size() != 1)) {
        ::close(descriptor);
        ::unlink(notePath.constData());
        return written ? Step::Again : Step::Failed;
    }
    hold = std::make_shared<StationHold>(m_place, notePath, descriptor, note, started);
    return Step::Held;
}

Taking::Step Taking::madeNoNote(int error)
{
    if (error == ENOENT)
        return Step::Again;
    if (!takesNoFile(error))
        return Step::Failed;
    return refuse(tr("папка блокировки %1 не принимает файлов (%2), а без блокировки файл не изменяется")
                      .arg(shown(m_place), QString::fromLocal8Bit(strerror(error))));
}

Taking::Step Taking::judge(std::shared_ptr<StationHold> &hold)
{
    const Nanoseconds started = StationHold::now();
    const PlaceSeen seen = look(m_place);
    switch (seen.kind) {
    case PlaceSeen::Gone:
        forget(m_locks, m_place);
        return Step::Again;
    case PlaceSeen::Unreadable:
        return Step::Failed;
    case PlaceSeen::NoFolder:
        return refuse(tr("на месте папки блокировки %1 лежит не папка; уберите это").arg(shown(m_place)));
    case PlaceSeen::Strangers:
        return refuse(tr("в папке блокировки %1 лежат чужие файлы; уберите их").arg(shown(m_place)));
    case PlaceSeen::OldNote: {
        const char *why = leftBehind(m_locks, m_place, seen.signature);
        return why && takeAway(m_place, why) ? Step::Again : Step::Busy;
    }
    case PlaceSeen::Notes:
        break;
    }
    if (seen.notes.isEmpty())
        return isStale(m_locks, m_place, seen.signature) ? makeNote(hold, started, false) : Step::Busy;
    if (seen.notes.size() > 1)
        return Step::Busy;
    const QByteArray notePath = m_place + '/' + seen.notes.first();
    QByteArray bytes;
    if (!readNote(notePath, bytes))
        return Step::Again;
    const char *why = leftBehind(m_locks, m_place, seen.notes.first() + '\n' + bytes);
    if (!why || !takeAway(notePath, why))
        return why ? Step::Again : Step::Busy;
    // The place is this process's now: the note taken away was the one judged.
    return makeNote(hold, started, true);
}

Taking::Step Taking::refuse(const QString &words)
{
    qCWarning(lcStationLock) << "a lock's place was refused:" << words;
    registry().problems.tell(m_place, words);
    return Step::Refused;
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
    const Outcome outcome = Taking(locks, key).take(taken);
    if (outcome == Outcome::Held)
        registry().refreshers.add(lockFolderOf(key), taken);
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
    registry().refreshers.remove(lockFolderOf(key), hold);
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
    return QFile::decodeName(placeOf(canonical(QFile::encodeName(QFileInfo(path).absoluteFilePath()))));
}

StationLock::Holder StationLock::holderOf(const QString &path)
{
    Holder holder;
    const QByteArray place = QFile::encodeName(lockPlaceOf(path));
    const PlaceSeen seen = look(place);
    QByteArray bytes;
    if (seen.kind == PlaceSeen::OldNote)
        bytes = seen.signature;
    else if (seen.kind != PlaceSeen::Notes || seen.notes.size() != 1 || !readNote(place + '/' + seen.notes.first(), bytes))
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

void StationLock::tellLost(const QByteArray &place)
{
    registry().problems.tell(place, tr("блокировка файла потеряна, пока этот компьютер не отвечал или не было "
                                       "связи с сетевой папкой; файл мог занять другой компьютер"));
}

void StationLock::setStaleAfter(std::chrono::milliseconds after)
{
    staleMs = after.count();
    registry().refreshers.wakeAll();
}

std::chrono::milliseconds StationLock::staleAfter()
{
    return std::chrono::milliseconds(staleMs.load());
}
