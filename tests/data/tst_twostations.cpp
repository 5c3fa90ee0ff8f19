// Two stations, processes of this program under host names of their own, save
// one subject through two sshfs mounts of the test's own sshd, so neither sees
// the other's POSIX locks or flocks.
#include "BallFixtures.h"
#include "StoreFixtures.h"
#include "data/LeftoverSweep.h"
#include "data/ReadRefusal.h"
#include "data/SaveRefusal.h"
#include "data/sharedfolder/StationLock.h"
#include "data/sharedfolder/WholeFile.h"
#include "tests/support/AnotherProgram.h"
#include "tests/support/SshShare.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

using namespace StoreFixtures;

namespace {

enum class Saving { Points, Questionnaire, RecordingEnd };

// What befalls station A while both save.
enum class Fault {
    None,
    KilledMidCommit,          // killed a while into a commit
    StoppedAfterJournalSync,  // stopped (SIGSTOP) right after a sync of its journal
    StoppedInDatabaseWrite,   // stopped before the second write of a commit to the database
    TransportStopped,         // waits after a sync of its journal while its mount's ssh is stopped
    LockFolderReadOnly,       // the lock's spread folder takes no file, the subject's folder does
};

bool stalls(Fault fault)
{
    return fault == Fault::StoppedAfterJournalSync || fault == Fault::StoppedInDatabaseWrite
           || fault == Fault::TransportStopped;
}

// What lies where a lock's place or a folder above it should be.
enum class Misplaced { Fifo, Folder, FileForLocks };

constexpr int kTicks = 200;
// A killed or stalled station's lock is taken over after this, not after the
// share's usual time away: the other goes on within the test's time.
constexpr std::chrono::seconds kStaleAfter(4);
// Long enough for 200 saves a station through the share on a busy machine.
constexpr int kStationMs = 240000;
// One load and one save through the share, far from it: past it the station hangs.
constexpr int kOneSaveMs = 60000;

const QString kRecorded = QStringLiteral("recorded");
// What a station whose hold ran out while it stood still is told of its save.
const QString kLockLost = QStringLiteral("блокировка файла потеряна");

Inspection::_Test *named(Inspection &inspection, const QString &name)
{
    const auto found = std::find_if(inspection.tests.begin(), inspection.tests.end(),
                                    [&name](const Inspection::_Test &test) { return test.name == name; });
    return found == inspection.tests.end() ? nullptr : &*found;
}

// Each station scores its own presentation and writes its own words, so the
// file tells whose save it holds.
int presentationOf(const QString &station) { return station == QLatin1String("A") ? 1 : 2; }
QString wordOf(const QString &station, int n) { return QStringLiteral(" %1%2.").arg(station).arg(n); }
QString takeOf(const QString &station, int n) { return QStringLiteral("take %1 %2").arg(station).arg(n); }

void tell(const QString &line) { std::cout << line.toStdString() << std::endl; }  // flushed: it may be killed next

// Killed a while into the commit-th commit: mid-save, at whatever step of
// the commit the delay meets.
int g_commitsToDeath = 0, g_deathDelayUs = 0;

int hookCommits(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, [](void *) {
        if (--g_commitsToDeath == 0)
            std::thread([] { ::usleep(useconds_t(g_deathDelayUs)); ::raise(SIGKILL); }).detach();
        return 0;
    }, nullptr);
    return SQLITE_OK;
}

// Stalled once at a step of a commit, counted in syncs of the journal: the
// files of the default layer keep its methods but for the journal's sync and
// the database's write, which count first.
Fault g_stall = Fault::None;
int g_syncsToStall = 0, g_writesSinceSync = 0;
sqlite3_vfs *g_below = nullptr;
const sqlite3_io_methods *g_journalBelow = nullptr, *g_databaseBelow = nullptr;
sqlite3_io_methods g_journalCounted, g_databaseCounted;

// Stopped; or, while the test stops the mount's transport, waiting for a line.
void stallHere()
{
    if (std::exchange(g_stall, Fault::None) == Fault::TransportStopped) {
        tell(QStringLiteral("synced"));
        std::string line;
        std::getline(std::cin, line);
    } else {
        tell(QStringLiteral("stopping"));
        ::raise(SIGSTOP);
    }
}

int countedSync(sqlite3_file *file, int flags)
{
    const int result = g_journalBelow->xSync(file, flags);
    g_writesSinceSync = 0;
    if (--g_syncsToStall == 0 && g_stall != Fault::StoppedInDatabaseWrite)
        stallHere();
    return result;
}

