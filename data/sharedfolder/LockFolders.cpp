/*
 * Reaches the spread folder from the folder two levels above it, opening or making each level by
 * its name inside the descriptor of the level before, so the path is never resolved again after
 * openTop. open only opens, while make also creates what is missing and reports in Made what stood
 * in the way or which folder refused. Each step closes the parent's descriptor before going on, so
 * at most two are open at once.
 */
#include "LockFolders.h"

#include "StationLockPlace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_NOFOLLOW makes a link at either level fail instead of being followed; only the top folder is
// opened with links followed.
constexpr int kBelowFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray nameOf(const QByteArray &path)
{
    // "a/.lock/3" gives "3"; a path without a slash gives itself, since lastIndexOf returns -1.
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file's own folder, where the links of its path were resolved.
int openTop(const QByteArray &spread)
{
    return ::open(StationLockPlace::parentOf(StationLockPlace::parentOf(spread)).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder at path, made in folder when missing: its descriptor, or -1
// with made telling why not.
int makeBelow(int folder, const QByteArray &path, mode_t mode, LockFolders::Made &made)
{
    const QByteArray name = nameOf(path);
    struct stat status {};
    bool making = false;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        making = true;
        // Made with 0777 so that only the umask narrows it; fchmod applies mode afterwards.
        const int error = ::mkdirat(folder, name.constData(), 0777) == 0 ? 0 : errno;
        // Through sshfs a folder that takes no file may answer "exists".
        const int there = error != 0 && error != EEXIST
                              ? error
                              : ::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
        if (there != 0) {
            made.refusing = StationLockPlace::parentOf(path);
            // A folder that is still not there after mkdirat is told as the parent refusing
            // access.
            made.error = there == ENOENT ? EACCES : there;
            return -1;
        }
    }
    // A link or file found here is named in inTheWay, and nothing is opened.
    if (!S_ISDIR(status.st_mode)) {
        made.inTheWay = path;
        made.link = S_ISLNK(status.st_mode);
        return -1;
    }
    const int below = ::openat(folder, name.constData(), kBelowFlags);
    // ENOTDIR or ELOOP means something took the folder's place between the fstatat and the open.
    if (below < 0 && (errno == ENOTDIR || errno == ELOOP)) {
        made.inTheWay = path;
    } else if (below < 0) {
        made.refusing = path;
        made.error = errno;
    } else if (making && mode != 0) {
        ::fchmod(below, mode);
    }
    return below;
}

}  // namespace

int LockFolders::open(const QByteArray &spread, int &error)
{
    int folder = openTop(spread);
    error = folder < 0 ? errno : 0;
    // The lock folder, then the spread folder; error ends with the errno of the last open tried, 0
    // on success.
    for (const QByteArray &path : {StationLockPlace::parentOf(spread), spread}) {
        if (folder < 0)
            break;
        const int below = ::openat(folder, nameOf(path).constData(), kBelowFlags);
        error = below < 0 ? errno : 0;
        ::close(folder);
        folder = below;
    }
    return folder;
}

LockFolders::Made LockFolders::make(const QByteArray &spread, mode_t mode)
{
    Made made;
    int folder = openTop(spread);
    if (folder < 0) {
        made.refusing = StationLockPlace::parentOf(StationLockPlace::parentOf(spread));
        made.error = errno;
        return made;
    }
    for (const QByteArray &path : {StationLockPlace::parentOf(spread), spread}) {
        const int below = makeBelow(folder, path, mode, made);
        ::close(folder);
        if (below < 0)
            return made;
        folder = below;
    }
    ::close(folder);
    return made;
}
