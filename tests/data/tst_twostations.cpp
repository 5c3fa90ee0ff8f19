// Two stations, processes of this program under host names of their own, save
// one subject through two sshfs mounts of the test's own sshd, so neither sees
// the other's POSIX locks or flocks; far stations reach it through relays of
// the test's own that hold every chunk for a delay.
#include "BallFixtures.h"
#include "StoreFixtures.h"
#include "data/LeftoverSweep.h"
#include "data/ReadRefusal.h"
#include "data/SaveRefusal.h"
#include "data/SharedConnection.h"
#include "data/sharedfolder/StationLock.h"
#include "data/sharedfolder/StationLockNote.h"
#include "data/sharedfolder/StationLockPlace.h"
#include "data/sharedfolder/StationLockVfs.h"
#include "data/sharedfolder/WholeFile.h"
#include "tests/support/AnotherProgram.h"
#include "tests/support/DatabaseFileLayer.h"
#include "tests/support/DelayRelay.h"
#include "tests/support/EntriesBelow.h"
#include "tests/support/SshShare.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace StoreFixtures;

namespace {

enum class Saving { Points, Questionnaire, RecordingEnd };

// What befalls station A while both save: from StoppedAfterJournalSync to
// TransportStopped it stalls; from LockFolderReadOnly on, something lies in
// the way of both stations' lock: never opened, followed or waited on, it is
// named by every refusal.
enum class Fault {
    None,
    KilledMidCommit,          // killed a while into a commit
    StoppedAfterJournalSync,  // stopped right after its journal's sync
    StoppedInDatabaseWrite,   // stopped before the second write of a commit to the database
    TransportStopped,         // its mount's ssh stopped right after its journal's sync
    LockFolderReadOnly,       // the lock's spread folder takes no file, the subject's folder does
    FifoAtLockPlace,
    FolderAtLockPlace,
    FileForLockFolders,
    LinkedLockFolder,  // the lock folder a link to a folder of each station's own
};

bool stalls(Fault fault) { return fault >= Fault::StoppedAfterJournalSync && fault <= Fault::TransportStopped; }

constexpr int kTicks = 200;
// A killed or stalled station's lock is taken over after this, not after the
// share's usual time away: the other goes on within the test's time. Through
// a delaying relay the stations keep the usual time, as a far share needs.
constexpr std::chrono::seconds kStaleAfter(4);
constexpr std::chrono::seconds kUsualStaleAfter(30);
const char kStaleVariable[] = "VUG_TEST_STALE_MS";
// Long enough for 200 saves a station through the share on a busy machine.
constexpr int kStationMs = 240000;

const QString kRecorded = QStringLiteral("recorded");
// What a station whose hold ran out while it stood still is told of its save.
const QString kLockLost = QStringLiteral("блокировка файла потеряна");
const QByteArray kWritten = QByteArray("ab").repeated(100000);
// Where a linked lock folder leads, a folder of each station's own.
const QString kOwnLocks = QStringLiteral("station-locks");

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

// In the at-th commit: killed a while into it, at whatever step the delay
// meets; or stalled before its first write to the database, right after its
// journal's sync, or before its second, until a line comes (the test stops
// the station or its transport meanwhile).
Fault g_fault = Fault::None;
int g_commitsToFault = 0, g_deathDelayUs = 0, g_writesToStall = 0;

int hookCommits(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, [](void *) {
        if (--g_commitsToFault == 0 && g_fault == Fault::KilledMidCommit)
            std::thread([] { ::usleep(useconds_t(g_deathDelayUs)); ::raise(SIGKILL); }).detach();
        else if (g_commitsToFault == 0)
            g_writesToStall = g_fault == Fault::StoppedInDatabaseWrite ? 2 : 1;
        return 0;
    }, nullptr);
    return SQLITE_OK;
}

// Database writes count first, and one may stall the station.
int countedWrite(sqlite3_file *file, const void *from, int bytes, sqlite3_int64 at)
{
    if (g_writesToStall > 0 && --g_writesToStall == 0) {
        tell(QStringLiteral("stalled"));
        std::string line;
        std::getline(std::cin, line);
    }
    return DatabaseFileLayer::below()->xWrite(file, from, bytes, at);
}

void countWrites()
{
    DatabaseFileLayer::install([](sqlite3_io_methods &methods) { methods.xWrite = countedWrite; });
}

// Set when the test ends a station that saves until then (SIGTERM).
volatile std::sig_atomic_t g_ending = 0;

