/*
 * Checks a fixed list of files with PersoneSearchMatch on several QThreads. Each run() takes the
 * next index from a shared atomic counter until the list ends or cancel() sets the flag, and emits
 * checked for each file. Each thread's finished is counted down on the worker's thread, and the
 * last one emits finished.
 */
#include "PersoneSearchWorker.h"

#include "data/SharedConnection.h"
#include "data/sharedfolder/KeptLockFolders.h"

#include <algorithm>

int PersoneSearchWorker::defaultThreads()
{
    // Gives at least one thread, even if idealThreadCount reports fewer.
    return std::max(1, std::min(QThread::idealThreadCount(), kMaxThreads));
}

PersoneSearchWorker::PersoneSearchWorker(const PersoneSearchDlg::_Conditions &conditions, const QStringList &files,
                                         int threads)
    : m_conditions(conditions)
    , m_files(files)
    , m_threadCount(std::max(1, std::min(threads, int(files.size()))))
{
    // Registering these types lets them pass through the queued checked signal.
    qRegisterMetaType<SubjectCheck>("SubjectCheck");
    qRegisterMetaType<StoreResult>("StoreResult");
}

PersoneSearchWorker::~PersoneSearchWorker()
{
    cancel();
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
}

void PersoneSearchWorker::start()
{
    // m_running is set before any thread starts, so an early finish cannot reach zero too soon.
    m_running = m_threadCount;
    for (int i = 0; i < m_threadCount; ++i) {
        m_threads.emplace_back(QThread::create([this] { run(); }));
        connect(m_threads.back().get(), &QThread::finished, this, &PersoneSearchWorker::threadFinished);
        m_threads.back()->start();
    }
}

void PersoneSearchWorker::cancel()
{
    m_canceled = true;
}

void PersoneSearchWorker::run()
{
    const SharedConnection::ThreadConnection connection;
    const KeptLockFolders keptFolders;
    const PersoneSearchMatch match(m_conditions);
    // The atomic increment hands each index to exactly one thread. The cancel flag is tested
    // before each new file is taken.
    for (int i = m_next++; i < m_files.size() && !m_canceled; i = m_next++) {
        StoreResult read;
        const SubjectCheck check = match.check(m_files.at(i), &read);
        emit checked(i, check, read);
    }
}

void PersoneSearchWorker::threadFinished()
{
    if (--m_running == 0)
        emit finished();
}
