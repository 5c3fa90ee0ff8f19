// What the lock every station sees costs a save through a network share: a
// moved mark's save and a subject's reading, on a local folder and through
// sshfs mounts of a share of the bench's own (caches off, as the stations'
// test mounts it), reached directly and through a relay that holds every
// chunk for 20, 100 and 300 ms each way; each with the program's default file
// layer (the lock) and with SQLite's own "unix" layer made the default again
// (no lock). Rounds interleaved; medians; the lock's part of each in round
// trips. Needs root and /dev/fuse for the share.
#include "BenchExamination.h"
#include "bench/BenchFloor.h"
#include "data/sharedfolder/StationLockVfs.h"
#include "tests/support/DelayRelay.h"
#include "tests/support/SshShare.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// This program started as the relay of a mount (DelayRelay).
const char kRelayFlag[] = "--as-relay";

// Fewer rounds far away: a save there takes a hundred round trips.
struct Distance {
    int delayMs;  // one way; -1: a local folder, 0: the share reached directly
    int rounds;
};
constexpr Distance kDistances[] = {{-1, 41}, {0, 41}, {20, 9}, {100, 3}, {300, 1}};

void useLayer(const char *name)
{
    if (sqlite3_vfs_register(sqlite3_vfs_find(name), 1) != SQLITE_OK)
        qFatal("the file layer %s is not there", name);
}

template<typename Job>
double timed(Job job)
{
    QElapsedTimer timer;
    timer.start();
    if (job() != StoreResult::Ok)
        qFatal("a save or read was refused");
    return timer.nsecsElapsed() / 1e6;
}

QString place(const Distance &distance)
{
    if (distance.delayMs < 0)
        return QStringLiteral("local folder     ");
    return QStringLiteral("sshfs share %1 ms").arg(distance.delayMs, 3);
}

// The lock's part of a median: ms, and round trips where the share is far.
QString lockPart(double locked, double unlocked, int delayMs)
{
    const QString part = QStringLiteral("%1 ms (%2 %)").arg(locked - unlocked, 0, 'f', 2).arg(
        locked > 0 ? 100 * (locked - unlocked) / locked : 0, 0, 'f', 0);
    return delayMs > 0 ? part + QStringLiteral(", %1 round trips").arg((locked - unlocked) / (2 * delayMs), 0, 'f', 1)
                       : part;
}

// Medians in ms of a mark's save and a subject's reading, with and without
// the lock, of a subject made in the folder as the share's server holds it
// and read in it as a station sees it.
void measure(const QString &served, const QString &folder, const Distance &distance, QTextStream &out)
{
    BenchTestShape shape;
    shape.ticks = 3 * 60 * 20;
    shape.presentations = 3;
    Inspection made(served + QStringLiteral("/subject.qmz"));
    for (int n = 0; n < 8; ++n) {
        Inspection::_Test test = recordedTest(n, shape);
        if (made.saveTestStruct(&test, false) != StoreResult::Ok || made.saveRecording(&test) != StoreResult::Ok)
            qFatal("the subject file was not written");
    }
    Inspection review;
    if (review.load(folder + QStringLiteral("/subject.qmz")) != StoreResult::Ok || review.loadMarks() != StoreResult::Ok)
        qFatal("the subject was not read");
    Inspection::_Test &test = review.tests[review.tests.size() / 2];
    if (review.loadRecording(&test) != StoreResult::Ok || review.saveRecordingHeader(&test) != StoreResult::Ok)
        qFatal("the subject was not read");
    QVector<double> saves[2], reads[2];
    for (int round = 0; round < distance.rounds; ++round) {
        for (int locked = 0; locked < 2; ++locked) {
            useLayer(locked ? StationLockVfs::kName : BenchFloor::kVfs);
            test.labels[round % test.labels.size()].TickAEnd += 1;
            saves[locked].append(timed([&] { return review.saveRecordingHeader(&test); }));
            Inspection reader;
            reads[locked].append(timed([&] { return reader.load(review.path); }));
        }
    }
    useLayer(StationLockVfs::kName);
    const double save[2] = {BenchFloor::median(saves[0]), BenchFloor::median(saves[1])};
    const double read[2] = {BenchFloor::median(reads[0]), BenchFloor::median(reads[1])};
    for (int locked = 1; locked >= 0; --locked) {
        out << QStringLiteral("%1, %2: mark save %3 ms, subject read %4 ms\n")
                   .arg(place(distance), locked ? QStringLiteral("lock   ") : QStringLiteral("no lock"))
                   .arg(save[locked], 0, 'f', 2)
                   .arg(read[locked], 0, 'f', 2);
    }
    out << QStringLiteral("%1, the lock's part: of a save %2, of a read %3; medians of %4 rounds\n")
               .arg(place(distance), lockPart(save[1], save[0], distance.delayMs),
                    lockPart(read[1], read[0], distance.delayMs))
               .arg(distance.rounds);
    out.flush();
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kRelayFlag) == 0)
        return DelayRelay::run(app.arguments().mid(2)) ? 0 : 1;
    QTextStream out(stdout);
    QTemporaryDir local;
    measure(local.path(), local.path(), kDistances[0], out);
    const QString missing = SshShare::missing();
    if (!missing.isEmpty()) {
        out << "no share: " << missing << "\n";
        return 0;
    }
    SshShare share;
    if (!share.start())
        qFatal("no share: %s", qPrintable(share.problem()));
    for (const Distance &distance : kDistances) {
        if (distance.delayMs < 0)
            continue;
        const QString name = QStringLiteral("station-%1").arg(distance.delayMs);
        const QString mount = share.mount(name, distance.delayMs > 0
                                                    ? DelayRelay::command(QLatin1String(kRelayFlag), distance.delayMs)
                                                    : QString());
        if (mount.isEmpty())
            qFatal("no share: %s", qPrintable(share.problem()));
        const QString served = QDir(share.folder()).filePath(name);
        QDir().mkpath(served);
        measure(served, QDir(mount).filePath(name), distance, out);
    }
    return 0;
}
