#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

// Where a file's station lock lies and what is there. Beside the file lies
// a hidden folder (StationLockTerms::kFolder) of a few sub-folders that stay once
// made; in one of them the file's lock place is its name: the holders' notes
// are files named "<place>@<random token>", an older program's lock a plain
// file of the place's own name. The sub-folder is reached from the file's
// own folder a name at a time without following a link (LockFolders) and
// read through its descriptor, so each later look costs one look-up, and
// holds only the notes of locks held now: listing it is cheap.
class StationLockPlace
{
public:
    // The place of the lock on the file at path, and the folders it lies in.
    static QByteArray placeOf(const QByteArray &file);
    static QByteArray lockFolderOf(const QByteArray &file);
    static QByteArray parentOf(const QByteArray &path);

    // Opens the place's folder; error() tells why not (ENOTDIR or ELOOP:
    // something else lies there or on the way).
    explicit StationLockPlace(QByteArray place);
    StationLockPlace(const StationLockPlace &) = delete;
    StationLockPlace &operator=(const StationLockPlace &) = delete;

    // A folder's descriptor, closed once no one uses it.
    class Folder
    {
    public:
        explicit Folder(int descriptor) : m_descriptor(descriptor) {}
        ~Folder();
        Folder(const Folder &) = delete;
        Folder &operator=(const Folder &) = delete;
        int descriptor() const { return m_descriptor; }

    private:
        const int m_descriptor;
    };

    bool isOpen() const { return m_folder != nullptr; }
    int error() const { return m_error; }
    int descriptor() const { return m_folder->descriptor(); }
    // Shared with a hold made here: its note is looked up through it.
    const std::shared_ptr<const Folder> &folder() const { return m_folder; }

    // A new note's name in the folder.
    QByteArray newNote() const;

    // The place's notes there now; strangers when something of another kind
    // lies under the place's name or a note's; oldLock when an older
    // program's plain lock file does.
    struct Notes {
        QList<QByteArray> names;
        bool strangers = false;
        bool oldLock = false;
        bool read = false;
    };
    // Rewound: through the folder's descriptor, on a disk that lists a folder
    // as it is at each read; Anew: through a descriptor of its own.
    enum class Listing { Rewound, Anew };
    Notes notes(Listing listing) const;
    // A note's (or the older lock's) bytes, when it is a regular file.
    bool read(const QByteArray &name, QByteArray &bytes) const;
    // Moves a note away under a name of this process's own and removes it
    // when it still holds the bytes judged: a holder's refresh that came
    // between puts it back. False when it stays, or another took it first.
    bool takeAway(const QByteArray &name, const QByteArray &judged) const;
    // The name the place's own entry has in its folder.
    const QByteArray &name() const { return m_name; }

    // The bytes of a regular file, read without following a link or waiting
    // on a FIFO.
    static bool readFile(int folder, const QByteArray &name, QByteArray &bytes);

private:
    QByteArray m_path;
    QByteArray m_name;
    int m_error = 0;  // before m_folder, whose opening sets it
    std::shared_ptr<const Folder> m_folder;
};
