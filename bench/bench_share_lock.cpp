// What the lock every station sees costs a save through a network share: a
// moved mark's save and a subject's reading, on a local folder and through an
// sshfs mount of a share of the bench's own (caches off, as the stations'
// test mounts it), each with the program's default file layer (the lock) and
// with SQLite's own "unix" layer made the default again (no lock). Rounds
// interleaved; medians. Needs root and /dev/fuse for the share.
#include "BenchExamination.h"
#include "bench/BenchFloor.h"
#include "data/sharedfolder/StationLockVfs.h"
#include "tests/support/SshShare.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr int kRounds = 41;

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

// Medians in ms of a mark's save and a subject's reading, with and without the lock.
void measure(const QString &folder, const char *where, QTextStream &out)
{
    BenchTestShape shape;
    shape.ticks = 3 * 60 * 20;
    shape.presentations = 3;
    Inspection made(folder + QStringLiteral("/subject.qmz"));
    for (int n = 0; n < 8; ++n) {
        Inspection::_Test test = recordedTest(n, shape);
        if (made.saveTestStruct(&test, false) != StoreResult::Ok || made.saveRecording(&test) != StoreResult::Ok)
            qFatal("the subject file was not written");
    }
    Inspection review;
    if (review.load(made.path) != StoreResult::Ok || review.loadMarks() != StoreResult::Ok)
        qFatal("the subject was not read");
    Inspection::_Test &test = review.tests[review.tests.size() / 2];
    if (review.loadRecording(&test) != StoreResult::Ok || review.saveRecordingHeader(&test) != StoreResult::Ok)
        qFatal("the subject was not read");
    QVector<double> saves[2], reads[2];
    for (int round = 0; round < kRounds; ++round) {
        for (int locked = 0; locked < 2; ++locked) {
            useLayer(locked ? StationLockVfs::kName : BenchFloor::kVfs);
            test.labels[round % test.labels.size()].TickAEnd += 1;
            saves[locked].append(timed([&] { return review.saveRecordingHeader(&test); }));
            Inspection reader;
            reads[locked].append(timed([&] { return reader.load(review.path); }));
        }
    }
    useLayer(StationLockVfs::kName);
    for (int locked = 1; locked >= 0; --locked) {
        out << QStringLiteral("%1, %2: mark save %3 ms, subject read %4 ms\n")
                   .arg(QLatin1String(where), locked ? QStringLiteral("lock   ") : QStringLiteral("no lock"))
                   .arg(BenchFloor::median(saves[locked]), 0, 'f', 2)
                   .arg(BenchFloor::median(reads[locked]), 0, 'f', 2);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir local;
    measure(local.path(), "local folder", out);
    const QString missing = SshShare::missing();
    if (!missing.isEmpty()) {
        out << "no share: " << missing << "\n";
        return 0;
    }
    SshShare share;
    const QString mount = share.start() ? share.mount(QStringLiteral("station")) : QString();
    if (mount.isEmpty())
        qFatal("no share: %s", qPrintable(share.problem()));
    measure(mount, "sshfs share ", out);
    out << "medians of " << kRounds << " rounds, interleaved\n";
    return 0;
}