// "save" <station> <file> <kind> <saves, 0: until ended> <fault> <the
// commit it befalls> <delay of a death in µs>: the saves of one station.
bool stationSaves(const QStringList &words)
{
    g_fault = Fault(words.value(5).toInt());
    g_commitsToFault = words.value(6).toInt();
    g_deathDelayUs = words.value(7).toInt();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookCommits));
    if (stalls(g_fault))
        countWrites();
    std::signal(SIGTERM, [](int) { g_ending = 1; });
    const QString station = words.value(1), file = words.value(2);
    Inspection inspection;
    Inspection::_Person person;
    // Read as an editor holds it; the other station may hold the file a while.
    const auto load = [&] {
        const StoreResult loaded = inspection.loadSubject(file, person);
        return loaded == StoreResult::Ok ? inspection.loadRecording(named(inspection, kRecorded)) : loaded;
    };
    StoreResult loaded;
    for (int attempt = 1; (loaded = load()) == StoreResult::Busy && attempt < 50; ++attempt)
        QThread::msleep(200);
    if (loaded != StoreResult::Ok) {
        tell(QStringLiteral("refused load 0 %1 ").arg(int(loaded))
             + ReadRefusal::text(loaded, file, QStringLiteral("обследуемый")).simplified());
        return false;
    }
    // Told: "saved <what> <n>" or "refused <what> <n> <code> <the refusal's words>".
    const auto tellSave = [&](const char *what, int n, auto save) {
        const StoreResult result = save();
        QString told = QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(n);
        if (result != StoreResult::Ok)
            told += QStringLiteral(" %1 %2").arg(int(result)).arg(SaveRefusal::text(result, file, true).simplified());
        tell((result == StoreResult::Ok ? "saved " : "refused ") + told);
        return result;
    };
    const Saving kind = Saving(words.value(3).toInt());
    const int saves = words.value(4).toInt();
    for (int n = 0; saves > 0 ? n < saves : !g_ending; ++n) {
        if (kind == Saving::Points) {
            // Refused: shown as the file holds it, as the refused window does.
            Inspection::_Test *recorded = named(inspection, kRecorded);
            BallFixtures::putBall(recorded->valuationBall_012,
                                  BallFixtures::ball(presentationOf(station), n, n % 3, 0, 0));
            const StoreResult result = tellSave("points", n, [&] { return inspection.saveBallValuation(recorded); });
            if (result != StoreResult::Ok)
                recorded->valuationBall_012[presentationOf(station)].remove(n);
            if (result == StoreResult::Changed)
                inspection.rereadTest(recorded);
        } else if (kind == Saving::Questionnaire) {
            const QString before = person.Comments;
            person.Comments += wordOf(station, n);
            const StoreResult result = tellSave("questionnaire", n, [&] { return inspection.savePerson(person); });
            if (result != StoreResult::Ok)
                person.Comments = before;
            if (result == StoreResult::Changed)
                inspection.loadPerson(person);
        } else {
            // A recording's end: the test's structure, then its recording.
            inspection.appendTest(recordedTest(takeOf(station, n), kTicks, n));
            StoreResult result =
                tellSave("structure", n, [&] { return inspection.saveTestStruct(&inspection.tests.last()); });
            if (result == StoreResult::Ok)
                result = tellSave("recording", n, [&] { return inspection.saveRecording(&inspection.tests.last()); });
            if (result == StoreResult::Changed)
                inspection.reread();
        }
    }
    return true;
}

QStringList saving(const char *station, const QString &file, Saving kind, int saves, Fault fault = Fault::None,
                   int at = 0, int delayUs = 0)
{
    QStringList words{"save", station, file};
    for (const int number : {int(kind), saves, int(fault), at, delayUs})
        words << QString::number(number);
    return words;
}

using Outcome = StationLock::Outcome;

QByteArray outcomeLine(Outcome outcome) { return QByteArray::number(int(outcome)); }

// "takes" <file> <count>: the file's lock taken and given back so often,
// busy or not.
bool stationTakes(const QStringList &words)
{
    for (int n = words.value(2).toInt(); n > 0; --n)
        StationLock(words.value(1)).outcome();
    return true;
}

// One commit of sql on a connection of its own, opened, written and closed
// as a save does, waiting on the other station as long as the program's busy
// wait; SQLite's result, and on a refusal its words with the lock's.
int commitAlone(const QByteArray &file, const QByteArray &sql, QString &refusal)
{
    sqlite3 *db = nullptr;
    int result = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK && (result = sqlite3_busy_timeout(db, SharedConnection::kBusyWaitMs)) == SQLITE_OK)
        result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    refusal = QString::fromUtf8(sqlite3_errmsg(db)) + ": "
              + SaveRefusal::lockReason(StationLockVfs::verdictOfThisThread());
    sqlite3_close(db);
    return result;
}

// "transact" <station> <file> <count>: rows put in the file by raw
// transactions through the default layer, each on a connection of its own;
// told as saves are, "saved raw <n>" or "refused raw <n> <code> <the
// refusal's words>", busy told as a save's.
bool stationTransacts(const QStringList &words)
{
    const QString station = words.value(1);
    for (int n = 0; n < words.value(3).toInt(); ++n) {
        QString refusal;
        const int result = commitAlone(QFile::encodeName(words.value(2)),
                                       QStringLiteral("BEGIN IMMEDIATE; INSERT INTO raw VALUES('%1', %2); COMMIT")
                                           .arg(station).arg(n).toUtf8(),
                                       refusal);
        const int code = (result & 0xff) == SQLITE_BUSY ? int(StoreResult::Busy) : result;
        tell(result == SQLITE_OK ? QStringLiteral("saved raw %1").arg(n)
                                 : QStringLiteral("refused raw %1 %2 %3").arg(n).arg(code).arg(refusal));
    }
    return true;
}

// "lock" <file> <"try", "hold", "write" or "retry" <ms between tries> <most
// tries>>: the file's lock, taken as an open takes it, again while busy but
// to try; its outcome told, after a retry's with its tries. Held, it is given
// back once the input closes; meanwhile "write" writes the file whole, half
// of it before the outcome is told.
bool stationLocks(const QStringList &words)
{
    const QString file = words.value(1), then = words.value(2);
    const bool retrying = then == QLatin1String("retry");
    const int pause = retrying ? words.value(3).toInt() : 100;
    const int most = retrying ? words.value(4).toInt() : then == QLatin1String("try") ? 1 : INT_MAX;
    std::optional<StationLock> lock;
    int tries = 1;
    for (lock.emplace(file); lock->outcome() == Outcome::Busy && tries < most; lock.emplace(file), ++tries)
        QThread::msleep(pause);
    const bool held = lock->outcome() == Outcome::Held;
    WholeFile written(file);
    const bool writing = held && then == QLatin1String("write") && written.open();
    if (writing)
        written.file().write(kWritten.left(kWritten.size() / 2));
    const QString after = retrying ? QStringLiteral(" after %1").arg(tries) : QString();
    tell(QString::fromLatin1(outcomeLine(lock->outcome())) + after);
    while (held && std::cin.get() != EOF) {}
    if (!writing)
        return true;
    written.file().write(kWritten.mid(kWritten.size() / 2));
    const bool committed = written.commit();
    tell(committed ? QStringLiteral("committed") : written.failure());
    return committed;
}

