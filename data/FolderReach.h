#pragma once

#include <QString>

#include <sys/types.h>

// Whether a folder, on a local disk or a network share, can still be reached
// where it was. A share whose process dies answers ENOTCONN; once unmounted its
// mount point shows the disk beneath; mounted again it is a new file system at
// the same path, which the watches set on the old one do not follow.
class FolderReach
{
public:
    FolderReach() = default;
    // Takes the folder's file system as it is now.
    explicit FolderReach(const QString &folder);

    // What stat(2) says of the path: 0, or why it could not look. QFileInfo
    // tells only that the file is not there, whatever the cause.
    static int statError(const QString &path);
    // A disk that fails to answer or a network folder whose server is away.
    static bool isOutOfReach(int error);

    // The disk or share the folder lay on does not answer, or is no longer
    // mounted where it was.
    bool isLost() const;
    // The folder answers from another file system than the one taken: the
    // share was mounted again, or the folder, missing when taken, is there.
    bool isReplaced() const;

private:
    QString m_folder;
    // The top folder of the file system the folder lay on; empty when the
    // folder did not answer when taken.
    QString m_mountPoint;
    dev_t m_device = 0;
};
