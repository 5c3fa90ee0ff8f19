#include "StationHold.h"

#include "StationLock.h"

#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStationLock)

namespace {

// A note only grows (its count of refreshes does): written over, it needs
// no truncation, which would cost a network folder a round trip.
bool writeOver(int descriptor, const QByteArray &bytes)
{
    return ::pwrite(descriptor, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}

}  // namespace

StationHold::StationHold(QByteArray place, std::shared_ptr<const StationLockPlace::Folder> folder,
                         QByteArray noteName, int noteDescriptor, StationLockNote note,
                         std::chrono::nanoseconds provenAt)
    : m_place(std::move(place))
    , m_folder(std::move(folder))
    , m_noteName(std::move(noteName))
    , m_descriptor(noteDescriptor)
    , m_note(std::move(note))
    , m_provenAt(provenAt.count())
{
}

StationHold::~StationHold()
{
    if (!m_removed)
        ::close(m_descriptor);
}

std::chrono::nanoseconds StationHold::now()
{
    timespec time {};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::chrono::nanoseconds StationHold::provenAt() const
{
    return std::chrono::nanoseconds(m_provenAt.load());
}

bool StationHold::isFresh(std::chrono::nanoseconds at) const
{
    return at - std::chrono::nanoseconds(m_provenAt.load()) < StationLockTerms::proofLasts(StationLock::staleAfter());
}

void StationHold::lose(const char *why)
{
    if (!m_lost.exchange(true))
        qCWarning(lcStationLock) << "the hold on a lock was lost," << why << m_place;
}

QByteArray StationHold::lockFolder() const
{
    // <lock folder>/<spread folder>/<place>
    return StationLockPlace::parentOf(StationLockPlace::parentOf(m_place));
}

bool StationHold::noteIsThere() const
{
    struct stat there {};
    return ::fstatat(m_folder->descriptor(), m_noteName.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(there.st_mode);
}

bool StationHold::mayWrite(Look look)
{
    if (m_lost)
        return false;
    if (!isFresh(now())) {
        lose("its proof is older than half the stale time");
        return false;
    }
    if (look == Look::AtPlace && !noteIsThere()) {
        lose("its note is no longer at its place");
        return false;
    }
    return true;
}

void StationHold::refresh()
{
    const std::lock_guard<std::mutex> guard(m_writing);
    const std::chrono::nanoseconds started = now();
    if (m_lost || m_removed)
        return;
    if (!isFresh(started)) {
        lose("it was not refreshed within half the stale time");
        return;
    }
    ++m_note.refreshes;
    if (!writeOver(m_descriptor, m_note.toBytes())) {
        qCWarning(lcStationLock) << "a held lock could not be refreshed:" << strerror(errno) << m_place;
        return;
    }
    if (noteIsThere())
        m_provenAt = started.count();
    else
        lose("its note is no longer at its place");
}

void StationHold::remove()
{
    const std::lock_guard<std::mutex> guard(m_writing);
    m_removed = true;
    // Removed while still open, then closed: a network client keeps a file
    // removed while open under a hidden name and removes that at its close.
    // Closed first, the close may reach the client only after the removal,
    // and sshfs then leaves the hidden name in the lock folder for good.
    if (::unlinkat(m_folder->descriptor(), m_noteName.constData(), 0) != 0)
        qCInfo(lcStationLock) << "a lock held here was taken over meanwhile:" << m_place;
    ::close(m_descriptor);
}