int countedWrite(sqlite3_file *file, const void *from, int bytes, sqlite3_int64 at)
{
    if (++g_writesSinceSync == 2 && g_syncsToStall <= 0 && g_stall == Fault::StoppedInDatabaseWrite)
        stallHere();
    return g_databaseBelow->xWrite(file, from, bytes, at);
}

int countingOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int result = g_below->xOpen(g_below, name, file, flags, outFlags);
    const bool journal = flags & SQLITE_OPEN_MAIN_JOURNAL;
    if (result != SQLITE_OK || !file->pMethods || !(journal || (flags & SQLITE_OPEN_MAIN_DB)))
        return result;
    const sqlite3_io_methods *&below = journal ? g_journalBelow : g_databaseBelow;
    sqlite3_io_methods &counted = journal ? g_journalCounted : g_databaseCounted;
    if (!below) {
        below = file->pMethods;
        counted = *below;
        if (journal)
            counted.xSync = countedSync;
        else
            counted.xWrite = countedWrite;
    }
    file->pMethods = &counted;
    return result;
}

// Registered as the default over the one that was.
void stallAt(Fault how, int sync)
{
    static sqlite3_vfs layer;
    g_below = sqlite3_vfs_find(nullptr);
    layer = *g_below;
    layer.pNext = nullptr;
    layer.zName = "stalling";
    layer.xOpen = countingOpen;
    g_stall = how;
    g_syncsToStall = sync;
    sqlite3_vfs_register(&layer, 1);
}

// Set when the test ends a station that saves until then (SIGTERM).
volatile std::sig_atomic_t g_ending = 0;

// "save" <kind> <station> <file> <saves, 0: until ended> <fault> <at: the
// commit it is killed in, or the sync of its journal it stalls at> <delay
// in µs>: the saves of one station.
bool stationSaves(const QStringList &words)
{
    const Fault fault = Fault(words.value(5).toInt());
    if (fault == Fault::KilledMidCommit) {
        g_commitsToDeath = words.value(6).toInt();
        g_deathDelayUs = words.value(7).toInt();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookCommits));
    } else if (stalls(fault)) {
        stallAt(fault, words.value(6).toInt());
    }
    std::signal(SIGTERM, [](int) { g_ending = 1; });
    const QString station = words.value(2), file = words.value(3);
    Inspection inspection;
    Inspection::_Person person;
    // Read as an editor holds it; the other station may hold the file a while.
    for (int attempt = 1;; ++attempt) {
        StoreResult loaded = inspection.loadSubject(file, person);
        if (loaded == StoreResult::Ok)
            loaded = inspection.loadRecording(named(inspection, kRecorded));
        if (loaded == StoreResult::Ok)
            break;
        if (loaded != StoreResult::Busy || attempt == 50) {
            tell(QStringLiteral("refused load 0 0 %1 %2")
                     .arg(int(loaded))
                     .arg(ReadRefusal::text(loaded, file, QStringLiteral("обследуемый")).simplified()));
            return false;
        }
        QThread::msleep(200);
    }
    // Told: "saved <what> <n> <ms>" or "refused <what> <n> <ms> <code> <the refusal's words>".
    const auto timed = [&](const char *what, int n, auto save) {
        QElapsedTimer clock;
        clock.start();
        const StoreResult result = save();
        QString told = QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(n).arg(clock.elapsed());
        if (result != StoreResult::Ok)
            told += QStringLiteral(" %1 %2").arg(int(result)).arg(SaveRefusal::text(result, file, true).simplified());
        tell((result == StoreResult::Ok ? "saved " : "refused ") + told);
        return result;
    };
    const Saving kind = Saving(words.value(1).toInt());
    const int saves = words.value(4).toInt();
    for (int n = 0; saves > 0 ? n < saves : !g_ending; ++n) {
        if (kind == Saving::Points) {
            // Refused: shown as the file holds it, as the refused window does.
            Inspection::_Test *recorded = named(inspection, kRecorded);
            BallFixtures::putBall(recorded->valuationBall_012,
                                  BallFixtures::ball(presentationOf(station), n, n % 3, 0, 0));
            const StoreResult result = timed("points", n, [&] { return inspection.saveBallValuation(recorded); });
            if (result != StoreResult::Ok)
                recorded->valuationBall_012[presentationOf(station)].remove(n);
            if (result == StoreResult::Changed)
                inspection.rereadTest(recorded);
        } else if (kind == Saving::Questionnaire) {
            const QString before = person.Comments;
            person.Comments += wordOf(station, n);
            const StoreResult result = timed("questionnaire", n, [&] { return inspection.savePerson(person); });
            if (result != StoreResult::Ok)
                person.Comments = before;
            if (result == StoreResult::Changed)
                inspection.loadPerson(person);
        } else {
            // A recording's end: the test's structure, then its recording.
            inspection.appendTest(recordedTest(takeOf(station, n), kTicks, n));
            StoreResult result =
                timed("structure", n, [&] { return inspection.saveTestStruct(&inspection.tests.last()); });
            if (result == StoreResult::Ok)
                result = timed("recording", n, [&] { return inspection.saveRecording(&inspection.tests.last()); });
            if (result == StoreResult::Changed)
                inspection.reread();
        }
    }
    return true;
}

