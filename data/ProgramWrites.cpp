/*
 * Keeps one program-wide table, guarded by a mutex, of the fingerprint last written into each file
 * for each owner and kind. note records or replaces an entry, forget drops a whole file, and wrote
 * compares a fingerprint with the recorded one.
 */
#include "ProgramWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

ProgramWrites &ProgramWrites::thisProgram()
{
    static ProgramWrites program;
    return program;
}

QString ProgramWrites::keyOf(const QString &file)
{
    // "dir/../b.x" and "b.x", given from the same working folder, become one key.
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}

void ProgramWrites::note(const QString &file, const QString &owner, int kind, quint64 fingerprint)
{
    const QMutexLocker lock(&m_mutex);
    // A later note with the same owner and kind replaces the earlier fingerprint.
    m_files[keyOf(file)].insert({owner, kind}, fingerprint);
}

void ProgramWrites::forget(const QString &file)
{
    const QMutexLocker lock(&m_mutex);
    m_files.remove(keyOf(file));
}

bool ProgramWrites::lastWritten(const QString &file, const QString &owner, int kind, quint64 &fingerprint) const
{
    const QMutexLocker lock(&m_mutex);
    const auto rows = m_files.constFind(keyOf(file));
    if (rows == m_files.constEnd())
        return false;
    const auto row = rows->constFind({owner, kind});
    if (row == rows->constEnd())
        return false;
    fingerprint = *row;
    return true;
}

bool ProgramWrites::wrote(const QString &file, const QString &owner, int kind, quint64 fingerprint) const
{
    quint64 written = 0;
    // False both when nothing was noted for the row and when the fingerprints differ.
    return lastWritten(file, owner, kind, written) && written == fingerprint;
}
