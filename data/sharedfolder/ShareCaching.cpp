#include "ShareCaching.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QLoggingCategory>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStationLock)

namespace {

const QByteArray kSshfs = QByteArrayLiteral("fuse.sshfs");

// mountinfo writes a space, tab, line break or backslash as "\040" and the like.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray plain;
    for (int at = 0; at < field.size(); ++at) {
        const bool escape = field.at(at) == '\\' && at + 3 < field.size();
        plain += escape ? char(field.mid(at + 1, 3).toInt(nullptr, 8)) : field.at(at);
        at += escape ? 3 : 0;
    }
    return plain;
}

struct Mount {
    QByteArray point;
    QByteArray type;
    QByteArray source;
};

// The mount the folder lies on: of those whose point starts its path, the
// longest, and of equal ones the last made.
Mount mountOf(const QByteArray &folder)
{
    Mount found;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return found;
    // <id> <parent> <device> <root> <point> <options> [<tags>...] - <type> <source> <options>
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int dash = fields.indexOf("-");
        if (dash < 6 || dash + 1 >= fields.size())
            continue;
        const QByteArray point = unescaped(fields.at(4));
        const bool within = point == "/" || folder == point || folder.startsWith(point + '/');
        if (within && point.size() >= found.point.size())
            found = Mount{point, fields.at(dash + 1), unescaped(fields.value(dash + 2))};
    }
    return found;
}

// The options of one "-o" value, split at commas no backslash escapes.
QList<QByteArray> optionsIn(const QByteArray &value)
{
    QList<QByteArray> options{QByteArray()};
    for (int at = 0; at < value.size(); ++at) {
        if (value.at(at) == ',') {
            options << QByteArray();
            continue;
        }
        if (value.at(at) == '\\' && at + 1 < value.size())
            ++at;
        options.last() += value.at(at);
    }
    return options;
}

// An sshfs command line: its options in order, its source and its mount
// point as given.
struct SshfsCommand {
    QList<QByteArray> options;
    QByteArray source;
    QByteArray point;
};

SshfsCommand sshfsCommand(const QList<QByteArray> &words)
{
    SshfsCommand command;
    QList<QByteArray> places;
    for (int at = 1; at < words.size(); ++at) {
        const QByteArray &word = words.at(at);
        // These take the next word as their value.
        if (word == "-o" || word == "-p" || word == "-F") {
            if (word == "-o")
                command.options += optionsIn(words.value(at + 1));
            ++at;
        } else if (word.startsWith("-o")) {
            command.options += optionsIn(word.mid(2));
        } else if (!word.startsWith('-')) {
            places << word;
        }
    }
    command.source = places.value(0);
    command.point = places.value(1);
    return command;
}

// No pages kept, nor names, sizes or times: the last word on each counts.
bool keepsNothingOld(const QList<QByteArray> &options)
{
    bool pagesKept = true, namesKept = true;
    for (const QByteArray &option : options) {
        if (option == "direct_io")
            pagesKept = false;
        else if (option == "dir_cache=no" || option == "cache=no")
            namesKept = false;
        else if (option == "dir_cache=yes" || option == "cache=yes")
            namesKept = true;
    }
    return !pagesKept && !namesKept;
}

// An absolute path as the kernel shows it, each link on its way resolved.
// The mount's own point is never looked at: a mount that hangs would hang
// the look.
QByteArray resolved(QByteArray path, const QByteArray &point)
{
    constexpr int kMostLinks = 40;
    for (int links = 0; links < kMostLinks; ++links) {
        path = QFile::encodeName(QDir::cleanPath(QFile::decodeName(path)));
        const int slash = path.lastIndexOf('/');
        char folder[PATH_MAX];
        if (slash > 0 && ::realpath(path.left(slash).constData(), folder))
            path = QByteArray(folder) + path.mid(slash);
        char target[PATH_MAX];
        const ssize_t size = path == point ? -1 : ::readlink(path.constData(), target, sizeof target);
        if (size <= 0 || size >= ssize_t(sizeof target))
            return path;
        const QByteArray to(target, int(size));
        path = to.startsWith('/') ? to : path.left(path.lastIndexOf('/') + 1) + to;
    }
    return path;
}

