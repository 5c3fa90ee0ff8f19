/*
 * Keeps, per folder, the FolderReach taken the first time a file in it is noted, and later asks
 * that saved reach whether the folder is lost. A mutex guards the shared table, but it is never
 * held while a FolderReach is built or asked.
 */
#include "ReachedFolders.h"

#include "FolderReach.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Stores open on worker threads too.
QMutex folderMutex;

QHash<QString, FolderReach> &reached()
{
    static QHash<QString, FolderReach> folders;
    return folders;
}

QString folderOf(const QString &file) { return QFileInfo(file).absolutePath(); }

bool isTaken(const QString &folder)
{
    const QMutexLocker locked(&folderMutex);
    return reached().contains(folder);
}

}  // namespace

// Taken outside the mutex: on a far share its looks take round trips.
void ReachedFolders::note(const QString &file)
{
    const QString folder = folderOf(file);
    if (isTaken(folder))
        return;
    const FolderReach reach(folder);
    const QMutexLocker locked(&folderMutex);
    // Checked again under the lock: another thread may have inserted the folder while this one
    // built its reach, and the first insert stays.
    if (!reached().contains(folder))
        reached().insert(folder, reach);
}

bool ReachedFolders::isLost(const QString &file)
{
    FolderReach reach;
    {
        const QMutexLocker locked(&folderMutex);
        const auto found = reached().constFind(folderOf(file));
        if (found == reached().constEnd())
            return false;
        // Copied out so that isLost runs with the mutex released.
        reach = *found;
    }
    return reach.isLost();
}