QString outcomeWord(StationLock::Outcome outcome)
{
    switch (outcome) {
    case StationLock::Outcome::Held:
        return QStringLiteral("held");
    case StationLock::Outcome::Busy:
        return QStringLiteral("busy");
    case StationLock::Outcome::Unlocked:
        return QStringLiteral("unlocked");
    case StationLock::Outcome::Refused:
        return QStringLiteral("refused");
    case StationLock::Outcome::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

// "write" <file> <bytes>: under the file's lock, a file written whole, the
// first half, then the rest once told.
bool stationWrites(const QStringList &words)
{
    const StationLock lock(words.value(1));
    if (lock.outcome() != StationLock::Outcome::Held) {
        tell(outcomeWord(lock.outcome()));
        return false;
    }
    const QByteArray bytes = words.value(2).toUtf8().repeated(100000);
    WholeFile file(words.value(1));
    if (!file.open())
        return false;
    file.file().write(bytes.left(bytes.size() / 2));
    tell(QStringLiteral("writing"));
    std::cin.get();
    file.file().write(bytes.mid(bytes.size() / 2));
    const bool committed = file.commit();
    tell(committed ? QStringLiteral("committed") : file.failure());
    return committed;
}

// "hold" <file> <"stop" or "input">: the file's lock, taken once free or
// stale; then stopped (SIGSTOP), or held until the input closes; given back.
bool stationHolds(const QStringList &words)
{
    const QByteArray path = QFile::encodeName(QFileInfo(words.value(1)).absoluteFilePath());
    StationLock::Outcome outcome;
    while ((outcome = StationLock::acquire(path)) == StationLock::Outcome::Busy)
        QThread::msleep(100);
    tell(outcomeWord(outcome));
    if (outcome != StationLock::Outcome::Held)
        return false;
    if (words.value(2) == QLatin1String("stop"))
        ::raise(SIGSTOP);
    else
        while (std::cin.get() != EOF) {}
    StationLock::release(path);
    return true;
}

bool actAsStation(const QStringList &words)
{
    StationLock::setStaleAfter(kStaleAfter);
    const QString act = words.value(0);
    if (act == QLatin1String("save"))
        return stationSaves(words);
    if (act == QLatin1String("write"))
        return stationWrites(words);
    if (act == QLatin1String("hold"))
        return stationHolds(words);
    // "try" <file>: the lock taken once, as an open of the file takes it.
    if (act == QLatin1String("try")) {
        tell(outcomeWord(StationLock(words.value(1)).outcome()));
        return true;
    }
    // "start" <data folder>: what the program's start does to the data folder.
    LeftoverSweep::atStart(words.value(1));
    return true;
}

// A process of this program under its own host name, ended with the test.
// Given a file of a boot id, on a machine of its own too: its processes and
// /proc apart, that boot id in it.
void startStation(QProcess &station, const QString &host, const QStringList &words, const QString &boot = QString())
{
    const QStringList apart = boot.isEmpty() ? QStringList{"-u"}
                                             : QStringList{"-u", "-p", "-m", "--fork", "--kill-child", "--mount-proc"};
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(SshShare::tool("setpriv"),
                  QStringList{"--pdeathsig", "KILL", SshShare::tool("unshare")} + apart
                      + QStringList{"sh", "-c",
                                    "hostname \"$0\" && { [ -z \"$1\" ] || mount --bind \"$1\" "
                                    "/proc/sys/kernel/random/boot_id; } && shift && exec \"$@\"",
                                    host, boot, QCoreApplication::applicationFilePath(), AnotherProgram::flag()}
                      + words);
}

// The station's next line, kept in told; empty once it ended.
QByteArray nextLine(QProcess &station, QByteArray &told)
{
    while (!station.canReadLine()) {
        if (!station.waitForReadyRead(kStationMs))
            return QByteArray();
    }
    const QByteArray line = station.readLine();
    told += line;
    return line.trimmed();
}

QByteArray lastLine(const QByteArray &told) { return told.trimmed().split('\n').last(); }

// Reads the station's lines, kept in told, until count of them start so;
// false when it ended first, or told a few hundred lines first.
bool readUntil(QProcess &station, QByteArray &told, int count, const QByteArray &start)
{
    for (int lines = 0, passed = 0; passed < count; ++lines) {
        const QByteArray line = lines < 300 ? nextLine(station, told) : QByteArray();
        if (line.isEmpty())
            return false;
        passed += line.startsWith(start);
    }
    return true;
}

void makeSubject(const QString &file)
{
    Inspection made(file);
    made.tests = {recordedTest(kRecorded, 2000), recordedTest("second", 2000, 2), recordedTest("planned", 0)};
    saveTests(made);
    Inspection::_Person person;
    person.LastName = QStringLiteral("Петров");
    QVERIFY(made.savePerson(person) == StoreResult::Ok);
}

QString integrityOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *check = nullptr;
    QString verdict = QStringLiteral("not opened");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        verdict = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
                          && sqlite3_step(check) == SQLITE_ROW
                      ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)))
                      : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return verdict;
}