// Whether the sshfs process pid, started so, serves the mount. sshfs leaves
// its folder for / once mounted: a point it was given relative is matched by
// the mount's source and the end of its point.
bool serves(const SshfsCommand &command, const QByteArray &pid, const Mount &mount)
{
    if (command.point.isEmpty())
        return false;
    if (command.point.startsWith('/'))
        return resolved(command.point, mount.point) == mount.point;
    const QByteArray folder =
        QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(QString::fromLatin1(pid))));
    const QByteArray tail = QFile::encodeName(QDir::cleanPath(QFile::decodeName(command.point)));
    return resolved(folder + '/' + command.point, mount.point) == mount.point
           || (command.source == mount.source && mount.point.endsWith('/' + tail));
}

// The programs an sshfs mount runs as: sshfs, or its link that mount(8)
// starts for fstab, systemd, autofs and "mount -t fuse.sshfs".
bool isSshfs(const QByteArray &program)
{
    return program == "sshfs" || program == "mount.fuse.sshfs";
}

// Whether an sshfs process serving the mount was seen, and whether each
// such keeps nothing old.
void judgeServers(const Mount &mount, bool &seen, bool &safe)
{
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return;
    while (const dirent *entry = ::readdir(processes)) {
        const QByteArray pid(entry->d_name);
        if (pid.isEmpty() || !std::isdigit(uchar(pid.at(0))))
            continue;
        QFile line(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid)));
        if (!line.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = line.readAll().split('\0');
        if (!isSshfs(words.first().mid(words.first().lastIndexOf('/') + 1)))
            continue;
        const SshfsCommand command = sshfsCommand(words);
        if (!serves(command, pid, mount))
            continue;
        seen = true;
        safe = safe && keepsNothingOld(command.options);
    }
    ::closedir(processes);
}

// The refusal files on the sshfs mount get, or None.
StationLockVerdict judgeSshfs(const Mount &mount)
{
    bool seen = false, safe = true;
    judgeServers(mount, seen, safe);
    if (seen && safe)
        return StationLockVerdict();
    qCWarning(lcStationLock) << "files are not changed on an sshfs mount" << (seen ? "that keeps" : "that may keep")
                             << "what it read before:" << mount.point;
    return StationLockVerdict::refusedAt(mount.point, seen ? StationLockVerdict::Place::CachingShare
                                                          : StationLockVerdict::Place::UnreadShare);
}

// Local disks and sticks served in user space come from a block device; of
// the other file systems in user space, only sshfs is known to keep nothing
// old when told so. Others keep copies of their own of files and listings.
StationLockVerdict judge(const Mount &mount)
{
    if (mount.type == kSshfs)
        return judgeSshfs(mount);
    if (!mount.type.startsWith("fuse") || mount.type == "fuseblk")
        return StationLockVerdict();
    qCWarning(lcStationLock) << "files are only read on a mount of" << mount.type << "at" << mount.point;
    StationLockVerdict refused = StationLockVerdict::refusedAt(mount.point, StationLockVerdict::Place::UserSpaceShare);
    // davfs2 and others that name no kind of their own are told by their source.
    refused.mountKind = mount.type == "fuse" ? mount.type + " (" + mount.source + ')' : mount.type;
    return refused;
}

}  // namespace

// Each mount is judged once under a version of the mount table: a search
// reads many folders of one share.
StationLockVerdict ShareCaching::refusalOf(const QByteArray &folder)
{
    static std::mutex mutex;
    static quint64 judgedUnder = 0;
    static std::map<QByteArray, StationLockVerdict> judged;
    const quint64 version = mountTableVersion();
    const Mount mount = mountOf(folder);
    if (mount.point.isEmpty())
        return StationLockVerdict();
    const std::lock_guard<std::mutex> guard(mutex);
    if (judgedUnder != version) {
        judged.clear();
        judgedUnder = version;
    }
    auto found = judged.find(mount.point);
    if (found == judged.end())
        found = judged.emplace(mount.point, judge(mount)).first;
    return found->second;
}

quint64 ShareCaching::mountTableVersion()
{
    static const int table = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    static std::atomic<quint64> version{0};
    pollfd changed{table, POLLPRI, 0};
    if (table >= 0 && ::poll(&changed, 1, 0) > 0 && (changed.revents & (POLLPRI | POLLERR)))
        ++version;
    return version;
}
