#pragma once

#include "StationLockTerms.h"

#include <QByteArray>

// Whether a folder lies on a mount in user space whose client may serve what
// it read before a take (a file's pages, its size, a folder's names) after
// another station changed the file: there saves are lost and files damaged
// whatever lock is held. sshfs does so unless mounted with direct_io (no
// pages kept) and dir_cache=no or cache=no (no sizes or names kept). Its
// options show nowhere but in the command line of the sshfs process that
// serves the mount, found by its point or its source however it was started;
// a mount whose process cannot be seen counts as one that keeps them. Every
// other file system in user space but one on a local device (fuseblk) is
// taken for one that keeps them (rclone, davfs2, GVFS, smbnetfs and the
// like). Nothing on the mounts themselves is looked at: one may hang.
class ShareCaching
{
public:
    // What keeps files in the folder (its links resolved) from being
    // changed: a refusal naming the mount, or None.
    static StationLockVerdict refusalOf(const QByteArray &folder);

    // Grows whenever a mount is made or undone in this process's view: a
    // folder's mount is judged again then.
    static quint64 mountTableVersion();
};
