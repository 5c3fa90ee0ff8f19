#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A network far away, made on the loopback: an ssh ProxyCommand that carries
// the stream between ssh (its standard input and output) and a port on
// 127.0.0.1, holding every chunk for the one-way delay before passing it on,
// each way on its own, in order. The kernels here have no netem.
namespace DelayRelay {

using Clock = std::chrono::steady_clock;

// One way of the stream: chunks read, each passed on once its delay is over.
class Way
{
public:
    Way(int from, int to, std::chrono::milliseconds delay) : m_from(from), m_to(to), m_delay(delay) {}

    void run()
    {
        std::thread passing([this] { pass(); });
        char buffer[65536];
        for (ssize_t got; (got = ::read(m_from, buffer, sizeof buffer)) > 0;)
            put(QByteArray(buffer, int(got)));
        put(QByteArray());
        passing.join();
    }

private:
    struct Chunk {
        Clock::time_point due;
        QByteArray bytes;  // empty: the stream ended
    };

    void put(QByteArray bytes)
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_chunks.push_back(Chunk{Clock::now() + m_delay, std::move(bytes)});
        m_put.notify_one();
    }

    void pass()
    {
        for (;;) {
            std::unique_lock<std::mutex> guard(m_mutex);
            m_put.wait(guard, [this] { return !m_chunks.empty(); });
            const Chunk chunk = m_chunks.front();
            m_chunks.pop_front();
            guard.unlock();
            std::this_thread::sleep_until(chunk.due);
            if (chunk.bytes.isEmpty() || !writeAll(chunk.bytes)) {
                // The socket's other end is told; ssh's pipe is closed.
                if (::shutdown(m_to, SHUT_WR) != 0)
                    ::close(m_to);
                return;
            }
        }
    }

    bool writeAll(const QByteArray &bytes)
    {
        for (int at = 0; at < bytes.size();) {
            const ssize_t put = ::write(m_to, bytes.constData() + at, size_t(bytes.size() - at));
            if (put <= 0)
                return false;
            at += int(put);
        }
        return true;
    }

    const int m_from, m_to;
    const std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    std::condition_variable m_put;
    std::deque<Chunk> m_chunks;
};

// The relay's socket to sshd, reset when the test sends the relay SIGUSR1:
// the share's connection drops in the midst of whatever it carries.
inline int &resetSocket()
{
    static int socket = -1;
    return socket;
}

inline void resetOnSignal(int server)
{
    resetSocket() = server;
    std::signal(SIGUSR1, [](int) {
        const linger abort{1, 0};
        ::setsockopt(resetSocket(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::_exit(1);
    });
}

// The relay as ssh's ProxyCommand: this program, started with the flag its
// main hands the words after it to run() by; ssh puts the port for "%p".
inline QString command(const QString &flag, int delayMs)
{
    return QStringLiteral("'%1' %2 relay %p %3").arg(QCoreApplication::applicationFilePath(), flag).arg(delayMs);
}

// "relay" <port> <one-way delay in ms>: carries the stream until both ways end.
inline bool run(const QStringList &words)
{
    if (words.value(0) != QLatin1String("relay"))
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(words.value(1).toInt()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int noDelay = 1;
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return false;
    resetOnSignal(server);
    const std::chrono::milliseconds delay(words.value(2).toInt());
    Way out(STDIN_FILENO, server, delay), back(server, STDOUT_FILENO, delay);
    std::thread outward([&out] { out.run(); });
    back.run();
    outward.join();
    return true;
}

}  // namespace DelayRelay
