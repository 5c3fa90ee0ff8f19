/*
 * Refreshes held locks from one looking thread, woken every refreshEvery(staleAfter) or by wake().
 * That thread groups what m_held() returns by lock folder and hands each group to that folder's
 * Folder. Each Folder refreshes on a detached thread of its own, so one hanging share delays only
 * its own holds.
 */
#include "StationLockRefresher.h"

#include "StationHold.h"
#include "StationLock.h"

#include <thread>

class StationLockRefresher::Folder : public std::enable_shared_from_this<Folder>
{
public:
    // Passed over while the last holds given are still being refreshed:
    // that folder does not answer, and its holds go stale as they should.
    void give(Holds holds)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Holds still listed mean the last batch is being refreshed; the new one is dropped, not
        // queued.
        if (!m_holds.empty())
            return;
        m_holds = std::move(holds);
        if (!m_running) {
            m_running = true;
            // The thread owns a reference to the Folder, so it outlives its erasure from
            // m_folders.
            std::thread([self = shared_from_this()] { self->refreshWhileGiven(); }).detach();
        }
        m_given.notify_all();
    }

private:
    void refreshWhileGiven()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        // With no holds, waits up to staleAfter for a give. On timeout it sets m_running false
        // under the mutex, so the next give starts a new thread.
        while (!m_holds.empty() || m_given.wait_for(guard, StationLock::staleAfter()) == std::cv_status::no_timeout) {
            // Copied and unlocked, so give can run (and skip) while a refresh hangs.
            const Holds holds = m_holds;
            guard.unlock();
            for (const std::shared_ptr<StationHold> &hold : holds)
                hold->refresh();
            guard.lock();
            // Emptied only after refreshing: this is what lets the next give through.
            m_holds.clear();
        }
        m_running = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_given;
    Holds m_holds;
    bool m_running = false;
};

StationLockRefresher::StationLockRefresher(std::function<Holds()> held) : m_held(std::move(held)) {}

void StationLockRefresher::start()
{
    std::call_once(m_started, [this] { std::thread([this] { refreshWhileRunning(); }).detach(); });
}

void StationLockRefresher::wake()
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_woken = true;
    m_wake.notify_all();
}

void StationLockRefresher::refreshWhileRunning()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    for (;;) {
        // Waits with m_mutex released, until the period ends or wake() sets the flag.
        m_wake.wait_for(guard, StationLockTerms::refreshEvery(StationLock::staleAfter()), [this] { return m_woken; });
        m_woken = false;
        std::map<QByteArray, Holds> byFolder;
        for (std::shared_ptr<StationHold> &hold : m_held())
            byFolder[hold->lockFolder()].push_back(std::move(hold));
        for (auto &folder : byFolder) {
            std::shared_ptr<Folder> &refresher = m_folders[folder.first];
            if (!refresher)
                refresher = std::make_shared<Folder>();
            refresher->give(std::move(folder.second));
        }
        // Folders holding nothing now are forgotten; a thread still busy keeps its own.
        for (auto it = m_folders.begin(); it != m_folders.end();)
            it = byFolder.count(it->first) ? std::next(it) : m_folders.erase(it);
    }
}
