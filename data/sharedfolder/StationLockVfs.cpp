#include "StationLockVfs.h"

#include "StationHold.h"
#include "StationLock.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace {

// Refused: the lock's place refused a lock; the file is read without one,
// since no station can write it there, but never written. TooSlow: its
// folder answered too slowly for a take; the open reads nothing, and no
// statement of it waits for another take.
enum class Station { NotTaken, Held, NoneThere, Refused, TooSlow };

// SQLite hands the layer memory of szOsFile bytes: this head, then the file
// of the "unix" layer it wraps. The name stays valid until xClose. A journal
// shares its database's hold: it is written only under it. refusal: what
// the take found of a place refused, told at each write it refuses; level:
// SQLite's lock on the file as the layer below granted it.
struct LockedFile {
    sqlite3_file base;
    const char *name;
    Station station;
    std::shared_ptr<StationHold> hold;
    StationLockVerdict refusal;
    int level;
};

// SQLite runs the layer on the thread of the call that fails.
thread_local StationLockVerdict lastVerdict;
thread_local int lastSystemError = 0;
thread_local bool lastNameTaken = false;

const StationLockVerdict kLost{StationLockVerdict::Kind::Lost};

constexpr int kHeadBytes = int((sizeof(LockedFile) + 7) & ~size_t(7));

sqlite3_vfs *unixVfs = nullptr;

LockedFile *head(sqlite3_file *file) { return reinterpret_cast<LockedFile *>(file); }

sqlite3_file *inner(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kHeadBytes);
}

const sqlite3_io_methods *methods(sqlite3_file *file) { return inner(file)->pMethods; }

int lockedClose(sqlite3_file *file)
{
    LockedFile *locked = head(file);
    const int result = methods(file)->xClose(inner(file));
    locked->hold.~shared_ptr();
    locked->refusal.~StationLockVerdict();
    if (locked->station == Station::Held)
        StationLock::release(QByteArray(locked->name));
    return result;
}

// Whether this process's hold, where it has one, lets the file be written
// now; a hold found lost is this thread's verdict.
bool mayWrite(const std::shared_ptr<StationHold> &hold, StationHold::Look look)
{
    if (!hold || hold->mayWrite(look))
        return true;
    lastVerdict = kLost;
    return false;
}

bool mayWrite(sqlite3_file *file, StationHold::Look look) { return mayWrite(head(file)->hold, look); }