// Read-only to the share's server, as no chmod makes a folder for root.
bool mountReadOnly(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
           && ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Puts what the row names at the lock's place or where a folder above it
// should be, the lock folders the subject's making left gone first; the path
// of what lies there wrongly.
QString misplace(Misplaced misplaced, const QString &place)
{
    const QString spread = QFileInfo(place).path(), locks = QFileInfo(spread).path();
    QDir(locks).removeRecursively();
    switch (misplaced) {
    case Misplaced::Fifo:
        QDir().mkpath(spread);
        ::mkfifo(QFile::encodeName(place).constData(), 0644);
        return place;
    case Misplaced::Folder:
        QDir().mkpath(place);
        return place;
    case Misplaced::FileForLocks:
        writeFile(locks, "stray");
        return locks;
    }
    return QString();
}

// The subject as the file holds it, read once both stations are done.
struct Stored {
    Inspection inspection;
    Inspection::_Person person;

    bool holds(const QString &station, const QString &what, int n)
    {
        if (what == QLatin1String("points"))
            return named(inspection, kRecorded)->valuationBall_012.value(presentationOf(station)).contains(n);
        if (what == QLatin1String("questionnaire"))
            return person.Comments.contains(wordOf(station, n));
        Inspection::_Test *take = named(inspection, takeOf(station, n));
        return take && (what == QLatin1String("structure")
                        || (take->recorded && inspection.loadRecording(take) == StoreResult::Ok
                            && take->samples(0)->size() == kTicks));
    }

    // What one station was told, against the file: the problems found. A
    // refusal is told for the other's lock or change, or the station's hold
    // lost; given refusedNaming, every save is to be refused with it in its
    // words. The figures of the lock's cost through the share go to the log.
    QStringList problemsOf(const QString &station, const QByteArray &output, const QString &refusedNaming = QString())
    {
        struct Tally { QVector<int> ms; int busy = 0, changed = 0; };
        QMap<QString, Tally> tallies;
        QStringList problems;
        for (const QByteArray &bytes : output.split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() < 4)
                continue;
            const QString told = QStringLiteral("%1: %2 %3 told ").arg(station, words[1], words[2]);
            const bool saved = words[0] == QLatin1String("saved");
            if (saved != holds(station, words[1], words[2].toInt()))
                problems << told + (saved ? "saved, not in the file" : "refused, yet in the file");
            const bool named = !refusedNaming.isEmpty() && line.contains(refusedNaming);
            if (!refusedNaming.isEmpty() && !named)
                problems << told + "not refused naming " + refusedNaming + ": " + line;
            Tally &tally = tallies[words[1]];
            tally.ms << words[3].toInt();
            if (saved)
                continue;
            const int code = words.value(4).toInt();
            tally.busy += code == StoreResult::Busy;
            tally.changed += code == StoreResult::Changed;
            if (code != StoreResult::Busy && code != StoreResult::Changed && !line.contains(kLockLost) && !named)
                problems << told + "refused for a fault: " + line;
            if (words.size() < 6)
                problems << told + "refused untold";
        }
        for (auto kind = tallies.begin(); kind != tallies.end(); ++kind) {
            std::nth_element(kind->ms.begin(), kind->ms.begin() + kind->ms.size() / 2, kind->ms.end());
            qInfo("%s: %d %s saves, %d refused as busy, %d for the other's change; median %d ms",
                  qPrintable(station), kind->ms.size(), qPrintable(kind.key()), kind->busy, kind->changed,
                  kind->ms[kind->ms.size() / 2]);
        }
        return problems;
    }
};

}  // namespace