// "leave" <file>: a note of this process put in the file's lock place, as a
// take puts it, and the process killed before it looks around: a station cut
// off mid-take.
bool stationLeaves(const QStringList &words)
{
    const QString place = StationLock::lockPlaceOf(words.value(1));
    QDir().mkpath(QFileInfo(place).path());
    QFile note(QFileInfo(place).path() + '/'
               + QFile::decodeName(StationLockPlace(QFile::encodeName(place)).newNote()));
    if (note.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        && note.write(StationLockNote::ofThisProcess().toBytes()) > 0 && note.flush())
        ::raise(SIGKILL);
    return false;
}

// Waits for the line that starts stations at one moment.
void awaitStart()
{
    tell(QStringLiteral("ready"));
    std::string line;
    std::getline(std::cin, line);
}

// "open" <file>: once started, the subject read as an editor opens it, again
// while the other station holds the file; "opened", or the refusal, told.
bool stationOpens(const QStringList &words)
{
    awaitStart();
    const QString file = words.value(1);
    Inspection inspection;
    Inspection::_Person person;
    StoreResult loaded;
    while ((loaded = inspection.loadSubject(file, person)) == StoreResult::Busy)
        QThread::msleep(200);
    tell(loaded == StoreResult::Ok
             ? QStringLiteral("opened")
             : "refused " + ReadRefusal::text(loaded, file, QStringLiteral("обследуемый")).simplified());
    return loaded == StoreResult::Ok;
}

// "commit" <file> <commits>: once started, the file's header rewritten that
// many times, each by a commit of its own (commitAlone); "saved", or the
// refusal, told.
bool stationCommits(const QStringList &words)
{
    StationLockVfs::makeDefault();
    awaitStart();
    for (int n = 1; n <= words.value(2).toInt(); ++n) {
        QString refusal;
        if (commitAlone(QFile::encodeName(words.value(1)),
                        "BEGIN IMMEDIATE; PRAGMA user_version = " + QByteArray::number(n) + "; COMMIT", refusal)
            != SQLITE_OK) {
            tell(QStringLiteral("refused commit %1 %2").arg(n).arg(refusal));
            return false;
        }
    }
    tell(QStringLiteral("saved"));
    return true;
}

bool actAsStation(const QStringList &words)
{
    if (words.value(0) == QLatin1String("relay"))
        return DelayRelay::run(words);
    const QByteArray stale = qgetenv(kStaleVariable);
    StationLock::setStaleAfter(stale.isEmpty() ? kStaleAfter : std::chrono::milliseconds(stale.toInt()));
    using Act = bool (*)(const QStringList &);
    static const std::pair<const char *, Act> acts[] = {
        {"save", stationSaves},   {"lock", stationLocks}, {"takes", stationTakes},     {"transact", stationTransacts},
        {"leave", stationLeaves}, {"open", stationOpens}, {"commit", stationCommits},
    };
    for (const auto &act : acts) {
        if (words.value(0) == QLatin1String(act.first))
            return act.second(words);
    }
    // "start" <data folder>: what the program's start does to the data folder.
    LeftoverSweep::atStart(words.value(1));
    return true;
}

// A process of this program under its own host name, ended with the test.
// Given a file of a boot id, on a machine of its own too: its processes
// apart (it is process 1 there, as the other station is), that boot id in
// it; /proc stays the machine's, where the sshfs serving its mount is seen.
// Its locks go stale after the test's short time, or after staleMs when
// given. Given a folder and a place, that folder is there in its own view of
// the folders.
void startStation(QProcess &station, const QString &host, const QStringList &words, const QString &boot = QString(),
                  int staleMs = 0, const QStringList &bound = {QString(), QString()})
{
    QStringList apart =
        boot.isEmpty() ? QStringList{"-u"} : QStringList{"-u", "-p", "-m", "--fork", "--kill-child"};
    if (!bound.first().isEmpty() && boot.isEmpty())
        apart << "-m";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (staleMs > 0)
        environment.insert(QString::fromLatin1(kStaleVariable), QString::number(staleMs));
    station.setProcessEnvironment(environment);
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(SshShare::tool("setpriv"),
                  QStringList{"--pdeathsig", "KILL", SshShare::tool("unshare")} + apart
                      + QStringList{"sh", "-c",
                                    "hostname \"$0\" && { [ -z \"$1\" ] || mount --bind \"$1\" "
                                    "/proc/sys/kernel/random/boot_id; } && { [ -z \"$2\" ] || mount --bind "
                                    "\"$2\" \"$3\"; } && shift 3 && exec \"$@\"",
                                    host, boot}
                      + bound + QStringList{QCoreApplication::applicationFilePath(), AnotherProgram::flag()}
                      + words);
}

