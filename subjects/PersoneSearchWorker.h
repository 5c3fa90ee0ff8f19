#pragma once

#include "PersoneSearchDlg.h"
#include "PersoneSearchMatch.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

// Checks subject files against the search conditions on threads of its own,
// each with its own connection, taking the files in order: a large store
// takes seconds to read, and the files are independent of each other. Each
// thread holds one file at a time.
class PersoneSearchWorker : public QObject
{
    Q_OBJECT
public:
    // As many threads as the machine has cores, up to this: each may hold a
    // file's largest row, and more would only wait on the disk.
    static constexpr int kMaxThreads = 8;
    static int defaultThreads();

    PersoneSearchWorker(const PersoneSearchDlg::_Conditions &conditions, const QStringList &files,
                        int threads = defaultThreads());
    // Cancels, and waits for the files being read.
    ~PersoneSearchWorker() override;

    void start();

public slots:
    // No file is taken after this; those being read are finished.
    void cancel();

signals:
    // Queued to the thread that made the worker, one per file, in the order
    // the files were done (not always their order); read tells why a file
    // was Unreadable.
    void checked(int index, SubjectCheck check, StoreResult read);
    // After every thread stopped, the last result sent.
    void finished();

private:
    // One thread's part: the next file not yet taken, until none is left.
    void run();
    void threadFinished();

    const PersoneSearchDlg::_Conditions m_conditions;
    const QStringList m_files;
    const int m_threadCount;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_canceled{false};
    std::vector<std::unique_ptr<QThread>> m_threads;
    int m_running = 0;
};