Q_DECLARE_METATYPE(Saving)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Misplaced)

class TestTwoStations : public QObject
{
    Q_OBJECT
    QScopedPointer<SshShare> m_share;
    QString m_mountA, m_mountB;
    int m_subjects = 0;

    QString onMount(const QString &mount, const QString &path) const
    {
        return QDir(mount).filePath(QDir(m_share->folder()).relativeFilePath(path));
    }

    // A stalls; B saves 3 times past it, so it took A's lock over; A goes on.
    // What A was then told of the stalled save.
    QByteArray stallA(QProcess &a, QProcess &b, Fault fault, QByteArray &toldA, QByteArray &toldB)
    {
        const bool transport = fault == Fault::TransportStopped;
        const QByteArray stall = transport ? "synced" : "stopping";
        const qint64 stopped = transport ? SshShare::transportOf(m_mountA) : a.processId();
        const bool stalled = stopped > 0 && readUntil(a, toldA, 1, stall);
        // What B told before is no save past the stall.
        while (stalled && b.waitForReadyRead(0)) {}
        while (b.canReadLine())
            toldB += b.readLine();
        if (stalled && transport)
            ::kill(pid_t(stopped), SIGSTOP);
        const bool tookOver = stalled && readUntil(b, toldB, 3, "saved");
        if (transport)
            a.write("go\n");
        if (stopped > 0)
            ::kill(pid_t(stopped), SIGCONT);
        const QByteArray told = !stalled ? QByteArray("no stall")
                                : tookOver ? nextLine(a, toldA)
                                           : QByteArray("B never took the lock over");
        a.closeWriteChannel();
        a.terminate();
        b.terminate();
        return told;
    }

private slots:
    void initTestCase()
    {
        const QString missing = SshShare::missing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no network share to test on: ") + missing));
        m_share.reset(new SshShare);
        QVERIFY2(m_share->start(), qPrintable(m_share->problem()));
        m_mountA = m_share->mount(QStringLiteral("station-a"));
        m_mountB = m_share->mount(QStringLiteral("station-b"));
        QVERIFY2(!m_mountA.isEmpty() && !m_mountB.isEmpty(), qPrintable(m_share->problem()));
    }

    void savesOfTwoStations_data()
    {
        QTest::addColumn<Saving>("savingA");
        QTest::addColumn<Saving>("savingB");
        QTest::addColumn<Fault>("fault");  // of station A
        QTest::addColumn<int>("at");       // the commit A is killed in, or the sync of its journal it stalls at
        QTest::addColumn<int>("deathDelayUs");
        QTest::addColumn<int>("saves");  // of each station; 0: until the test ends them
        QTest::newRow("points beside points") << Saving::Points << Saving::Points << Fault::None << 0 << 0 << 200;
        QTest::newRow("questionnaire beside questionnaire")
            << Saving::Questionnaire << Saving::Questionnaire << Fault::None << 0 << 0 << 200;
        QTest::newRow("recording's end beside points")
            << Saving::RecordingEnd << Saving::Points << Fault::None << 0 << 0 << 200;
        QTest::newRow("recording's end killed mid-commit beside points")
            << Saving::RecordingEnd << Saving::Points << Fault::KilledMidCommit << 61 << 3000 << 200;
        QTest::newRow("points killed mid-commit beside questionnaire")
            << Saving::Points << Saving::Questionnaire << Fault::KilledMidCommit << 50 << 1000 << 200;
        QTest::newRow("points stopped after its journal's sync beside points")
            << Saving::Points << Saving::Points << Fault::StoppedAfterJournalSync << 6 << 0 << 0;
        QTest::newRow("recording's end stopped in its database write beside points")
            << Saving::RecordingEnd << Saving::Points << Fault::StoppedInDatabaseWrite << 6 << 0 << 0;
        QTest::newRow("points with its share's transport stopped beside questionnaire")
            << Saving::Points << Saving::Questionnaire << Fault::TransportStopped << 6 << 0 << 0;
        QTest::newRow("points beside points, the lock's folder read-only")
            << Saving::Points << Saving::Points << Fault::LockFolderReadOnly << 0 << 0 << 5;
    }

