#include "ReachedFolders.h"

#include "FolderReach.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Stores open on the search's threads too.
QMutex folderMutex;

QHash<QString, FolderReach> &reached()
{
    static QHash<QString, FolderReach> folders;
    return folders;
}

QString folderOf(const QString &file) { return QFileInfo(file).absolutePath(); }

}  // namespace

void ReachedFolders::note(const QString &file)
{
    const QString folder = folderOf(file);
    const QMutexLocker locked(&folderMutex);
    if (!reached().contains(folder))
        reached().insert(folder, FolderReach(folder));
}

bool ReachedFolders::isLost(const QString &file)
{
    FolderReach reach;
    {
        const QMutexLocker locked(&folderMutex);
        const auto found = reached().constFind(folderOf(file));
        if (found == reached().constEnd())
            return false;
        reach = *found;
    }
    return reach.isLost();
}
