#include "ProcessIdentity.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace {

// 64 random bits: enough to tell boots apart, short enough for names.
constexpr int kBootDigits = 16;

QByteArray hostBytes()
{
    // Room for the longest name and its end.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name) != 0)
        return QByteArray();
    return QByteArray(name);
}

// New at every boot of every machine, cloned ones too (/etc/machine-id is
// cloned with the image).
QByteArray bootBytes()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray digits = file.read(64).trimmed().replace('-', QByteArray()).toLower();
    digits.truncate(kBootDigits);
    const bool hex = std::all_of(digits.cbegin(), digits.cend(), [](char c) { return std::isxdigit(uchar(c)); });
    return digits.size() == kBootDigits && hex ? digits : QByteArray();
}

// The 22nd field of /proc/<pid>/stat; the name in the second may hold spaces
// and parentheses, so the fields are counted from its last ')'.
quint64 startField(const QByteArray &stat)
{
    const int end = stat.lastIndexOf(')');
    if (end < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    constexpr int kStartAfterName = 22 - 3;
    return fields.size() > kStartAfterName ? fields.at(kStartAfterName).toULongLong() : 0;
}

// The stat line of a process; empty when it cannot be read.
QByteArray statOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) ? stat.read(4096) : QByteArray();
}

// Whether a process has the id: one that cannot be signalled is there too.
bool isInUse(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

const ProcessIdentity &ProcessIdentity::thisProcess()
{
    // Each thread its own, so none waits on a lock and a forked child's
    // one thread can read its own.
    thread_local ProcessIdentity process;
    const qint64 pid = ::getpid();
    if (process.pid != pid)
        process = ProcessIdentity{hostBytes(), bootBytes(), pid, startOf(pid)};
    return process;
}

bool ProcessIdentity::isThisMachine() const
{
    const ProcessIdentity &here = thisProcess();
    return !here.host.isEmpty() && !here.boot.isEmpty() && host == here.host && boot == here.boot;
}

bool ProcessIdentity::isThisProcess() const
{
    const ProcessIdentity &here = thisProcess();
    return host == here.host && boot == here.boot && pid == here.pid && start == here.start;
}

bool ProcessIdentity::namesProcessHere() const
{
    return isThisMachine() && pid > 0 && pid <= std::numeric_limits<pid_t>::max();
}

bool ProcessIdentity::hasEnded() const
{
    if (!namesProcessHere())
        return false;
    if (!isInUse(pid))
        return true;
    // Unknown starts never tell: an unreadable /proc leaves the process alive.
    const quint64 now = startOf(pid);
    return start != 0 && now != 0 && now != start;
}

bool ProcessIdentity::isAliveHere() const
{
    return namesProcessHere() && !hasEnded();
}

quint64 ProcessIdentity::startOf(qint64 pid)
{
    return startField(statOf(pid));
}

QByteArray ProcessIdentity::nameOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.read(64).trimmed() : QByteArray();
}

bool ProcessIdentity::isStopped(qint64 pid)
{
    // The state follows the name: "T" stopped by a signal, "t" by a tracer.
    const QByteArray stat = statOf(pid);
    const int end = stat.lastIndexOf(')');
    const char state = end >= 0 && end + 2 < stat.size() ? stat.at(end + 2) : 0;
    return state == 'T' || state == 't';
}