// What the station tells from now on once its input is closed, run to its
// end; marked when it hangs or does not end well.
QByteArray endOf(QProcess &station)
{
    station.closeWriteChannel();
    if (!station.waitForFinished(kStationMs))
        return "hangs";
    const QByteArray rest = station.readAllStandardOutput().trimmed();
    return station.exitStatus() == QProcess::NormalExit && station.exitCode() == 0 ? rest : rest + " (ended ill)";
}

QByteArray endOf(const QString &host, const QStringList &words, const QString &boot = QString())
{
    QProcess station;
    startStation(station, host, words, boot);
    return endOf(station);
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

QString ownLocksBeside(const QString &file) { return QFileInfo(file).dir().filePath(kOwnLocks); }

// Puts what the fault names in the lock's way, the lock folders the subject's
// making left gone first: its path, or empty when it could not.
QString blockLocks(Fault fault, const QString &file)
{
    const QString place = StationLock::lockPlaceOf(file), spread = QFileInfo(place).path();
    const QString locks = QFileInfo(spread).path();
    QDir(locks).removeRecursively();
    if (fault == Fault::FileForLockFolders)
        return QFile(locks).open(QIODevice::WriteOnly) ? locks : QString();
    // A relative link: sshfs shows its clients no other.
    if (fault == Fault::LinkedLockFolder)
        return QDir().mkpath(ownLocksBeside(file)) && QFile::link(kOwnLocks, locks) ? locks : QString();
    if (!QDir().mkpath(spread))
        return QString();
    // Read-only to the share's server, as no chmod makes a folder for root.
    if (fault == Fault::LockFolderReadOnly)
        return QProcess::execute("mount", {"--bind", "-o", "ro", spread, spread}) == 0 ? spread : QString();
    const QByteArray path = QFile::encodeName(place);
    return (fault == Fault::FifoAtLockPlace ? ::mkfifo(path, 0644) : ::mkdir(path, 0755)) == 0 ? place : QString();
}

// A database of the raw transactions' rows.
void makeRawFile(const QString &path)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    const int made = sqlite3_exec(db, "CREATE TABLE raw(station TEXT, n INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(made, SQLITE_OK);
}

// Its rows, "<station> <n>".
QSet<QString> rawRowsOf(const QString &path)
{
    QSet<QString> rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *read = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT station || ' ' || n FROM raw", -1, &read, nullptr) == SQLITE_OK) {
        while (sqlite3_step(read) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)));
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    return rows;
}

QString integrityOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *check = nullptr;
    const bool checked = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
                         && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
                         && sqlite3_step(check) == SQLITE_ROW;
    const QString verdict = QString::fromUtf8(checked ? reinterpret_cast<const char *>(sqlite3_column_text(check, 0))
                                                      : sqlite3_errmsg(db));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return verdict;
}

// The subject as the file holds it, read once both stations are done.
struct Stored {
    Inspection inspection;
    Inspection::_Person person;
    QSet<QString> raw;

    bool holds(const QString &station, const QString &what, int n)
    {
        if (what == QLatin1String("raw"))
            return raw.contains(QStringLiteral("%1 %2").arg(station).arg(n));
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
    // words.
    QStringList problemsOf(const QString &station, const QByteArray &output, const QString &refusedNaming = QString())
    {
        QStringList problems;
        for (const QByteArray &bytes : output.split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() < 3)
                continue;
            const QString told = QStringLiteral("%1: %2 %3 told ").arg(station, words[1], words[2]);
            const bool saved = words[0] == QLatin1String("saved");
            if (saved != holds(station, words[1], words[2].toInt()))
                problems << told + (saved ? "saved, not in the file" : "refused, yet in the file");
            const bool named = !refusedNaming.isEmpty() && line.contains(refusedNaming);
            if (!refusedNaming.isEmpty() && !named)
                problems << told + "not refused naming " + refusedNaming + ": " + line;
            if (saved)
                continue;
            const int code = words.value(3).toInt();
            if (code != StoreResult::Busy && code != StoreResult::Changed && !line.contains(kLockLost) && !named)
                problems << told + "refused for a fault: " + line;
            if (words.size() < 5)
                problems << told + "refused untold";
        }
        return problems;
    }
};

}  // namespace

Q_DECLARE_METATYPE(Saving)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(SshShare::Road)
Q_DECLARE_METATYPE(SshShare::Cache)

class TestTwoStations : public QObject
{
    Q_OBJECT
    QScopedPointer<SshShare> m_share;
    QString m_mountA, m_mountB, m_cachingA, m_cachingB;
    // Mounts of stations A and B through a relay of that one-way delay in ms.
    std::map<int, std::pair<QString, QString>> m_farMounts;
    int m_subjects = 0;

    // Stations A's and B's mounts, each through a relay of its own holding
    // every chunk for delayMs each way; the direct ones for 0.
    std::pair<QString, QString> mountsAt(int delayMs)
    {
        if (delayMs == 0)
            return {m_mountA, m_mountB};
        std::pair<QString, QString> &mounts = m_farMounts[delayMs];
        const QString relay = DelayRelay::command(QString::fromLatin1(AnotherProgram::flag()), delayMs);
        for (QString *mount : {&mounts.first, &mounts.second}) {
            if (mount->isEmpty())
                *mount = m_share->mount(QStringLiteral("station-%1-%2").arg(mount == &mounts.first ? 'a' : 'b')
                                            .arg(delayMs), relay);
        }
        return mounts;
    }

    // A subject file as the share's server holds it, in a folder of its own
    // as the lock folders lie beside it.
    QString newFile()
    {
        const QDir folder(QDir(m_share->folder()).filePath(QString::number(++m_subjects)));
        folder.mkpath(QStringLiteral("."));
        return folder.filePath(QStringLiteral("Петров.qmz"));
    }