// The result of a call of the layer below, the system's error of its
// failure noted as the file kept it.
int noted(sqlite3_file *file, int result)
{
    int error = 0;
    if ((result & 0xff) == SQLITE_IOERR
        && methods(file)->xFileControl(inner(file), SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error != 0)
        lastSystemError = error;
    return result;
}

// The station lock first: a file another station holds gets no shared lock,
// and SQLite's busy wait tries again. A transaction that is to write starts
// only where the hold is proven and its note still in place; its commit's
// exclusive lock looks at the clock only, as its writes do.
int lockedLock(sqlite3_file *file, int level)
{
    LockedFile *locked = head(file);
    if (locked->station == Station::TooSlow) {
        lastVerdict = locked->refusal;
        return SQLITE_IOERR_LOCK;
    }
    if (level >= SQLITE_LOCK_SHARED && locked->station == Station::NotTaken) {
        switch (StationLock::acquire(QByteArray(locked->name), &locked->hold, &lastVerdict)) {
        case StationLock::Outcome::Held:
            locked->station = Station::Held;
            break;
        case StationLock::Outcome::Unlocked:
            locked->station = Station::NoneThere;
            break;
        case StationLock::Outcome::Busy:
            return SQLITE_BUSY;
        case StationLock::Outcome::Refused:
            locked->station = Station::Refused;
            locked->refusal = lastVerdict;
            break;
        case StationLock::Outcome::Failed:
            if (lastVerdict.kind == StationLockVerdict::Kind::Slow) {
                locked->station = Station::TooSlow;
                locked->refusal = lastVerdict;
            }
            return SQLITE_IOERR_LOCK;
        }
    }
    if (level >= SQLITE_LOCK_RESERVED && locked->station == Station::Refused) {
        lastVerdict = locked->refusal;
        return SQLITE_IOERR_LOCK;
    }
    const bool starts = locked->level < SQLITE_LOCK_RESERVED;
    if (level >= SQLITE_LOCK_RESERVED
        && !mayWrite(file, starts ? StationHold::Look::AtPlace : StationHold::Look::ClockOnly))
        return SQLITE_IOERR_LOCK;
    const int result = noted(file, methods(file)->xLock(inner(file), level));
    if (result == SQLITE_OK)
        locked->level = std::max(locked->level, level);
    return result;
}

int lockedRead(sqlite3_file *f, void *to, int n, sqlite3_int64 at)
{
    return noted(f, methods(f)->xRead(inner(f), to, n, at));
}
int lockedWrite(sqlite3_file *f, const void *from, int n, sqlite3_int64 at)
{
    if (!mayWrite(f, StationHold::Look::ClockOnly))
        return SQLITE_IOERR_WRITE;
    return noted(f, methods(f)->xWrite(inner(f), from, n, at));
}
int lockedTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (!mayWrite(f, StationHold::Look::ClockOnly))
        return SQLITE_IOERR_TRUNCATE;
    return noted(f, methods(f)->xTruncate(inner(f), size));
}
int lockedSync(sqlite3_file *f, int flags)
{
    if (!mayWrite(f, StationHold::Look::ClockOnly))
        return SQLITE_IOERR_FSYNC;
    return noted(f, methods(f)->xSync(inner(f), flags));
}
int lockedFileSize(sqlite3_file *f, sqlite3_int64 *size) { return noted(f, methods(f)->xFileSize(inner(f), size)); }
int lockedUnlock(sqlite3_file *f, int level)
{
    const int result = methods(f)->xUnlock(inner(f), level);
    if (result == SQLITE_OK)
        head(f)->level = level;
    return result;
}
int lockedCheckReserved(sqlite3_file *f, int *out) { return methods(f)->xCheckReservedLock(inner(f), out); }
int lockedFileControl(sqlite3_file *f, int op, void *arg) { return methods(f)->xFileControl(inner(f), op, arg); }
int lockedSectorSize(sqlite3_file *f) { return methods(f)->xSectorSize(inner(f)); }
int lockedDevice(sqlite3_file *f) { return methods(f)->xDeviceCharacteristics(inner(f)); }
// Shared memory came with version 2 of the methods, memory mapping with 3.
int lockedShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **at)
{
    return methods(f)->iVersion >= 2 ? methods(f)->xShmMap(inner(f), region, size, extend, at) : SQLITE_IOERR_SHMMAP;
}
int lockedShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return methods(f)->iVersion >= 2 ? methods(f)->xShmLock(inner(f), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void lockedShmBarrier(sqlite3_file *f)
{
    if (methods(f)->iVersion >= 2)
        methods(f)->xShmBarrier(inner(f));
}
int lockedShmUnmap(sqlite3_file *f, int remove)
{
    return methods(f)->iVersion >= 2 ? methods(f)->xShmUnmap(inner(f), remove) : SQLITE_OK;
}
int lockedFetch(sqlite3_file *f, sqlite3_int64 at, int n, void **to)
{
    if (methods(f)->iVersion >= 3)
        return methods(f)->xFetch(inner(f), at, n, to);
    *to = nullptr;
    return SQLITE_OK;
}
int lockedUnfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    return methods(f)->iVersion >= 3 ? methods(f)->xUnfetch(inner(f), at, p) : SQLITE_OK;
}

const sqlite3_io_methods kLockedMethods = {
    3,
    lockedClose,
    lockedRead,
    lockedWrite,
    lockedTruncate,
    lockedSync,
    lockedFileSize,
    lockedLock,
    lockedUnlock,
    lockedCheckReserved,
    lockedFileControl,
    lockedSectorSize,
    lockedDevice,
    lockedShmMap,
    lockedShmLock,
    lockedShmBarrier,
    lockedShmUnmap,
    lockedFetch,
    lockedUnfetch,
};

// A file made anew where its lock is refused would stay behind empty, and
// be listed as a subject nobody can write: it is not made.
bool refusesNewFile(const char *name, int flags)
{
    if (!(flags & SQLITE_OPEN_CREATE) || ::access(name, F_OK) == 0 || errno != ENOENT)
        return false;
    const StationLock probe(QFile::decodeName(name));
    if (probe.outcome() != StationLock::Outcome::Refused)
        return false;
    lastVerdict = probe.verdict();
    return true;
}

// A file asked for as new is made here and only here, exclusively, also on a
// share: of programs making one name at once one makes it, and the others
// find the name taken and open nothing.
bool makesNewFile(const char *name)
{
    if (!sqlite3_uri_boolean(name, StationLockVfs::kNewFile, 0))
        return true;
    const int made = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (made < 0) {
        // sftp has no word for a name taken: sshfs tells it as EPERM.
        lastSystemError = errno;
        struct stat there {};
        lastNameTaken = lastSystemError == EEXIST || ::lstat(name, &there) == 0;
        return false;
    }
    ::close(made);
    return true;
}

