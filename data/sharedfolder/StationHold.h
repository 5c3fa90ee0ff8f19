#pragma once

#include "StationLockNote.h"
#include "StationLockPlace.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

// This process's hold on one station lock: its note, a file of a name of its
// own ("<place>@<random token>"), held open with the folder it lies in, and
// when the note was last proven there. The proof is what fences the holder: it is renewed only while it is
// fresh, so a holder that stood still (stopped, suspended, cut off from the
// share) past half the stale time writes nothing more, also when it goes on,
// and another station may take the lock over once the stale time has passed.
class StationHold
{
public:
    // Takes over the note's descriptor.
    StationHold(QByteArray place, std::shared_ptr<const StationLockPlace::Folder> folder, QByteArray noteName,
                int noteDescriptor, StationLockNote note, std::chrono::nanoseconds provenAt);
    ~StationHold();
    StationHold(const StationHold &) = delete;
    StationHold &operator=(const StationHold &) = delete;

    // The boot-time clock, which also runs while the machine sleeps: a
    // station woken from a suspend finds its proof as old as it is.
    static std::chrono::nanoseconds now();

    enum class Look { ClockOnly, AtPlace };
    // Whether the file may be written now: the proof younger than half the
    // stale time and, looking at the place, the note still there. A hold
    // found lost stays lost.
    bool mayWrite(Look look);

    // Rewrites the note through its own descriptor and looks for it at its
    // place; the proof counts from before the write. A proof gone stale is
    // never renewed: the hold is lost.
    void refresh();

    // Removes the note; one taken over meanwhile is another's business.
    void remove();

    // When the hold was last proven, by now()'s clock.
    std::chrono::nanoseconds provenAt() const;
    const QByteArray &place() const { return m_place; }
    // The lock folder the place lies in.
    QByteArray lockFolder() const;

private:
    bool isFresh(std::chrono::nanoseconds at) const;
    void lose(const char *why);
    bool noteIsThere() const;

    const QByteArray m_place;
    const std::shared_ptr<const StationLockPlace::Folder> m_folder;
    const QByteArray m_noteName;
    const int m_descriptor;
    std::mutex m_writing;
    StationLockNote m_note;
    std::atomic<long long> m_provenAt;
    std::atomic<bool> m_lost{false};
    // Given back: a refresh still under way finds nothing to do.
    bool m_removed = false;
};
