#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// A network share of the test's own: an sshd on 127.0.0.1 with its own
// configuration, keys and port, serving a folder that sshfs mounts as often
// as asked, every cache off, as stations of one office see one share. Across
// two mounts no POSIX lock or flock of one is seen by the other. Everything
// is taken down when the object goes, also after a failed check.
class SshShare
{
public:
    // Why a share cannot be made here; empty when it can.
    static QString missing()
    {
        if (geteuid() != 0)
            return QStringLiteral("mounting a share and naming a station need root");
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            return QStringLiteral("no /dev/fuse");
        for (const char *program : {"sshd", "sshfs", "ssh-keygen", "fusermount", "unshare", "hostname", "setpriv"}) {
            if (tool(program).isEmpty())
                return QStringLiteral("%1 is not installed (tools/install-deps.sh installs it)").arg(QLatin1String(program));
        }
        return QString();
    }

    SshShare() { QDir().mkpath(folder()); }
    ~SshShare()
    {
        for (const QString &mount : m_mounts) {
            if (run(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount}) != 0)
                run(QStringLiteral("fusermount"), {QStringLiteral("-uz"), mount});
        }
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    SshShare(const SshShare &) = delete;
    SshShare &operator=(const SshShare &) = delete;

    // The shared folder as the server holds it: the files themselves.
    QString folder() const { return m_scratch.filePath(QStringLiteral("share")); }

    // Starts the server; false, with problem() saying why, when it does not answer.
    bool start()
    {
        if (!makeKeys())
            return false;
        for (int attempt = 0; attempt < 5 && m_server.state() == QProcess::NotRunning; ++attempt)
            startServer(freePort());
        return m_server.state() != QProcess::NotRunning || fail(QStringLiteral("sshd does not answer"));
    }

    // Mounts the share once more under a folder of that name; its path, or
    // empty with problem() saying why.
    QString mount(const QString &name)
    {
        const QString point = m_scratch.filePath(name);
        QDir().mkpath(point);
        const QStringList options{
            QStringLiteral("port=%1").arg(m_port),
            QStringLiteral("IdentityFile=") + m_scratch.filePath(QStringLiteral("user")),
            QStringLiteral("StrictHostKeyChecking=no"),
            QStringLiteral("UserKnownHostsFile=/dev/null"),
            QStringLiteral("BatchMode=yes"),
            QStringLiteral("LogLevel=ERROR"),
            QStringLiteral("direct_io"),
            QStringLiteral("dir_cache=no"),
            QStringLiteral("entry_timeout=0"),
            QStringLiteral("attr_timeout=0"),
            QStringLiteral("negative_timeout=0")};
        const QString remote = QStringLiteral("%1@127.0.0.1:%2").arg(userName(), folder());
        if (run(QStringLiteral("sshfs"), {QStringLiteral("-F"), QStringLiteral("/dev/null"), remote, point,
                                          QStringLiteral("-o"), options.join(QLatin1Char(','))})
            != 0) {
            fail(QStringLiteral("sshfs could not mount the share: ") + m_output);
            return QString();
        }
        m_mounts.prepend(point);
        return point;
    }

    QString problem() const { return m_problem; }

    static QString tool(const char *name)
    {
        return QStandardPaths::findExecutable(QLatin1String(name),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/sbin"), QStringLiteral("/bin")});
    }

private:
    bool fail(const QString &problem)
    {
        m_problem = problem;
        return false;
    }

    int run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool(program.toLatin1().constData()), arguments);
        const bool ended = process.waitForFinished(60000);
        m_output = QString::fromLocal8Bit(process.readAll());
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    static QString userName()
    {
        const passwd *entry = getpwuid(geteuid());
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
    }

    bool makeKeys()
    {
        for (const char *key : {"host", "user"}) {
            if (run(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                                   QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                                                   m_scratch.filePath(QLatin1String(key))})
                != 0)
                return fail(QStringLiteral("ssh-keygen failed: ") + m_output);
        }
        return QFile::copy(m_scratch.filePath(QStringLiteral("user.pub")), m_scratch.filePath(QStringLiteral("keys")))
               || fail(QStringLiteral("no authorized keys file"));
    }

    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    // A port the system hands out now; the server takes it a moment later.
    static int freePort()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        const bool bound = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), length) == 0
                           && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0;
        if (probe >= 0)
            ::close(probe);
        return bound ? ntohs(address.sin_port) : 0;
    }

    static bool answers(int port)
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port);
        const bool connected =
            probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        return connected;
    }

    // sshd in the foreground, a child of the test that goes with it, answering on the port.
    void startServer(int port)
    {
        m_port = port;
        const QString config = m_scratch.filePath(QStringLiteral("sshd_config"));
        QFile file(config);
        if (port == 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(QStringLiteral("ListenAddress 127.0.0.1\nPort %1\nHostKey %2\nPidFile %3\n"
                                  "AuthorizedKeysFile %4\nStrictModes no\nPasswordAuthentication no\n"
                                  "KbdInteractiveAuthentication no\nUsePAM no\nPermitRootLogin prohibit-password\n"
                                  "Subsystem sftp internal-sftp\n")
                       .arg(port)
                       .arg(m_scratch.filePath(QStringLiteral("host")), m_scratch.filePath(QStringLiteral("sshd.pid")),
                            m_scratch.filePath(QStringLiteral("keys")))
                       .toLocal8Bit());
        file.close();
        QDir().mkpath(QStringLiteral("/run/sshd"));
        m_server.setStandardErrorFile(m_scratch.filePath(QStringLiteral("sshd.log")));
        m_server.start(tool("setpriv"), {QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), tool("sshd"),
                                         QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
        QElapsedTimer waited;
        waited.start();
        while (m_server.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
            if (answers(port))
                return;
            m_server.waitForFinished(100);
        }
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    QTemporaryDir m_scratch;
    QProcess m_server;
    QStringList m_mounts;
    int m_port = 0;
    QString m_output;
    QString m_problem;
};
