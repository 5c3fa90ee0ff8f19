#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// A network share of the test's own: an sshd on 127.0.0.1 serving a folder
// that sshfs mounts as often as asked, every cache off unless asked, so no
// POSIX lock or flock of one mount is seen by another. Taken down when the
// object goes.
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
        for (const char *program : {"sshd", "sshfs", "ssh-keygen", "fusermount", "unshare", "hostname", "setpriv"})
            if (tool(program).isEmpty())
                return QString::fromLatin1(program) + " is not installed (tools/install-deps.sh installs it)";
        return QString();
    }

    static QString tool(const char *name)
    {
        return QStandardPaths::findExecutable(QLatin1String(name), {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    }

    SshShare() { QDir().mkpath(folder()); }
    ~SshShare()
    {
        for (const QString &mount : m_mounts) {
            if (run("fusermount", {"-u", mount}) != 0)
                run("fusermount", {"-uz", mount});
        }
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }

    // The shared folder as the server holds it: the files themselves.
    QString folder() const { return path("share"); }
    QString problem() const { return m_problem; }

    // Starts sshd in the foreground, a child of the test that goes with it;
    // false, with problem() saying why, when it does not answer.
    bool start()
    {
        for (const char *key : {"host", "user"}) {
            if (run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", path(key)}) != 0)
                return fail("ssh-keygen failed: " + m_output);
        }
        QDir().mkpath(QStringLiteral("/run/sshd"));
        QFile config(path("sshd_config"));
        // The port is free when asked for, not when sshd takes it: a few tries.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = onLoopback(0);
            if (m_port == 0 || !config.open(QIODevice::WriteOnly | QIODevice::Truncate))
                continue;
            config.write(QStringLiteral("ListenAddress 127.0.0.1\nPort %1\nHostKey %2\nPidFile %3\n"
                                        "AuthorizedKeysFile %4\nStrictModes no\nPasswordAuthentication no\n"
                                        "KbdInteractiveAuthentication no\nUsePAM no\n"
                                        "PermitRootLogin prohibit-password\nSubsystem sftp internal-sftp\n")
                             .arg(m_port)
                             .arg(path("host"), path("sshd.pid"), path("user.pub"))
                             .toLocal8Bit());
            config.close();
            m_server.setStandardErrorFile(path("sshd.log"));
            m_server.start(tool("setpriv"), {"--pdeathsig", "KILL", tool("sshd"), "-D", "-e", "-f", config.fileName()});
            QElapsedTimer waited;
            waited.start();
            while (m_server.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
                if (onLoopback(m_port))
                    return true;
                m_server.waitForFinished(100);
            }
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        return fail("sshd does not answer");
    }

    // Mounts the share once more under a folder of that name, reached
    // through the proxy command when given (DelayRelay); its path, or empty
    // with problem() saying why. Cache::Defaults: sshfs's own caching, which
    // keeps attributes, names and pages for seconds, instead of none.
    enum class Cache { Off, Defaults };
    // More sshfs options, as "reconnect", when given.
    QString mount(const QString &name, const QString &proxy = QString(), Cache cache = Cache::Off,
                  const QString &more = QString())
    {
        const QString point = path(name);
        QDir().mkpath(point);
        const QString options = sshfsOptions(point, cache) + (more.isEmpty() ? QString() : "," + more);
        QStringList arguments{"-F", "/dev/null", remote(), point, "-o", options};
        if (!proxy.isEmpty())
            arguments << "-o" << "ProxyCommand=" + proxy;
        return mounted(run("sshfs", arguments), point, point);
    }

    // The other roads users take to a share: sshfs started by mount(8), as
    // fstab, systemd and autofs start it; sshfs given its point relative to
    // its folder, or through a link; rclone, which keeps copies of its own of
    // the files it writes (RcloneWrites), or of all it reads too (RcloneFull).
    enum class Road { MountCommand, RelativePoint, LinkedPoint, RcloneWrites, RcloneFull };
    static QString missing(Road road)
    {
        const char *program = road == Road::MountCommand                            ? "mount.fuse.sshfs"
                              : road == Road::RcloneWrites || road == Road::RcloneFull ? "rclone"
                                                                                     : "sshfs";
        return tool(program).isEmpty()
                   ? QString::fromLatin1(program) + " is not installed (tools/install-deps.sh installs it)"
                   : QString();
    }

    // Mounts the share by that road under a folder of that name; the path
    // its files are reached by (through the link for LinkedPoint), or empty
    // with problem() saying why.
    QString mountBy(const QString &name, Road road, Cache cache = Cache::Off)
    {
        const QString point = path(name);
        QDir().mkpath(point);
        const QString options = sshfsOptions(point, cache);
        switch (road) {
        case Road::MountCommand:
            return mounted(run("mount", {"-t", "fuse.sshfs", remote(), point, "-o", options}), point, point);
        case Road::RelativePoint:
            return mounted(run("sshfs", {"-F", "/dev/null", remote(), name, "-o", options}, m_scratch.path()),
                           point, point);
        case Road::LinkedPoint: {
            const QString link = path(name + "-link");
            return mounted(QFile::link(point, link) ? run("sshfs", {"-F", "/dev/null", remote(), link, "-o", options})
                                                    : -1,
                           point, link);
        }
        case Road::RcloneWrites:
        case Road::RcloneFull:
            break;
        }
        const QStringList arguments{"mount", ":sftp:" + folder(), point, "--sftp-host", "127.0.0.1", "--sftp-port",
                                    QString::number(m_port), "--sftp-user", userName(), "--sftp-key-file",
                                    path("user"), "--vfs-cache-mode", road == Road::RcloneFull ? "full" : "writes",
                                    "--cache-dir", path(name + "-cache"), "--config", "/dev/null", "--daemon"};
        if (run("rclone", arguments) != 0)
            return mounted(-1, point, point);
        // The daemon may answer before its mount is made.
        for (int tries = 0; tries < 300 && !isMountPoint(point); ++tries)
            QThread::msleep(100);
        return mounted(isMountPoint(point) ? 0 : -1, point, point);
    }

    // The ssh process that carries a mount's traffic, or 0: stopped, the
    // mount stands as a share whose network went still.
    static qint64 transportOf(const QString &point)
    {
        return processWith("ssh", "-oHostKeyAlias=" + QFile::encodeName(point));
    }

    // Kills the sshfs process serving the mount at point, as a crash would;
    // true once the mount answers ENOTCONN, as it does until it is unmounted.
    bool killMount(const QString &point)
    {
        const QByteArray wanted = QFile::encodeName(point);
        const qint64 pid = processWith("sshfs", wanted);
        if (pid == 0 || ::kill(pid_t(pid), SIGKILL) != 0)
            return fail("no sshfs to kill serves " + point);
        struct stat status;
        for (int tries = 0; ::stat(wanted.constData(), &status) == 0 || errno != ENOTCONN; ++tries) {
            if (tries == 2000)
                return fail("the mount still answers after its sshfs was killed");
            QThread::msleep(10);
        }
        return true;
    }

    // Detaches the mount at point, dead or alive, as "fusermount -uz" does;
    // mount() mounts the share there again under the same name.
    bool unmount(const QString &point)
    {
        if (run("fusermount", {"-uz", point}) != 0)
            return fail("fusermount could not unmount: " + m_output);
        m_mounts.removeAll(point);
        return true;
    }

    // The process of that program whose command line holds the argument, or 0.
    static qint64 processWith(const char *program, const QByteArray &argument)
    {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (entry.toLongLong() > 0 && command.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> words = command.readAll().split('\0');
                if (words.value(0).endsWith(program) && words.contains(argument))
                    return entry.toLongLong();
            }
        }
        return 0;
    }

private:
    QString path(const QString &name) const { return m_scratch.filePath(name); }

    static QString userName()
    {
        const passwd *user = getpwuid(geteuid());
        return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("root");
    }

    QString remote() const { return QStringLiteral("%1@127.0.0.1:%2").arg(userName(), folder()); }

    // The mount point as the host key's alias, which no check reads here,
    // tells the mount's ssh from the others' (transportOf).
    QString sshfsOptions(const QString &point, Cache cache) const
    {
        return QStringLiteral("port=%1,IdentityFile=%2,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                              "BatchMode=yes,LogLevel=ERROR,HostKeyAlias=%3")
                   .arg(m_port)
                   .arg(path("user"), point)
               + (cache == Cache::Off
                      ? QStringLiteral(",direct_io,dir_cache=no,entry_timeout=0,attr_timeout=0,negative_timeout=0")
                      : QString());
    }

    // The path reached once the mount's program ended with result, the
    // mount kept to be undone; else empty, with problem() saying why.
    QString mounted(int result, const QString &point, const QString &reached)
    {
        if (result != 0) {
            fail("the share could not be mounted: " + m_output);
            return QString();
        }
        m_mounts.prepend(point);
        return reached;
    }

    static bool isMountPoint(const QString &point)
    {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        return table.open(QIODevice::ReadOnly) && table.readAll().contains(' ' + QFile::encodeName(point) + ' ');
    }

    bool fail(const QString &problem) { m_problem = problem; return false; }

    int run(const char *program, const QStringList &arguments, const QString &folder = QString())
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(folder);
        process.start(tool(program), arguments);
        const bool ended = process.waitForFinished(60000);
        m_output = QString::fromLocal8Bit(process.readAll());
        return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Port 0: a port the system hands out now, or 0. Else the port when
    // something answers on it, or 0.
    static int onLoopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const auto at = reinterpret_cast<sockaddr *>(&address);
        socklen_t length = sizeof address;
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool done = probe >= 0
                          && (port ? ::connect(probe, at, length) == 0
                                   : ::bind(probe, at, length) == 0 && ::getsockname(probe, at, &length) == 0);
        if (probe >= 0)
            ::close(probe);
        return done ? ntohs(address.sin_port) : 0;
    }

    QTemporaryDir m_scratch;
    QProcess m_server;
    QStringList m_mounts;
    int m_port = 0;
    QString m_output;
    QString m_problem;
};
