/*
 * Takes a folder's device and the top folder of its file system when constructed. Later stat calls
 * are compared with those to tell whether the disk stopped answering, was unmounted, or answers
 * from a new file system.
 */
#include "FolderReach.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

bool deviceOf(const QString &path, dev_t *device)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *device = status.st_dev;
    return true;
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

bool isTop(const QString &path)
{
    return parentOf(path) == path;
}

}  // namespace

FolderReach::FolderReach(const QString &folder) : m_folder(QFileInfo(folder).absoluteFilePath())
{
    if (!deviceOf(m_folder, &m_device))
        return;
    m_mountPoint = m_folder;
    dev_t above = 0;
    // Climbs while each parent lies on the same device. For /mnt/share/a on a share mounted at
    // /mnt/share, the walk stops at /mnt/share, because /mnt is on another device.
    while (!isTop(m_mountPoint) && deviceOf(parentOf(m_mountPoint), &above) && above == m_device)
        m_mountPoint = parentOf(m_mountPoint);
}

int FolderReach::statError(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
}

bool FolderReach::isOutOfReach(int error)
{
    return error == ENOTCONN || error == EIO || error == ETIMEDOUT || error == EHOSTDOWN;
}

bool FolderReach::isLost() const
{
    if (isOutOfReach(statError(m_folder)))
        return true;
    // With no mount point taken, or with the root as the mount point, there is no disk beneath to
    // show through.
    if (m_mountPoint.isEmpty() || isTop(m_mountPoint))
        return false;
    // Unmounted, the mount point lies on its parent's disk.
    dev_t point = 0;
    dev_t parent = 0;
    return !deviceOf(m_mountPoint, &point) || !deviceOf(parentOf(m_mountPoint), &parent) || point == parent;
}

bool FolderReach::isReplaced() const
{
    dev_t now = 0;
    return !isLost() && deviceOf(m_folder, &now) && now != m_device;
}
