#include "StationLockRefresher.h"

#include "StationHold.h"
#include "StationLock.h"

#include <condition_variable>
#include <set>
#include <thread>
#include <vector>

// Folders whose threads have ended are forgotten beyond this many.
constexpr size_t kRememberedFolders = 256;

class StationLockRefresher::Folder : public std::enable_shared_from_this<Folder>
{
public:
    void add(const std::shared_ptr<StationHold> &hold)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_holds.insert(hold);
        if (!m_running) {
            m_running = true;
            std::thread([self = shared_from_this()] { self->refreshWhileHeld(); }).detach();
        }
    }

    void remove(const std::shared_ptr<StationHold> &hold)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_holds.erase(hold);
    }

    void wake() { m_wake.notify_all(); }

    bool isIdle()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        return !m_running;
    }

private:
    // The writes run outside the lock: a share that hangs stalls no take or
    // release of this folder's locks.
    void refreshWhileHeld()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        for (;;) {
            m_wake.wait_for(guard, StationLock::staleAfter() / 4);
            if (m_holds.empty()) {
                m_running = false;
                return;
            }
            const std::vector<std::shared_ptr<StationHold>> holds(m_holds.begin(), m_holds.end());
            guard.unlock();
            for (const std::shared_ptr<StationHold> &hold : holds)
                hold->refresh();
            guard.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::set<std::shared_ptr<StationHold>> m_holds;
    bool m_running = false;
};

// The hold goes in under the map's lock: a folder it goes into is never
// forgotten meanwhile.
void StationLockRefresher::add(const QByteArray &lockFolder, const std::shared_ptr<StationHold> &hold)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (m_folders.size() >= kRememberedFolders) {
        for (auto it = m_folders.begin(); it != m_folders.end();)
            it = it->second->isIdle() ? m_folders.erase(it) : std::next(it);
    }
    std::shared_ptr<Folder> &folder = m_folders[lockFolder];
    if (!folder)
        folder = std::make_shared<Folder>();
    folder->add(hold);
}

void StationLockRefresher::remove(const QByteArray &lockFolder, const std::shared_ptr<StationHold> &hold)
{
    std::shared_ptr<Folder> folder;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        const auto known = m_folders.find(lockFolder);
        if (known == m_folders.end())
            return;
        folder = known->second;
    }
    folder->remove(hold);
}

void StationLockRefresher::wakeAll()
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    for (auto &folder : m_folders)
        folder.second->wake();
}
