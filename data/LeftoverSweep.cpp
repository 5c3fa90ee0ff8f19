#include "LeftoverSweep.h"

#include "Diagnostics.h"
#include "RecordingRescue.h"
#include "sharedfolder/StationLock.h"
#include "TemporaryVideo.h"
#include "sharedfolder/WholeFile.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDeepest = 64;

// A temporary name of a process of this machine that has ended.
bool isLeftoverName(const char *name)
{
    const QString decoded = QFile::decodeName(name);
    return WholeFile::leftoverOf(decoded) == TemporaryName::Leftover::Remove
           || TemporaryVideo::leftoverOf(decoded) == TemporaryName::Leftover::Remove;
}

// A regular file of this user's that no write holds locked. The mode is not
// looked at: a disk that shows one mode for every file (FAT, exFAT) would
// hide every leftover.
bool isLeft(int file)
{
    struct stat status {};
    return ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
           && ::flock(file, LOCK_EX | LOCK_NB) == 0;
}

// A database written under the name leaves its journal beside it when cut
// short mid-transaction.
void removeJournalOf(int folder, const QByteArray &name)
{
    struct stat status {};
    const QByteArray journal = name + "-journal";
    if (::fstatat(folder, journal.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
        ::unlinkat(folder, journal.constData(), 0);
}

void removeIfLeft(int folder, const char *name, const QByteArray &path)
{
    if (!isLeftoverName(name))
        return;
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return;
    if (isLeft(file) && ::unlinkat(folder, name, 0) == 0) {
        removeJournalOf(folder, name);
        qCDebug(vugApp) << "removed a temporary file a write or recording cut short left:" << QFile::decodeName(path);
    }
    ::close(file);
}

bool isFolder(int folder, const dirent &entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status {};
    return ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// Each entry of the folder at path, links not followed; false when it
// cannot be listed.
template<typename Visit>
bool forEachEntry(const QByteArray &path, const Visit &visit)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    DIR *folder = ::fdopendir(descriptor);
    if (!folder) {
        ::close(descriptor);
        return false;
    }
    while (const dirent *entry = ::readdir(folder))
        visit(descriptor, *entry);
    ::closedir(folder);
    return true;
}

// The locks a takeover of this machine moved aside and never came back to.
void removeAsidesIn(const QByteArray &locks)
{
    forEachEntry(locks, [&locks](int, const dirent &spread) {
        if (spread.d_name[0] == '.')
            return;
        forEachEntry(locks + '/' + spread.d_name, [](int folder, const dirent &entry) {
            if (StationLock::isLeftAside(QFile::decodeName(entry.d_name)) && ::unlinkat(folder, entry.d_name, 0) == 0)
                qCDebug(vugApp) << "removed a lock a takeover cut short left aside:" << entry.d_name;
        });
    });
}

// One listing of each folder, hidden folders (the tree shows none) not
// entered but the locks' own.
void removeIn(const QByteArray &path, int depth)
{
    forEachEntry(path, [&path, depth](int folder, const dirent &entry) {
        const QByteArray entryPath = path + '/' + entry.d_name;
        // Hidden names only are looked at: the listing's other thousands cost nothing.
        if (entry.d_name[0] != '.' && depth < kDeepest && isFolder(folder, entry))
            removeIn(entryPath, depth + 1);
        else if (qstrcmp(entry.d_name, StationLockTerms::kFolder) == 0)
            removeAsidesIn(entryPath);
        else if (entry.d_name[0] == '.')
            removeIfLeft(folder, entry.d_name, entryPath);
    });
}

}  // namespace

void LeftoverSweep::atStart(const QString &dataFolder)
{
    in(dataFolder);
    in(RecordingRescue::folder(dataFolder));
}

void LeftoverSweep::in(const QString &folder)
{
    removeIn(QFile::encodeName(folder), 0);
}
