/*
 * Wraps QTemporaryFile so that the first failed write or sync is recorded in m_failed,
 * m_errorNumber and m_words, and while it stands every later write or sync is skipped. writeData
 * keeps writing until all bytes are out, and both sync methods put fsync errors into the same
 * record. reason turns an error number into words for the examiner.
 */
#include "CheckedTemporaryFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CheckedTemporaryFile::CheckedTemporaryFile(const QString &templateName)
    : QTemporaryFile(templateName)
{
}

qint64 CheckedTemporaryFile::writeData(const char *data, qint64 length)
{
    // A short write is retried for the rest: the retry fails with the reason.
    qint64 done = 0;
    while (done < length && !m_failed) {
        // errno is cleared so that a failure that sets none is remembered as 0, and remember then
        // takes Qt's errorString instead.
        errno = 0;
        const qint64 written = QTemporaryFile::writeData(data + done, length - done);
        if (written <= 0)
            remember(errno);
        else
            done += written;
    }
    // Returns the bytes written before a failure, and -1 only when a non-empty write got nothing
    // out: asking for 100 and getting 60 before failing gives 60.
    return done > 0 || length == 0 ? done : -1;
}

bool CheckedTemporaryFile::openUnbuffered()
{
    return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

bool CheckedTemporaryFile::syncToDisk()
{
    errno = 0;
    if (!m_failed && ::fsync(handle()) != 0)
        remember(errno);
    return !m_failed;
}

bool CheckedTemporaryFile::syncFolderToDisk()
{
    const QByteArray name = QFile::encodeName(QFileInfo(fileName()).absolutePath());
    const int folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that does not open leaves the state as it was.
    if (folder < 0)
        return !m_failed;
    errno = 0;
    // EINVAL means the file system syncs no folders, so it is not remembered as a failure.
    if (!m_failed && ::fsync(folder) != 0 && errno != EINVAL)
        remember(errno);
    ::close(folder);
    return !m_failed;
}

QString CheckedTemporaryFile::reason(int errorNumber, const QString &words)
{
    const QString said = words.isEmpty() ? qt_error_string(errorNumber) : words;
    // ENOSPC and EDQUOT are both told as a full disk.
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return QCoreApplication::translate("WholeFile", "диск заполнен: %1").arg(said);
    if (errorNumber == EFBIG)
        return QCoreApplication::translate("WholeFile", "файл больше, чем позволено записать: %1").arg(said);
    return said;
}

void CheckedTemporaryFile::remember(int errorNumber)
{
    m_failed = true;
    m_errorNumber = errorNumber;
    m_words = errorNumber != 0 ? qt_error_string(errorNumber) : errorString();
}
