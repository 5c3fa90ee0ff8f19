#pragma once

#include <QByteArray>

#include <map>
#include <memory>
#include <mutex>

class StationHold;

// Refreshes the held locks, a thread for each lock folder while it holds
// any: a share that stops answering stalls the refreshing of its own locks
// only. A thread ends by itself once its folder holds no lock; it is never
// waited for, since it may hang on a share that went away.
class StationLockRefresher
{
public:
    void add(const QByteArray &lockFolder, const std::shared_ptr<StationHold> &hold);
    void remove(const QByteArray &lockFolder, const std::shared_ptr<StationHold> &hold);
    // A new stale time takes effect at once, not after the old period.
    void wakeAll();

    class Folder;

private:
    std::mutex m_mutex;
    std::map<QByteArray, std::shared_ptr<Folder>> m_folders;
};
