#include "FileMove.h"

#include "Diagnostics.h"
#include "sharedfolder/CheckedTemporaryFile.h"
#include "sharedfolder/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A video of gigabytes is copied through this much memory.
constexpr int kCopyChunkBytes = 1 << 20;

// Renames within one file system, never over an entry at to, a link neither:
// EEXIST then. Where the file system cannot rename so, a hard link and the
// removal of the old name do the same. 0 when done, else the error number.
int renamedWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlink(to.constData());
    return error;
}

// The source's bytes into the copy a chunk at a time. 0, else the error of a
// failed read; a failed write the copy remembers itself.
int copyBytes(int source, CheckedTemporaryFile &copy)
{
    QByteArray chunk(kCopyChunkBytes, Qt::Uninitialized);
    while (!copy.failed()) {
        const ssize_t got = ::read(source, chunk.data(), size_t(chunk.size()));
        if (got == 0)
            return 0;
        if (got > 0)
            copy.write(chunk.constData(), got);
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The copy, on the disk, takes the name to with the source's permissions, as
// a rename keeps them. Empty when done, else why not, and nothing left at to.
QString putInPlace(CheckedTemporaryFile &copy, const struct stat &source, const QByteArray &to)
{
    if (!copy.syncToDisk())
        return CheckedTemporaryFile::reason(copy.failedWith(), copy.failureWords());
    if (::fchmod(copy.handle(), source.st_mode & 07777) != 0)
        return CheckedTemporaryFile::reason(errno);
    const int error = renamedWithoutReplacing(QFile::encodeName(copy.fileName()), to);
    if (error != 0)
        return CheckedTemporaryFile::reason(error);
    copy.setAutoRemove(false);
    if (copy.syncFolderToDisk())
        return QString();
    ::unlink(to.constData());
    return CheckedTemporaryFile::reason(copy.failedWith(), copy.failureWords());
}

// The open source's bytes whole at to: copied beside it, under no name or a
// temporary one the start-up's removal of cut writes knows, then renamed to
// it. Empty when done, else why not: nothing is left at to nor at the
// temporary name.
QString copiedTo(int source, const QString &to)
{
    // Refused before gigabytes are copied for nothing; the rename refuses anew.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return CheckedTemporaryFile::reason(EEXIST);
    struct stat status {};
    if (::fstat(source, &status) != 0)
        return CheckedTemporaryFile::reason(errno);
    if (!S_ISREG(status.st_mode))
        return CheckedTemporaryFile::reason(EINVAL);
    CheckedTemporaryFile copy(WholeFile::temporaryTemplate(to));
    errno = 0;
    if (!copy.openUnbuffered())
        return CheckedTemporaryFile::reason(errno, copy.errorString());
    // Held until it is renamed: the start-up's removal passes over it.
    ::flock(copy.handle(), LOCK_EX | LOCK_NB);
    const int readError = copyBytes(source, copy);
    if (readError != 0)
        return CheckedTemporaryFile::reason(readError);
    return putInPlace(copy, status, QFile::encodeName(to));
}

// Across file systems: copied to the new name, and the source removed only
// then. Empty when done, else why not: nothing is left at to, and the source
// stays whole.
QString copiedAcross(const QByteArray &from, const QString &to)
{
    const int source = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (source < 0)
        return CheckedTemporaryFile::reason(errno);
    const auto closeSource = qScopeGuard([source] { ::close(source); });
    const QString failure = copiedTo(source, to);
    if (!failure.isEmpty())
        return failure;
    if (::unlink(from.constData()) == 0)
        return QString();
    // The video in one place only: the source, which stays whole.
    const int error = errno;
    ::unlink(QFile::encodeName(to).constData());
    return CheckedTemporaryFile::reason(error);
}

// The failure told, and set in why when asked for; true when there was none.
bool done(const QString &failure, const QString &from, const QString &to, QString *why)
{
    if (!failure.isEmpty())
        qCDebug(vugApp) << "not moved:" << from << "to" << to << failure;
    if (why)
        *why = failure;
    return failure.isEmpty();
}

// Empty when moved, else why not.
QString moved(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const int error = renamedWithoutReplacing(source, QFile::encodeName(to));
    if (error == EXDEV)
        return copiedAcross(source, to);
    return error == 0 ? QString() : CheckedTemporaryFile::reason(error);
}

}  // namespace

bool FileMove::move(const QString &from, const QString &to, QString *why)
{
    return done(moved(from, to), from, to, why);
}

bool FileMove::copyOpenFile(int descriptor, const QString &to, QString *why)
{
    const QString from = QStringLiteral("/proc/self/fd/%1").arg(descriptor);
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return done(CheckedTemporaryFile::reason(errno), from, to, why);
    return done(copiedTo(descriptor, to), from, to, why);
}
