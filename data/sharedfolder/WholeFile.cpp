#include "WholeFile.h"

#include "TemporaryName.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// What marks this program's temporary names, ahead of the writer's mark and
// Qt's six letters: other programs (synchronisation tools among them) write
// hidden ".<name>.XXXXXX" copies too, and theirs are not the start's to remove.
const char kMark[] = "~vorkel-";
// The bytes a name takes at most on the disks the data folder lies on.
constexpr int kNameBytes = NAME_MAX;

}  // namespace

WholeFile::WholeFile(const QString &destination)
    : m_destination(destination), m_temporary(temporaryTemplate(destination))
{
}

// The destination's name is cut to fit: the writer's mark and the random
// part are what the start reads, and they stay whole.
QString WholeFile::temporaryTemplate(const QString &destination)
{
    const QFileInfo info(destination);
    const QString tail = QLatin1String(kMark) + TemporaryName::ownerMark() + QStringLiteral(".XXXXXX");
    const int room = kNameBytes - 1 - tail.toUtf8().size();
    return info.absolutePath() + QStringLiteral("/.") + TemporaryName::clipped(info.fileName(), room) + tail;
}

TemporaryName::Leftover WholeFile::leftoverOf(const QString &name)
{
    // Any name may come before the mark, a line break too.
    static const QRegularExpression named(
        QStringLiteral("^\\..+%1(%2)\\.[A-Za-z]{6}$")
            .arg(QRegularExpression::escape(QLatin1String(kMark)), TemporaryName::ownerPattern()),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = named.match(name);
    return match.hasMatch() ? TemporaryName::leftoverOf(match.captured(1)) : TemporaryName::Leftover::Keep;
}

bool WholeFile::open()
{
    errno = 0;
    if (!m_temporary.openUnbuffered()) {
        m_errorNumber = errno;
        return false;
    }
    // Held until the rename: the start passes over a file being written.
    ::flock(m_temporary.handle(), LOCK_EX | LOCK_NB);
    return true;
}

bool WholeFile::commit()
{
    // On the disk before the rename: after a power cut the destination holds
    // the old file or the new one, never an empty one.
    if (!m_temporary.isOpen())
        return false;
    const bool written = m_temporary.syncToDisk();
    const QByteArray temporary = QFile::encodeName(m_temporary.fileName());
    errno = 0;
    if (!written || fchmod(m_temporary.handle(), 0666 & ~creationMask()) != 0
        || std::rename(temporary.constData(), QFile::encodeName(m_destination).constData()) != 0) {
        m_errorNumber = errno;
        m_temporary.close();
        return false;
    }
    m_inPlace = true;
    m_temporary.setAutoRemove(false);
    // The destination is the new file now, but its name may not outlive a
    // power cut until the folder is synced: a failed sync is a failed write,
    // told as one. The file stays, since the old one is gone either way.
    const bool synced = m_temporary.syncFolderToDisk();
    m_temporary.close();
    return synced;
}

QString WholeFile::failure() const
{
    if (m_temporary.failed())
        return CheckedTemporaryFile::reason(m_temporary.failedWith(), m_temporary.failureWords());
    return m_errorNumber == 0 ? QString() : CheckedTemporaryFile::reason(m_errorNumber);
}

QString WholeFile::write(const QString &destination, const QByteArray &bytes)
{
    WholeFile file(destination);
    if (file.open())
        file.file().write(bytes);
    return file.commit() ? QString() : file.failure();
}

unsigned WholeFile::creationMask()
{
    static const unsigned mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const unsigned value = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return value;
                }
            }
        }
        // The usual mask where the kernel does not tell it.
        return 022u;
    }();
    return mask;
}
