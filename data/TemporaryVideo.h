#pragma once

#include "sharedfolder/TemporaryName.h"

#include <QString>

// The file a recording's video is written into until the recording ends,
// under a name of its own in the media folder that no other recording takes,
// renames or removes: made new for each recording (the machine, the program's
// process and a random part in its name) and held open and locked until it is
// put in its place. Held open, it is found wherever another program moves it,
// and read back even once deleted. InspectionMedia::tempVideoPath and
// tempPreTestVideoPath make one for an examination.
class TemporaryVideo
{
public:
    enum class Kind { Test, PreTest };

    // Makes the file in the folder, and the folder with all its missing parents.
    TemporaryVideo(const QString &folder, Kind kind);
    // Lets the file go where it lies.
    ~TemporaryVideo();
    TemporaryVideo(const TemporaryVideo &) = delete;
    TemporaryVideo &operator=(const TemporaryVideo &) = delete;

    // The name it was made under, for the recorder.
    QString path() const { return m_path; }
    // Where the file lies now; empty when it is deleted or was never made.
    QString whereNow() const;
    // Whether the file holds anything, wherever it lies.
    bool holdsBytes() const;
    // Puts the file at target, never over another: renamed from where it lies,
    // or copied out of its handle once deleted. Empty when done, else why not;
    // the file then stays where it lay.
    QString moveTo(const QString &target);
    // The file wherever it lies: a recording not kept.
    void remove();

    // What a start may do with a file of that name: one of this machine's
    // whose program died while recording goes.
    static TemporaryName::Leftover leftoverOf(const QString &name);

private:
    void make(const QString &folder, Kind kind);

    QString m_path;
    int m_handle = -1;
};