    void savesOfTwoStations()
    {
        QFETCH(Saving, savingA);
        QFETCH(Saving, savingB);
        QFETCH(Fault, fault);
        QFETCH(int, at);
        QFETCH(int, deathDelayUs);
        QFETCH(int, saves);
        const QString file = QDir(m_share->folder()).filePath(QStringLiteral("Петров %1.qmz").arg(++m_subjects));
        makeSubject(file);
        const bool readOnly = fault == Fault::LockFolderReadOnly;
        const QString spread = QFileInfo(StationLock::lockPlaceOf(file)).path();
        const auto writable = qScopeGuard([&] {
            if (readOnly)
                ::umount2(QFile::encodeName(spread).constData(), MNT_DETACH);
        });
        QVERIFY(!readOnly || (QDir().mkpath(spread) && mountReadOnly(spread)));
        const auto saving = [&](Saving kind, const char *station, const QString &mount, Fault its) {
            return QStringList{"save", QString::number(int(kind)), station, onMount(mount, file),
                               QString::number(saves), QString::number(int(its)), QString::number(at),
                               QString::number(deathDelayUs)};
        };
        QProcess a, b;
        startStation(a, "st-a", saving(savingA, "A", m_mountA, fault));
        startStation(b, "st-b", saving(savingB, "B", m_mountB, Fault::None));
        QByteArray toldA, toldB;
        const QByteArray stalled = stalls(fault) ? stallA(a, b, fault, toldA, toldB) : QByteArray();
        QVERIFY(a.waitForFinished(kStationMs) && b.waitForFinished(kStationMs));
        toldA += a.readAllStandardOutput();
        toldB += b.readAllStandardOutput();
        QCOMPARE(a.exitStatus() == QProcess::CrashExit, fault == Fault::KilledMidCommit);
        QVERIFY2(fault == Fault::KilledMidCommit || a.exitCode() == 0, lastLine(toldA).constData());
        QVERIFY2(b.exitCode() == 0, lastLine(toldB).constData());
        QCOMPARE(integrityOf(file), QStringLiteral("ok"));
        Stored stored;
        QCOMPARE(stored.inspection.loadSubject(file, stored.person), StoreResult::Ok);
        QCOMPARE(stored.inspection.loadMarks(), StoreResult::Ok);
        const auto lockFolderOn = [&](const QString &mount) { return readOnly ? onMount(mount, spread) : QString(); };
        QStringList problems = stored.problemsOf("A", toldA, lockFolderOn(m_mountA));
        problems += stored.problemsOf("B", toldB, lockFolderOn(m_mountB));
        if (stalls(fault) && !(stalled.startsWith("refused") && QString::fromUtf8(stalled).contains(kLockLost)))
            problems.prepend("A: its stalled save told: " + QString::fromUtf8(stalled));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first: %2")
                                                    .arg(problems.size()).arg(problems.mid(0, 10).join("; "))));
        // The survivor goes on once the dead station's hold is over.
        QVERIFY(fault != Fault::KilledMidCommit || lastLine(toldB).startsWith("saved"));
    }

    void startLeavesAnotherStationsWrite_data()
    {
        QTest::addColumn<QString>("hostB");
        QTest::addColumn<bool>("bootsApart");
        QTest::newRow("another host's start") << "st-b" << false;
        QTest::newRow("one host name, another boot") << "st-a" << true;
    }

    void startLeavesAnotherStationsWrite()
    {
        QFETCH(QString, hostB);
        QFETCH(bool, bootsApart);
        const QTemporaryDir boots;
        const QString bootA = bootsApart ? boots.filePath("a") : QString();
        const QString bootB = bootsApart ? boots.filePath("b") : QString();
        if (bootsApart) {
            writeFile(bootA, "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa\n");
            writeFile(bootB, "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb\n");
        }
        const QString name = QStringLiteral("Петров %1.qmz").arg(++m_subjects);
        QProcess writer, trier, start;
        QByteArray told;
        startStation(writer, "st-a", {"write", QDir(m_mountA).filePath(name), "ab"}, bootA);
        QCOMPARE(nextLine(writer, told), QByteArray("writing"));
        // The writer's lock is live: not taken, its temporary not swept.
        startStation(trier, hostB, {"try", QDir(m_mountB).filePath(name)}, bootB);
        QVERIFY(trier.waitForFinished(kStationMs));
        QCOMPARE(trier.readAllStandardOutput().trimmed(), QByteArray("busy"));
        startStation(start, hostB, {"start", m_mountB}, bootB);
        QVERIFY(start.waitForFinished(kStationMs));
        QCOMPARE(start.exitCode(), 0);
        writer.write("go\n");
        QVERIFY(writer.waitForFinished(kStationMs));
        QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("committed"));
        QCOMPARE(fileBytes(QDir(m_share->folder()).filePath(name)), QByteArray("ab").repeated(100000));
    }

    void releaseAfterTakeoverLeavesNewHoldersLock()
    {
        const QString name = QStringLiteral("Петров %1.qmz").arg(++m_subjects);
        QProcess a, b, c;
        QByteArray toldA, toldB;
        startStation(a, "st-a", {"hold", QDir(m_mountA).filePath(name), "stop"});
        QCOMPARE(nextLine(a, toldA), QByteArray("held"));
        startStation(b, "st-b", {"hold", QDir(m_mountB).filePath(name), "input"});
        QCOMPARE(nextLine(b, toldB), QByteArray("held"));
        QVERIFY(::kill(pid_t(a.processId()), SIGCONT) == 0);
        QVERIFY(a.waitForFinished(kStationMs));
        QCOMPARE(a.exitCode(), 0);
        startStation(c, "st-c", {"try", QDir(m_mountA).filePath(name)});
        QVERIFY(c.waitForFinished(kStationMs));
        QCOMPARE(c.readAllStandardOutput().trimmed(), QByteArray("busy"));
        const QFileInfo place(StationLock::lockPlaceOf(QDir(m_share->folder()).filePath(name)));
        const QStringList notes = place.dir().entryList({place.fileName() + "@*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(notes.size() == 1 && fileBytes(place.dir().filePath(notes.first())).contains("st-b"),
                 qPrintable(place.filePath() + ": " + notes.join(", ")));
        b.closeWriteChannel();
        QVERIFY(b.waitForFinished(kStationMs));
        QCOMPARE(b.exitCode(), 0);
    }

    void lockPlaceOfAnotherKind_data()
    {
        QTest::addColumn<Misplaced>("misplaced");
        QTest::newRow("a FIFO at the lock's place") << Misplaced::Fifo;
        QTest::newRow("a folder at the lock's place") << Misplaced::Folder;
        QTest::newRow("a file where the lock folders should be") << Misplaced::FileForLocks;
    }

    // Never opened, never followed, never waited on: the station is told
    // where, and the file stays as it was.
    void lockPlaceOfAnotherKind()
    {
        QFETCH(Misplaced, misplaced);
        // A folder each: the lock folders lie beside the subject.
        const QString file =
            QDir(m_share->folder()).filePath(QStringLiteral("место %1/Петров.qmz").arg(++m_subjects));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        makeSubject(file);
        const QString wrong = misplace(misplaced, StationLock::lockPlaceOf(file));
        QVERIFY(QFileInfo::exists(wrong) && !QTest::currentTestFailed());
        const QByteArray before = fileBytes(file);
        QProcess a;
        startStation(a, "st-a", {"save", QString::number(int(Saving::Points)), "A", onMount(m_mountA, file), "1",
                                 "0", "0", "0"});
        QVERIFY2(a.waitForFinished(kOneSaveMs), "the station hangs");
        QCOMPARE(a.exitStatus(), QProcess::NormalExit);
        const QString told = QString::fromUtf8(a.readAllStandardOutput());
        QVERIFY2(told.startsWith("refused") && told.contains(onMount(m_mountA, wrong)), qPrintable(told));
        QCOMPARE(fileBytes(file), before);
    }

    void cleanupTestCase() { m_share.reset(); }
};

VUG_TEST_MAIN_BESIDE_ANOTHER(TestTwoStations, QCoreApplication, actAsStation)
#include "tst_twostations.moc"
