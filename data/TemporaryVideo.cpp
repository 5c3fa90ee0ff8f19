#include "TemporaryVideo.h"

#include "sharedfolder/CheckedTemporaryFile.h"
#include "Diagnostics.h"
#include "FileMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameTries = 8;
constexpr int kRandomDigits = 8;
const QString kExtension = QStringLiteral(".avi");

QString prefixOf(TemporaryVideo::Kind kind)
{
    return kind == TemporaryVideo::Kind::Test ? QStringLiteral(".vug-recording-") : QStringLiteral(".vug-pretest-");
}

// The kind, this process's mark and a random part: on a shared folder another
// station's locks may not be seen here, so only the mark tells whose it is.
// The random part only tells this process's videos apart: it is cut short
// where the longest host would make the name pass the disk's 255 bytes.
QString newName(TemporaryVideo::Kind kind)
{
    const QString owned = prefixOf(kind) + TemporaryName::ownerMark() + QLatin1Char('-');
    const QString random = QString::number(QRandomGenerator::global()->generate(), 16)
                               .rightJustified(kRandomDigits, QLatin1Char('0'));
    return owned + random.left(qMax(1, NAME_MAX - owned.size() - kExtension.size())) + kExtension;
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

TemporaryVideo::TemporaryVideo(const QString &folder, Kind kind)
{
    QDir().mkpath(folder);
    make(folder, kind);
}

// A start's removal of leftovers may take the file between its making and its
// lock: then another name is made.
void TemporaryVideo::make(const QString &folder, Kind kind)
{
    for (int i = 0; i < kNameTries; ++i) {
        m_path = folder + QLatin1Char('/') + newName(kind);
        const int file = ::open(QFile::encodeName(m_path).constData(),
                                O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            break;
        struct stat status {};
        if (::flock(file, LOCK_EX) == 0 && ::fstat(file, &status) == 0 && status.st_nlink > 0) {
            m_handle = file;
            return;
        }
        ::close(file);
    }
    qCDebug(vugMedia) << "no temporary video made in" << folder << qt_error_string(errno);
}

TemporaryVideo::~TemporaryVideo()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

QString TemporaryVideo::whereNow() const
{
    struct stat held {};
    if (m_handle < 0 || ::fstat(m_handle, &held) != 0)
        return QFileInfo::exists(m_path) ? m_path : QString();
    // The recorder opens the file by its name once it starts: one moved away
    // before that left the recorder's own file at the name.
    if (held.st_size == 0 && QFileInfo(m_path).size() > 0)
        return m_path;
    if (held.st_nlink == 0)
        return QString();
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_handle);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || length == ssize_t(sizeof target))
        return QString();
    const QByteArray name(target, int(length));
    struct stat there {};
    // Moved again since: read from the handle rather than take another file.
    if (::lstat(name.constData(), &there) != 0 || !sameFile(held, there))
        return QString();
    return QFile::decodeName(name);
}

bool TemporaryVideo::holdsBytes() const
{
    const QString lies = whereNow();
    struct stat held {};
    if (!lies.isEmpty())
        return QFileInfo(lies).size() > 0;
    return m_handle >= 0 && ::fstat(m_handle, &held) == 0 && held.st_size > 0;
}

QString TemporaryVideo::moveTo(const QString &target)
{
    const QString lies = whereNow();
    QString why;
    if (!lies.isEmpty())
        FileMove::move(lies, target, &why);
    else if (m_handle >= 0)
        FileMove::copyOpenFile(m_handle, target, &why);
    else
        why = CheckedTemporaryFile::reason(ENOENT);
    return why;
}

void TemporaryVideo::remove()
{
    const QString lies = whereNow();
    if (!lies.isEmpty())
        QFile::remove(lies);
}

TemporaryName::Leftover TemporaryVideo::leftoverOf(const QString &name)
{
    if (!name.startsWith(QLatin1String(".vug-")))
        return TemporaryName::Leftover::Keep;
    static const QRegularExpression named(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.vug-(?:recording|pretest)-(%1)-[0-9a-f]{1,%2}%3")
            .arg(TemporaryName::ownerPattern(), QString::number(kRandomDigits), QRegularExpression::escape(kExtension))));
    const QRegularExpressionMatch match = named.match(name);
    return match.hasMatch() ? TemporaryName::leftoverOf(match.captured(1)) : TemporaryName::Leftover::Keep;
}