// A database's rollback journal is written under its database's hold;
// temporary files pass through as "unix" files.
int lockedOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const bool database = flags & SQLITE_OPEN_MAIN_DB, journal = flags & SQLITE_OPEN_MAIN_JOURNAL;
    if (!name || (!database && !journal))
        return unixVfs->xOpen(unixVfs, name, file, flags, outFlags);
    if (database) {
        lastNameTaken = false;
        lastSystemError = 0;
    }
    if (database && (refusesNewFile(name, flags) || !makesNewFile(name))) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    LockedFile *locked = head(file);
    locked->base.pMethods = nullptr;
    locked->name = name;
    locked->station = database ? Station::NotTaken : Station::NoneThere;
    locked->level = SQLITE_LOCK_NONE;
    new (&locked->hold) std::shared_ptr<StationHold>(
        journal ? StationLock::holdOf(QByteArray(sqlite3_filename_database(name))) : nullptr);
    new (&locked->refusal) StationLockVerdict();
    if (database)
        lastVerdict = StationLockVerdict();
    const int result = unixVfs->xOpen(unixVfs, name, inner(file), flags, outFlags);
    if (result != SQLITE_OK)
        lastSystemError = errno;
    if (inner(file)->pMethods) {
        locked->base.pMethods = &kLockedMethods;
    } else {
        locked->hold.~shared_ptr();
        locked->refusal.~StationLockVerdict();
    }
    return result;
}

// Deleting a journal commits its transaction: only under a hold that lets
// the database be written.
int lockedDelete(sqlite3_vfs *, const char *name, int syncFolder)
{
    static const QByteArray kJournal = QByteArrayLiteral("-journal");
    const QByteArray path(name);
    if (path.endsWith(kJournal)) {
        if (!mayWrite(StationLock::holdOf(path.chopped(kJournal.size())), StationHold::Look::ClockOnly))
            return SQLITE_IOERR_DELETE;
    }
    const int result = unixVfs->xDelete(unixVfs, name, syncFolder);
    if (result != SQLITE_OK)
        lastSystemError = errno;
    return result;
}

// The name made absolute, its links left as they are: the "unix" layer
// resolves them, so a link's name opened and locked the file it leads to,
// outside its folder. A link's own name is then refused by the open, which
// follows no link at the file's own name.
int unresolvedPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    QByteArray path(name);
    if (!path.startsWith('/')) {
        char folder[PATH_MAX];
        if (!::getcwd(folder, sizeof folder))
            return SQLITE_CANTOPEN;
        path.prepend(QByteArray(folder) + '/');
    }
    if (path.size() >= size)
        return SQLITE_CANTOPEN;
    std::memcpy(out, path.constData(), size_t(path.size()) + 1);
    return SQLITE_OK;
}

sqlite3_vfs &stationVfs()
{
    static sqlite3_vfs vfs = [] {
        unixVfs = sqlite3_vfs_find("unix");
        sqlite3_vfs layer = *unixVfs;
        layer.pNext = nullptr;
        layer.zName = StationLockVfs::kName;
        layer.szOsFile = kHeadBytes + unixVfs->szOsFile;
        layer.xOpen = lockedOpen;
        layer.xDelete = lockedDelete;
        layer.xFullPathname = unresolvedPathname;
        return layer;
    }();
    return vfs;
}

// Before main, in every program that opens a database through the program's
// classes: this file is linked in by SharedConnection and DatabaseFileLock.
const bool registeredAtStart = (StationLockVfs::makeDefault(), true);

}  // namespace

void StationLockVfs::makeDefault()
{
    static const bool registered = [] {
        // SQLite counts every allocation under one mutex of the process
        // unless told otherwise before it starts (finding "unix" starts it):
        // threads reading files each on its own connection waited on it more
        // than they read. Nothing here asks SQLite for its memory use.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_vfs_register(&stationVfs(), 1) == SQLITE_OK;
    }();
    Q_UNUSED(registered)
}

StationLockVerdict StationLockVfs::verdictOfThisThread()
{
    return lastVerdict;
}

int StationLockVfs::systemErrorOfThisThread()
{
    return lastSystemError;
}

bool StationLockVfs::newFileNameTaken()
{
    return lastNameTaken;
}