    QString onMount(const QString &mount, const QString &path) const
    {
        return QDir(mount).filePath(QDir(m_share->folder()).relativeFilePath(path));
    }

    // A stalls, its process or its transport stopped, until B saved 3 times,
    // so took A's lock over; then A goes on: what it is told of that save.
    QByteArray stallA(QProcess &a, QProcess &b, Fault fault, QByteArray &toldA, QByteArray &toldB)
    {
        const qint64 stopped = fault == Fault::TransportStopped ? SshShare::transportOf(m_mountA) : a.processId();
        const bool stalled = stopped > 0 && readUntil(a, toldA, 1, "stalled");
        if (stalled)
            ::kill(pid_t(stopped), SIGSTOP);
        // What B told before is no save past the stall.
        while (b.waitForReadyRead(0)) {}
        toldB += b.readAll();
        const bool tookOver = stalled && readUntil(b, toldB, 3, "saved");
        a.write("go\n");
        if (stalled)
            ::kill(pid_t(stopped), SIGCONT);
        const QByteArray told = !stalled   ? QByteArray("no stall")
                                : tookOver ? nextLine(a, toldA)
                                           : QByteArray("B never took the lock over");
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
        QTest::addColumn<int>("at");       // the commit it befalls
        QTest::addColumn<int>("deathDelayUs");
        const auto row = [](const char *name, Saving a, Saving b, Fault fault = Fault::None, int at = 0, int us = 0) {
            QTest::newRow(name) << a << b << fault << at << us;
        };
        const Saving points = Saving::Points, questionnaire = Saving::Questionnaire;
        const Saving recordingEnd = Saving::RecordingEnd;
        row("points beside points", points, points);
        row("questionnaire beside questionnaire", questionnaire, questionnaire);
        row("recording's end beside points", recordingEnd, points);
        row("recording's end killed mid-commit beside points", recordingEnd, points, Fault::KilledMidCommit, 61, 3000);
        row("points killed mid-commit beside questionnaire", points, questionnaire, Fault::KilledMidCommit, 50, 1000);
        row("points stopped after its journal's sync beside points", points, points, Fault::StoppedAfterJournalSync, 3);
        row("recording's end stopped in its database write beside points", recordingEnd, points,
            Fault::StoppedInDatabaseWrite, 3);
        row("points with its share's transport stopped beside questionnaire", points, questionnaire,
            Fault::TransportStopped, 3);
        row("points beside points, the lock's folder read-only", points, points, Fault::LockFolderReadOnly);
        row("points beside points, a FIFO at the lock's place", points, points, Fault::FifoAtLockPlace);
        row("points beside points, a folder at the lock's place", points, points, Fault::FolderAtLockPlace);
        row("points beside points, a file where the lock folders should be", points, points,
            Fault::FileForLockFolders);
        row("points beside points, the lock folder a link to each station's own", points, points,
            Fault::LinkedLockFolder);
    }

