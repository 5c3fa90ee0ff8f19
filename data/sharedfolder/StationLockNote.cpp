/*
 * Writes a holder's note as "key=value" lines and reads one back. It judges the process a note
 * names through ProcessIdentity, and turns one note or many into a Busy verdict. Times are written
 * by hand in ISO form in UTC, and parsed back with Qt's ISO date reader.
 */
#include "StationLockNote.h"

#include "ProcessIdentity.h"

#include <QList>

#include <algorithm>

namespace {

const QByteArray kHost = QByteArrayLiteral("host");
const QByteArray kBoot = QByteArrayLiteral("boot");
const QByteArray kPid = QByteArrayLiteral("pid");
const QByteArray kStart = QByteArrayLiteral("start");
const QByteArray kTaken = QByteArrayLiteral("taken");
const QByteArray kRefreshes = QByteArrayLiteral("refreshes");

// The process the note names, to be judged by the one rule.
ProcessIdentity identityOf(const StationLockNote &note)
{
    // The host goes back to UTF-8, the form ProcessIdentity keeps it in.
    return ProcessIdentity{note.host.toUtf8(), note.boot, note.pid, note.start};
}

// Digits of value, width of them, zero-padded, at text.
char *putDigits(char *text, int value, int width)
{
    // Fills from the right, one digit per division by ten: 7 at width 2 gives "07". Digits beyond
    // the width are dropped, so callers keep the value within it.
    for (int at = width - 1; at >= 0; --at, value /= 10)
        text[at] = char('0' + value % 10);
    return text + width;
}

// Qt's ISO form of the time in UTC ("2026-12-13T06:00:00Z"), written by hand:
// QDateTime::toString goes through the locale and the C library's time
// functions through its time-zone lock, and a search takes a lock for every
// file it reads.
QByteArray isoUtc(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate day = utc.date();
    const QTime clock = utc.time();
    // An invalid time, or a year that is not four digits, gives empty bytes, which fromBytes reads
    // back as an invalid time.
    if (!time.isValid() || day.year() < 1 || day.year() > 9999)
        return QByteArray();
    // Exactly fits "YYYY-MM-DDTHH:MM:SSZ": 4+1+2+1+2+1+2+1+2+1+2+1 = 20 bytes.
    char text[20];
    char *at = putDigits(text, day.year(), 4);
    *at++ = '-';
    at = putDigits(at, day.month(), 2);
    *at++ = '-';
    at = putDigits(at, day.day(), 2);
    *at++ = 'T';
    at = putDigits(at, clock.hour(), 2);
    *at++ = ':';
    at = putDigits(at, clock.minute(), 2);
    *at++ = ':';
    at = putDigits(at, clock.second(), 2);
    *at++ = 'Z';
    return QByteArray(text, int(at - text));
}

}  // namespace

StationLockNote StationLockNote::ofThisProcess()
{
    const ProcessIdentity &process = ProcessIdentity::thisProcess();
    StationLockNote note;
    note.host = QString::fromUtf8(process.host);
    note.boot = process.boot;
    note.pid = process.pid;
    note.start = process.start;
    note.taken = QDateTime::currentDateTimeUtc();
    return note;
}

QByteArray StationLockNote::toBytes() const
{
    QByteArray bytes;
    // A UTF-16 unit of the host takes at most three bytes in UTF-8; the rest are short fixed
    // lines.
    bytes.reserve(160 + host.size() * 3);
    const auto line = [&bytes](const QByteArray &key, const QByteArray &value) {
        bytes.append(key).append('=').append(value).append('\n');
    };
    line(kHost, host.toUtf8());
    line(kBoot, boot);
    line(kPid, QByteArray::number(pid));
    line(kStart, QByteArray::number(start));
    line(kTaken, isoUtc(taken));
    line(kRefreshes, QByteArray::number(refreshes));
    return bytes;
}

StationLockNote StationLockNote::fromBytes(const QByteArray &bytes)
{
    StationLockNote note;
    for (const QByteArray &line : bytes.split('\n')) {
        const int equals = line.indexOf('=');
        // A line without '=' is skipped, as is the empty line after the last '\n'. Unknown keys
        // are ignored, and a repeated key keeps its last value.
        const QByteArray key = line.left(equals), value = line.mid(equals + 1);
        if (equals < 0)
            continue;
        if (key == kHost)
            note.host = QString::fromUtf8(value);
        else if (key == kBoot)
            note.boot = value;
        else if (key == kPid)
            note.pid = value.toLongLong();
        else if (key == kStart)
            note.start = value.toULongLong();
        else if (key == kTaken)
            note.taken = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        else if (key == kRefreshes)
            note.refreshes = value.toULongLong();
    }
    return note;
}

bool StationLockNote::isThisHost() const
{
    return identityOf(*this).isThisMachine();
}

bool StationLockNote::isThisProcess() const
{
    return identityOf(*this).isThisProcess();
}

bool StationLockNote::isDeadHere() const
{
    return identityOf(*this).hasEnded();
}

bool StationLockNote::isAliveHere() const
{
    return identityOf(*this).isAliveHere();
}

StationLockVerdict StationLockNote::holding() const
{
    StationLockVerdict busy{StationLockVerdict::Kind::Busy};
    busy.host = host;
    busy.since = taken;
    // Another station only when a host is named and it is not this machine by host and boot.
    busy.otherHost = !host.isEmpty() && !isThisHost();
    if (busy.otherHost)
        busy.otherHosts << host;
    // Process id, program name and stopped state are known only for a process running here.
    if (isAliveHere()) {
        busy.pid = pid;
        busy.program = QString::fromLocal8Bit(ProcessIdentity::nameOf(pid));
        busy.stopped = ProcessIdentity::isStopped(pid);
    }
    return busy;
}

StationLockVerdict StationLockNote::holding(const QList<StationLockNote> &notes)
{
    // No notes: Busy with no holder named.
    if (notes.isEmpty())
        return StationLockVerdict{StationLockVerdict::Kind::Busy};
    // A valid time is earlier than an invalid one, and invalid times never come first. min_element
    // keeps the first of equals, so with no valid time the first note wins.
    const auto earlier = [](const StationLockNote &a, const StationLockNote &b) {
        return a.taken.isValid() && (!b.taken.isValid() || a.taken < b.taken);
    };
    const auto first = std::min_element(notes.cbegin(), notes.cend(), earlier);
    StationLockVerdict busy = first->holding();
    for (const StationLockNote &note : notes) {
        // Adds each named host of another machine once; the first holder's host may already be
        // there.
        if (!note.host.isEmpty() && !busy.otherHosts.contains(note.host) && !note.isThisHost())
            busy.otherHosts << note.host;
    }
    return busy;
}
