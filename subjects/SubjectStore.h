#pragma once

#include "data/StoreResult.h"

#include <QString>
#include <QStringList>

// The subject store on disk: folders, and subject files named by the subject
// with the extension ".qmz", each with its recordings in the companion folder
// "__1__" beside it. Windows ask; this changes the disk.
class SubjectStore
{
public:
    static const int kNameAttempts = 100;

    // Where a change stopped: the entry that was not changed and, where the
    // subject's lock was why, what the lock found there (for a folder, of the
    // first subject in it whose lock did not let it change).
    struct Refusal {
        QString path;
        StationLockVerdict lock;
    };

    // Makes the first folder of pattern with %1 = 0 … 99 that mkdir accepts;
    // its path, or empty when none could be made.
    static QString createFolder(const QString &parent, const QString &pattern);
    // Makes a subject file of pattern with %0 = 0 … 99 under the first name
    // nothing has, also while another program makes one there: a name it
    // takes first is left to it. The path made, with result Ok; the path
    // that was not made, with why; empty when every name is taken.
    static QString createSubject(const QString &folder, const QString &pattern, StoreResult *result);

    // Locked: the lock of the subject, or of one inside the folder, did not
    // let it change (the refusal names it and why).
    enum class NameProblem { None, Unchanged, Empty, Separator, LeadingDot, Control, TooLong, Taken, Locked, Failed };
    // What makes a typed name unusable for an entry (trimmed first).
    static NameProblem checkName(const QString &text);
    // The UTF-8 bytes of the longest file name the entry would own under the
    // typed name: a folder's own name; for a subject its pre-test videos
    // (name, ".", the time stamp, ".avi") or its tests' videos.
    static int longestOwnedName(const QString &path, const QString &text, bool folder);
    // The file system's longest file name in bytes in that folder.
    static int nameLimit(const QString &folder);
    // The path an entry takes when renamed to the typed text.
    static QString renamedPath(const QString &path, const QString &text, bool folder);
    // Renames the entry to the typed text; the new path, or empty with the
    // problem set. A subject is renamed only when every file it owns can
    // follow the new name, and a subject or a folder only under the locks of
    // every subject it holds (locked tells the one that refused).
    static QString rename(const QString &path, const QString &text, bool folder, NameProblem *problem,
                          Refusal *locked);
    // What the examiner is told when the disk refused that rename: the
    // letters or ending that disks such as FAT and exFAT refuse in names,
    // where the new name holds any.
    static QString refusedName(const QString &path, const QString &text, bool folder);
    // The examiner's words for a rename that was not done; empty for None
    // and Unchanged.
    static QString renameRefusal(const QString &path, const QString &text, bool folder, NameProblem problem,
                                 const Refusal &locked);

    // The subject's files in the order they go to the trash: the subject file,
    // its tests' videos that exist, then its own pre-test recordings and
    // speech files. Listing never creates "__1__".
    static QStringList subjectFiles(const QString &subjectPath);
    // Moves the subject's files to the trash under its lock, stopping at the
    // first that cannot be moved: its path, with the lock's verdict when the
    // lock kept the subject; an empty path when all went.
    static Refusal trashSubject(const QString &subjectPath);
    static QString trashRefusal(const Refusal &refusal);

    // Removes the folder with all it holds under the locks of every subject
    // in it; none is removed while one of them is refused. An empty path
    // when all went.
    static Refusal removeFolder(const QString &folder);
    static QString folderRemovalRefusal(const QString &folder, const Refusal &refusal);
};