    void savesOfTwoStations()
    {
        QFETCH(Saving, savingA);
        QFETCH(Saving, savingB);
        QFETCH(Fault, fault);
        QFETCH(int, at);
        QFETCH(int, deathDelayUs);
        const QString file = newFile();
        makeSubject(file);
        const bool blocked = fault >= Fault::LockFolderReadOnly;
        const QString blocking = blocked ? blockLocks(fault, file) : QString();
        const auto writable = qScopeGuard([&] {
            if (fault == Fault::LockFolderReadOnly)
                QProcess::execute(QStringLiteral("umount"), {"--lazy", blocking});
        });
        QVERIFY(blocked != blocking.isEmpty());
        const QByteArray before = fileBytes(file);
        // A stalled station saves until it is ended; a blocked one needs few.
        const int saves = stalls(fault) ? 0 : blocked ? 5 : 200;
        QProcess a, b;
        // A linked lock folder leads each station to a folder of its own, its spread folder in it.
        const QTemporaryDir ownA, ownB;
        const auto ownLocks = [&](const QTemporaryDir &own, const QString &mount) {
            if (fault != Fault::LinkedLockFolder)
                return QStringList{QString(), QString()};
            QDir(own.path()).mkpath(QFileInfo(StationLock::lockPlaceOf(file)).dir().dirName());
            return QStringList{own.path(), onMount(mount, ownLocksBeside(file))};
        };
        startStation(a, "st-a", saving("A", onMount(m_mountA, file), savingA, saves, fault, at, deathDelayUs),
                     QString(), 0, ownLocks(ownA, m_mountA));
        startStation(b, "st-b", saving("B", onMount(m_mountB, file), savingB, saves), QString(), 0,
                     ownLocks(ownB, m_mountB));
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
        const auto blockingOn = [&](const QString &mount) { return blocked ? onMount(mount, blocking) : QString(); };
        QStringList problems = stored.problemsOf("A", toldA, blockingOn(m_mountA));
        problems += stored.problemsOf("B", toldB, blockingOn(m_mountB));
        if (stalls(fault) && !(stalled.startsWith("refused") && QString::fromUtf8(stalled).contains(kLockLost)))
            problems.prepend("A: its stalled save told: " + QString::fromUtf8(stalled));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first: %2")
                                                    .arg(problems.size()).arg(problems.mid(0, 10).join("; "))));
        // The survivor goes on once the dead station's hold is over.
        QVERIFY(fault != Fault::KilledMidCommit || lastLine(toldB).startsWith("saved"));
        QVERIFY(!blocked || fileBytes(file) == before);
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
        const auto bootOf = [&](const QString &station) {
            writeFile(boots.filePath(station), QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '\n');
            return bootsApart ? boots.filePath(station) : QString();
        };
        const QString file = newFile(), bootB = bootOf("b");
        QProcess writer;
        QByteArray toldA;
        startStation(writer, "st-a", {"lock", onMount(m_mountA, file), "write"}, bootOf("a"));
        QCOMPARE(nextLine(writer, toldA), outcomeLine(Outcome::Held));
        // The writer's lock is live: not taken, its temporary not swept.
        QCOMPARE(endOf(hostB, {"lock", onMount(m_mountB, file), "try"}, bootB), outcomeLine(Outcome::Busy));
        QCOMPARE(endOf(hostB, {"start", m_mountB}, bootB), QByteArray());
        QCOMPARE(endOf(writer), QByteArray("committed"));
        QCOMPARE(fileBytes(file), kWritten);
    }

    void releaseAfterTakeoverLeavesNewHoldersLock()
    {
        const QString file = newFile();
        QProcess a, b;
        QByteArray toldA, toldB;
        startStation(a, "st-a", {"lock", onMount(m_mountA, file), "hold"});
        QCOMPARE(nextLine(a, toldA), outcomeLine(Outcome::Held));
        QVERIFY(::kill(pid_t(a.processId()), SIGSTOP) == 0);
        startStation(b, "st-b", {"lock", onMount(m_mountB, file), "hold"});
        QCOMPARE(nextLine(b, toldB), outcomeLine(Outcome::Held));
        QVERIFY(::kill(pid_t(a.processId()), SIGCONT) == 0);
        QCOMPARE(endOf(a), QByteArray());
        QCOMPARE(endOf("st-c", {"lock", onMount(m_mountA, file), "try"}), outcomeLine(Outcome::Busy));
        const QFileInfo place(StationLock::lockPlaceOf(file));
        const QStringList notes = place.dir().entryList({place.fileName() + "@*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(notes.size() == 1 && fileBytes(place.dir().filePath(notes.first())).contains("st-b"),
                 qPrintable(place.filePath() + ": " + notes.join(", ")));
        QCOMPARE(endOf(b), QByteArray());
    }

    // sshfs mounted as it is unless told otherwise: attributes, names and
    // pages kept for seconds. Every save told done is in the file, or every
    // one is refused naming the options that make the share safe.
    void savesOnACachingShare_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("recordings' ends at once") << false;
        QTest::newRow("raw transactions at once") << true;
    }

    void savesOnACachingShare()
    {
        QFETCH(bool, raw);
        if (m_cachingA.isEmpty()) {
            m_cachingA = m_share->mount(QStringLiteral("caching-a"), QString(), SshShare::Cache::Defaults);
            m_cachingB = m_share->mount(QStringLiteral("caching-b"), QString(), SshShare::Cache::Defaults);
            QVERIFY2(!m_cachingA.isEmpty() && !m_cachingB.isEmpty(), qPrintable(m_share->problem()));
        }
        const QString file = newFile();
        raw ? makeRawFile(file) : makeSubject(file);
        const auto saves = [&](const char *station, const QString &mount) {
            return raw ? QStringList{"transact", station, onMount(mount, file), "150"}
                       : saving(station, onMount(mount, file), Saving::RecordingEnd, 150);
        };
        QProcess a, b;
        startStation(a, "st-a", saves("A", m_cachingA));
        startStation(b, "st-b", saves("B", m_cachingB));
        QVERIFY(a.waitForFinished(kStationMs) && b.waitForFinished(kStationMs));
        const QByteArray toldA = a.readAllStandardOutput(), toldB = b.readAllStandardOutput();
        QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0, (lastLine(toldA) + " / " + lastLine(toldB)).constData());
        QCOMPARE(integrityOf(file), QStringLiteral("ok"));
        Stored stored;
        if (raw)
            stored.raw = rawRowsOf(file);
        else
            QCOMPARE(stored.inspection.loadSubject(file, stored.person), StoreResult::Ok);
        const QString safe = QLatin1String(StationLockTerms::kSafeSshfsOptions);
        const QString refusing = QString::fromUtf8(toldA + toldB).contains(safe) ? safe : QString();
        const QStringList problems = stored.problemsOf("A", toldA, refusing) + stored.problemsOf("B", toldB, refusing);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first: %2")
                                                    .arg(problems.size()).arg(problems.mid(0, 10).join("; "))));
    }

    // Three stations, two of them on one mount, take one file's lock over
    // and over: once they end, no file of theirs lies in its lock folder (a
    // note removed while the mount still has it open is kept there under a
    // hidden name).
    void releasedLocksLeaveNothing()
    {
        const QString file = newFile();
        QProcess stations[3];
        const QStringList mounts{m_mountA, m_mountA, m_mountB};
        for (int n = 0; n < 3; ++n)
            startStation(stations[n], QStringLiteral("st-%1").arg(n), {"takes", onMount(mounts[n], file), "300"});
        for (QProcess &station : stations)
            QCOMPARE(endOf(station), QByteArray());
        const QString locks = QFileInfo(QFileInfo(StationLock::lockPlaceOf(file)).path()).path();
        const QStringList left = entriesBelow(locks, QDir::Files | QDir::Hidden | QDir::System);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("%1 left, the first: %2").arg(left.size())
                                                .arg(left.mid(0, 5).join(", "))));
    }

    // Notes of stations that ended: each "<host> holding", killed holding the
    // lock, or "<host> taking", killed mid-take. The taker holds the file once
    // the last of them is stale by its own looks, retrying every periodMs: of
    // its own machine's at once, of others' within the stale time and a retry.
    void leftNotesAreTakenOver_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("taker");
        QTest::addColumn<int>("periodMs");
        const auto row = [](const char *name, const QStringList &left, const char *taker, int periodMs) {
            QTest::newRow(name) << left << QString::fromLatin1(taker) << periodMs;
        };
        row("a holder and a taker of this machine ended", {"st-a holding", "st-a taking"}, "st-a", 1000);
        row("a holder and a taker of another machine ended", {"st-a holding", "st-a taking"}, "st-b", 1000);
        row("a power cut of two stations taking at once", {"st-a taking", "st-b taking"}, "st-c", 1000);
        // Every 20 s of the usual 30.
        const int scaled = int(std::chrono::milliseconds(kStaleAfter).count() * 2 / 3);
        row("a dead machine's note retried at two thirds of the stale time", {"st-a holding"}, "st-b", scaled);
    }

    void leftNotesAreTakenOver()
    {
        QFETCH(QStringList, left);
        QFETCH(QString, taker);
        QFETCH(int, periodMs);
        const QString file = newFile();
        for (const QString &note : left) {
            const QString host = note.section(' ', 0, 0);
            QProcess station;
            QByteArray told;
            startStation(station, host, {note.endsWith("holding") ? "lock" : "leave", onMount(m_mountA, file), "hold"});
            if (note.endsWith("holding")) {
                QCOMPARE(nextLine(station, told), outcomeLine(Outcome::Held));
                station.kill();
            }
            QVERIFY(station.waitForFinished(kStationMs) && station.exitStatus() == QProcess::CrashExit);
        }
        const bool here = left.first().startsWith(taker + ' ');
        const int tries = here ? 1 : int(std::ceil(double(kStaleAfter.count() * 1000) / periodMs)) + 1;
        // A few tries more tell how far off a taker that holds too late is.
        const QByteArray told = endOf(taker, {"lock", onMount(m_mountB, file), "retry", QString::number(periodMs),
                                              QString::number(tries + 3)});
        const QByteArray held = outcomeLine(Outcome::Held) + " after ";
        QVERIFY2(told.startsWith(held) && told.mid(held.size()).toInt() <= tries, told.constData());
    }

    // Stations start at one moment through far shares, opening the subject
    // or saving it in turn: each holds it in turn, a station once the one
    // before is done, and none is refused. Too far for a take within the
    // stale time, a station says so and names the folder.
    void stationsAtOneMoment_data()
    {
        QTest::addColumn<QStringList>("act");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("staleMs");
        QTest::addColumn<int>("stations");
        QTest::addColumn<QString>("told");  // by each, last
        QTest::addColumn<int>("withinMs");  // both done
        const QStringList open{"open"}, save{"commit", "1"};
        const QString opened = QStringLiteral("opened"), saved = QStringLiteral("saved");
        const int usual = int(std::chrono::milliseconds(kUsualStaleAfter).count());
        QTest::newRow("opening, 20 ms away") << open << 20 << usual << 2 << opened << 60000;
        QTest::newRow("opening, 100 ms away") << open << 100 << usual << 2 << opened << 60000;
        // A save there takes some 70 round trips of its own.
        QTest::newRow("saving in turn, 300 ms away") << save << 300 << usual << 2 << saved << kStationMs;
        QTest::newRow("saving, 300 ms away, a stale time of 1 s")
            << save << 300 << 1000 << 1 << QStringLiteral("отвечает слишком медленно") << 60000;
    }

    void stationsAtOneMoment()
    {
        QFETCH(QStringList, act);
        QFETCH(int, delayMs);
        QFETCH(int, staleMs);
        QFETCH(int, stations);
        QFETCH(QString, told);
        QFETCH(int, withinMs);
        const QString file = newFile();
        makeSubject(file);
        const auto mounts = mountsAt(delayMs);
        QVERIFY2(!mounts.first.isEmpty() && !mounts.second.isEmpty(), qPrintable(m_share->problem()));
        QProcess station[2];
        QByteArray tells[2];
        for (int n = 0; n < stations; ++n) {
            const QString mount = n ? mounts.second : mounts.first;
            startStation(station[n], n ? "st-b" : "st-a", QStringList{act.first(), onMount(mount, file)} + act.mid(1),
                         QString(), staleMs);
            QCOMPARE(nextLine(station[n], tells[n]), QByteArray("ready"));
        }
        for (int n = 0; n < stations; ++n) {
            station[n].write("go\n");
            station[n].waitForBytesWritten();
        }
        QElapsedTimer waited;
        waited.start();
        for (int n = 0; n < stations; ++n) {
            const bool ended = station[n].waitForFinished(int(std::max<qint64>(0, withinMs - waited.elapsed())));
            tells[n] += station[n].readAllStandardOutput();
            QVERIFY2(ended, qPrintable(QStringLiteral("station %1 was not done in %2 s").arg(n).arg(withinMs / 1000)));
            QVERIFY2(QString::fromUtf8(lastLine(tells[n])).contains(told), tells[n].constData());
        }
        // A refusal names the folder.
        if (lastLine(tells[0]).startsWith("refused"))
            QVERIFY2(QString::fromUtf8(tells[0]).contains(mounts.first), tells[0].constData());
    }

    // Two stations save the questionnaire at once through two mounts made by
    // another road. sshfs with its caches off takes every save; with its
    // defaults, every save is refused naming the mount and its caching, as
    // sshfs started by hand is. rclone keeps copies of its own: every save
    // is refused naming the mount and its kind, the file as it was.
    void savesThroughOtherRoads_data()
    {
        QTest::addColumn<SshShare::Road>("road");
        QTest::addColumn<SshShare::Cache>("cache");
        QTest::addColumn<QString>("refusedAs");  // after the mount's point; empty: saved
        using Road = SshShare::Road;
        const SshShare::Cache off = SshShare::Cache::Off, defaults = SshShare::Cache::Defaults;
        const QString caching = QStringLiteral(" подключена через sshfs с кэшем");
        const QString rclone = QStringLiteral(" подключена через fuse.rclone");
        QTest::newRow("sshfs by mount -t fuse.sshfs") << Road::MountCommand << off << QString();
        QTest::newRow("sshfs by mount -t fuse.sshfs, its defaults") << Road::MountCommand << defaults << caching;
        QTest::newRow("sshfs at a relative point") << Road::RelativePoint << off << QString();
        QTest::newRow("sshfs at a relative point, its defaults") << Road::RelativePoint << defaults << caching;
        QTest::newRow("sshfs at a point through a link") << Road::LinkedPoint << off << QString();
        QTest::newRow("sshfs at a point through a link, its defaults") << Road::LinkedPoint << defaults << caching;
        QTest::newRow("rclone, --vfs-cache-mode writes") << Road::RcloneWrites << off << rclone;
        QTest::newRow("rclone, --vfs-cache-mode full") << Road::RcloneFull << off << rclone;
    }

    void savesThroughOtherRoads()
    {
        QFETCH(SshShare::Road, road);
        QFETCH(SshShare::Cache, cache);
        QFETCH(QString, refusedAs);
        const QString missing = SshShare::missing(road);
        if (!missing.isEmpty())
            QSKIP(qPrintable("this mount cannot be made here: " + missing));
        const QString file = newFile();
        makeSubject(file);
        const QByteArray before = fileBytes(file);
        const QString row = QString::number(m_subjects);
        const QString mountA = m_share->mountBy("road-a" + row, road, cache);
        const QString mountB = m_share->mountBy("road-b" + row, road, cache);
        QVERIFY2(!mountA.isEmpty() && !mountB.isEmpty(), qPrintable(m_share->problem()));
        QProcess a, b;
        startStation(a, "st-a", saving("A", onMount(mountA, file), Saving::Questionnaire, 60));
        startStation(b, "st-b", saving("B", onMount(mountB, file), Saving::Questionnaire, 60));
        QVERIFY(a.waitForFinished(kStationMs) && b.waitForFinished(kStationMs));
        const QByteArray toldA = a.readAllStandardOutput(), toldB = b.readAllStandardOutput();
        QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0, (lastLine(toldA) + " / " + lastLine(toldB)).constData());
        Stored stored;
        QCOMPARE(stored.inspection.loadSubject(file, stored.person), StoreResult::Ok);
        // A refusal names the point as the mount table has it, a link's resolved.
        const auto naming = [&](const QString &mount) {
            return refusedAs.isEmpty() ? QString() : QFileInfo(mount).canonicalFilePath() + refusedAs;
        };
        const QStringList problems =
            stored.problemsOf("A", toldA, naming(mountA)) + stored.problemsOf("B", toldB, naming(mountB));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first: %2")
                                                    .arg(problems.size()).arg(problems.mid(0, 10).join("; "))));
        QVERIFY(refusedAs.isEmpty() || fileBytes(file) == before);
    }

    // An intact subject on a mount the program only reads opens as it is; a
    // file that reads as no subject there is refused naming the mount and
    // its kind, never as a strange or damaged file. Nothing is written
    // beside either, no lock note nor its folder.
    void readsOnAMountOnlyRead_data()
    {
        QTest::addColumn<bool>("intact");
        QTest::newRow("an intact subject") << true;
        QTest::newRow("a file that reads as no database") << false;
    }

    void readsOnAMountOnlyRead()
    {
        QFETCH(bool, intact);
        const SshShare::Road road = SshShare::Road::RcloneWrites;
        const QString missing = SshShare::missing(road);
        if (!missing.isEmpty())
            QSKIP(qPrintable("this mount cannot be made here: " + missing));
        const QString file = newFile();
        makeSubject(file);
        if (!intact)
            writeFile(file, QByteArray("no database").repeated(500));
        // The lock folders its making left are gone: a read there would make them anew.
        QDir(QFileInfo(QFileInfo(StationLock::lockPlaceOf(file)).path()).path()).removeRecursively();
        const auto beside = [&file] {
            return entriesBelow(QFileInfo(file).path(),
                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList before = beside();
        const QByteArray bytes = fileBytes(file);
        const QString mount = m_share->mountBy("read-" + QString::number(m_subjects), road);
        QVERIFY2(!mount.isEmpty(), qPrintable(m_share->problem()));
        QProcess station;
        QByteArray told;
        startStation(station, "st-a", {"open", onMount(mount, file)});
        QCOMPARE(nextLine(station, told), QByteArray("ready"));
        const QString ended = QString::fromUtf8(endOf(station));
        const QString naming = QFileInfo(mount).canonicalFilePath() + " подключена через fuse.rclone";
        QVERIFY2(intact ? ended == "opened" : ended.startsWith("refused") && ended.contains(naming), qPrintable(ended));
        QCOMPARE(beside(), before);
        QCOMPARE(fileBytes(file), bytes);
    }

    void cleanupTestCase() { m_share.reset(); }
};

VUG_TEST_MAIN_BESIDE_ANOTHER(TestTwoStations, QCoreApplication, actAsStation)
#include "tst_twostations.moc"
