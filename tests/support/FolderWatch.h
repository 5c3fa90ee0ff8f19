#pragma once

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

// An inotify watch on a folder: whether anything in it was opened or made
// while the watch lasted, as a program following a link there would.
class FolderWatch
{
public:
    explicit FolderWatch(const QString &folder)
        : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_watch >= 0
                     && inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_OPEN | IN_CREATE) >= 0;
    }
    ~FolderWatch()
    {
        if (m_watch >= 0)
            ::close(m_watch);
    }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    bool isWatching() const { return m_watching; }
    bool sawNothing() const
    {
        char events[4096];
        return ::read(m_watch, events, sizeof events) < 0;
    }

private:
    int m_watch;
    bool m_watching = false;
};
