#pragma once

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class StationHold;

// Refreshes the held locks: a thread looks at what is held every quarter of
// the stale time and hands each lock folder's holds to a thread of that
// folder, so a share that stops answering stalls the refreshing of its own
// locks only, and a take or release costs nothing here. A folder's thread
// ends by itself once it is given nothing for a while; no thread is ever
// waited for, since it may hang on a share that went away.
class StationLockRefresher
{
public:
    using Holds = std::vector<std::shared_ptr<StationHold>>;
    // held: what this process holds now.
    explicit StationLockRefresher(std::function<Holds()> held);

    // Starts the looking, once: a take costs one look at a flag.
    void start();
    // A round now: a new stale time takes effect at once, not after the old
    // period, and a hold taken slowly is refreshed before its proof runs out.
    void wake();

    class Folder;

private:
    void refreshWhileRunning();

    const std::function<Holds()> m_held;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    std::once_flag m_started;
    std::map<QByteArray, std::shared_ptr<Folder>> m_folders;
};
