#pragma once

#include <QByteArray>
#include <QList>

// Where a file's station lock lies and what is there: a folder beside the
// file (StationLock::kFolder, then one of its sub-folders), under the file's
// name, that stays once made and holds the holders' notes, each a file under
// a random name of its own. The place is opened without following a link and
// read through its descriptor, so each later look costs one look-up.
class StationLockPlace
{
public:
    // The place of the lock on the file at path, and the folders it lies in.
    static QByteArray placeOf(const QByteArray &file);
    static QByteArray lockFolderOf(const QByteArray &file);
    static QByteArray parentOf(const QByteArray &path);

    // Opens the place; error() tells why not (ENOTDIR or ELOOP: something
    // else lies there or on the way).
    explicit StationLockPlace(QByteArray place);
    ~StationLockPlace();
    StationLockPlace(const StationLockPlace &) = delete;
    StationLockPlace &operator=(const StationLockPlace &) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    int error() const { return m_error; }
    const QByteArray &path() const { return m_path; }
    // The descriptor, closed with the object unless taken.
    int descriptor() const { return m_descriptor; }
    int take();

    // A new note's name.
    static QByteArray newToken();

    // The notes there now, read afresh; strangers when anything else is.
    struct Notes {
        QList<QByteArray> names;
        bool strangers = false;
        bool read = false;
    };
    // Rewound: through the place's descriptor, on a disk that lists a folder
    // as it is at each read; Anew: through a descriptor of its own.
    enum class Listing { Rewound, Anew };
    Notes notes(Listing listing) const;
    // A note's bytes, when it is a regular file.
    bool read(const QByteArray &name, QByteArray &bytes) const;
    // Moves a note out of the place, under a name of this process's own, and
    // removes it: false when another took it first.
    bool takeAway(const QByteArray &name) const;

    // The bytes of a regular file at path, read without following a link or
    // waiting on a FIFO.
    static bool readFile(int folder, const QByteArray &name, QByteArray &bytes);

private:
    QByteArray m_path;
    int m_descriptor = -1;
    int m_error = 0;
};
