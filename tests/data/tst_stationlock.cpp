// The lock every station on a shared data folder sees: another station's or
// process's lock keeps the file, a dead one's or a stale one's does not; no
// lock outlives an operation; one program never waits on itself.
#include "StoreFixtures.h"
#include "data/DatabaseFileLock.h"
#include "data/SaveRefusal.h"
#include "data/StationLock.h"
#include "data/StationLockNote.h"
#include "data/SubjectSearchFacts.h"
#include "tests/support/AnotherProgram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <sqlite3.h>
#include <csignal>
#include <unistd.h>

namespace {

enum class Holder { OtherHost, LiveHere, DeadHere, ReusedPidHere, Empty };
enum class Operation { Load, Save, BlobRead, IntegrityCheck, FileLock, SearchRead };
enum class Kill { HoldingTheLock, MidCommit };

}  // namespace

Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Kill)

namespace {

qint64 deadPid()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    gone.waitForStarted(-1);
    const qint64 pid = gone.processId();
    gone.waitForFinished(-1);
    return pid;
}

QByteArray lockOf(Holder holder)
{
    StationLockNote note;
    note.host = holder == Holder::OtherHost ? QStringLiteral("station-b") : StationLockNote::thisHost();
    note.pid = holder == Holder::DeadHere ? deadPid() : qint64(::getppid());
    note.start = StationLockNote::startOf(note.pid) + (holder == Holder::ReusedPidHere ? 1 : 0);
    note.taken = QDateTime(QDate::currentDate(), QTime(0, 3)).toUTC();
    return holder == Holder::Empty ? QByteArray() : note.toBytes();
}

QString lockPathOf(const QString &file)
{
    return StationLock::lockFileOf(file);
}

void putLock(const QString &file, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(lockPathOf(file)).absolutePath()));
    QFile lock(lockPathOf(file));
    QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(bytes) == bytes.size());
}

QStringList locksBeside(const QString &file)
{
    return QDir(QFileInfo(lockPathOf(file)).absolutePath()).entryList(QDir::Files | QDir::Hidden);
}

bool run(Operation operation, const QString &path)
{
    Inspection subject;
    switch (operation) {
    case Operation::Load:
        return subject.load(path) == StoreResult::Ok;
    case Operation::Save:
        return subject.load(path) == StoreResult::Ok && subject.saveTestStruct(&subject.tests[0]) == StoreResult::Ok;
    case Operation::BlobRead:
        return subject.load(path) == StoreResult::Ok && subject.loadRecording(&subject.tests[0]) == StoreResult::Ok
               && !subject.tests[0].labels.isEmpty();
    case Operation::IntegrityCheck:
        return SharedConnection::integrityProblem(path, QStringLiteral("check")).isEmpty();
    case Operation::FileLock:
        return DatabaseFileLock(path).isHeld();
    case Operation::SearchRead: {
        SubjectSearchFacts facts;
        return SubjectSearchFacts::read(path, SubjectSearchFacts::Questionnaire | SubjectSearchFacts::RecordingDays,
                                        facts)
                   == StoreResult::Ok
               && facts.recordingDays.size() == 1;
    }
    }
    return false;
}

// Another program of this host killed while it holds the lock; mid-commit
// its pages are in the file and the rest in the journal.
bool killedHolding(bool midCommit, const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const char *act = midCommit ? "PRAGMA cache_size=1; BEGIN IMMEDIATE; "
                                  "INSERT INTO inspection VALUES ('x', 99, zeroblob(4000000));"
                                : "SELECT count(*) FROM inspection; BEGIN; SELECT count(*) FROM inspection;";
    if (sqlite3_exec(db, act, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    ::raise(SIGKILL);
    return false;
}

// Another station's program: holds the file's lock until told to stop.
bool holdUntilStopped(const QString &path, const QString &ready, const QString &stop)
{
    const StationLock held(path);
    if (held.outcome() != StationLock::Outcome::Held || !QFile(ready).open(QIODevice::WriteOnly))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(stop) && waited.elapsed() < 120000)
        QThread::msleep(20);
    return true;
}

bool actAsAnotherProgram(const QStringList &words)
{
    if (words.value(0) == QLatin1String("hold"))
        return holdUntilStopped(words.value(1), words.value(2), words.value(3));
    return killedHolding(words.value(0) == QLatin1String("mid-commit"), words.value(1));
}

}  // namespace

class TestStationLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StationLock::setStaleAfter(std::chrono::seconds(30)); }
    void anotherHoldersLock_data();
    void anotherHoldersLock();
    void anotherStationsProgramHoldsTheFile();
    void noLockOutlivesAnOperation_data();
    void noLockOutlivesAnOperation();
    void oneProgramNeverWaitsOnItself();
    void threadsTakingLocksAtOnceLeaveNone();
    void aHeldLockIsRefreshed();
    void aLockLiesWhereEveryStationLooks();
    void aKilledHolderLeavesTheFileWhole_data();
    void aKilledHolderLeavesTheFileWhole();

private:
    QTemporaryDir m_folder;
    QString m_path;
};

void TestStationLock::init()
{
    m_path = m_folder.filePath(QStringLiteral("Иванов.qmz"));
    QFile::remove(m_path);
    QFile::remove(lockPathOf(m_path));
    Inspection subject(m_path);
    Inspection::_Test test = StoreFixtures::recordedTest(QStringLiteral("Тест 1"), 40);
    QCOMPARE(subject.saveTestStruct(&test, false), StoreResult::Ok);
    QCOMPARE(subject.saveRecording(&test), StoreResult::Ok);
}

void TestStationLock::anotherHoldersLock_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<int>("staleMs");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("told");
    const QString otherHost = QStringLiteral("файл занят программой на компьютере «station-b» с 00:03");
    QTest::newRow("another station") << Holder::OtherHost << 60000 << false << otherHost;
    QTest::newRow("another process of this host") << Holder::LiveHere << 60000 << false
                                                   << QStringLiteral("файл занят другой программой");
    QTest::newRow("a dead process of this host") << Holder::DeadHere << 60000 << true << QString();
    QTest::newRow("its process id taken by another") << Holder::ReusedPidHere << 60000 << true << QString();
    QTest::newRow("another station gone quiet") << Holder::OtherHost << 200 << true << QString();
    QTest::newRow("an empty lock, fresh") << Holder::Empty << 60000 << false
                                          << QStringLiteral("файл занят другой программой");
    QTest::newRow("an empty lock, stale") << Holder::Empty << 200 << true << QString();
}

void TestStationLock::anotherHoldersLock()
{
    QFETCH(Holder, holder);
    QFETCH(int, staleMs);
    QFETCH(bool, opens);
    QFETCH(QString, told);
    StationLock::setStaleAfter(std::chrono::milliseconds(staleMs));
    const QByteArray lock = lockOf(holder);
    putLock(m_path, lock);
    Inspection subject;
    const StoreResult result = subject.load(m_path);
    if (opens) {
        QCOMPARE(result, StoreResult::Ok);
        QCOMPARE(subject.tests.size(), 1);
        QCOMPARE(locksBeside(m_path), QStringList());
        return;
    }
    QCOMPARE(result, StoreResult::Busy);
    QCOMPARE(SaveRefusal::reason(result, m_path), told);
    QFile left(lockPathOf(m_path));
    QVERIFY(left.open(QIODevice::ReadOnly));
    QCOMPARE(left.readAll(), lock);
}

// A program of its own under a host name of its own (a UTS namespace, as root).
void TestStationLock::anotherStationsProgramHoldsTheFile()
{
    const QString ready = m_folder.filePath(QStringLiteral("ready")), stop = m_folder.filePath(QStringLiteral("stop"));
    QProcess station;
    station.start(QStringLiteral("unshare"),
                  {QStringLiteral("-u"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("hostname station-b && exec \"$0\" \"$@\""), QCoreApplication::applicationFilePath(),
                   QString::fromLatin1(AnotherProgram::flag()), QStringLiteral("hold"), m_path, ready, stop});
    QVERIFY(station.waitForStarted(-1));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready) || station.state() == QProcess::NotRunning, 60000);
    if (!QFile::exists(ready))
        QSKIP("no host name of its own for another program here (unshare -u needs root)");
    Inspection subject;
    const StoreResult busy = subject.load(m_path);
    const QString told = SaveRefusal::reason(busy, m_path);
    QFile(stop).open(QIODevice::WriteOnly);
    QVERIFY(station.waitForFinished(-1));
    QCOMPARE(busy, StoreResult::Busy);
    QVERIFY2(told.startsWith(QStringLiteral("файл занят программой на компьютере «station-b» с ")), qPrintable(told));
    QCOMPARE(subject.load(m_path), StoreResult::Ok);
    QCOMPARE(locksBeside(m_path), QStringList());
}

void TestStationLock::noLockOutlivesAnOperation_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("load") << Operation::Load;
    QTest::newRow("save") << Operation::Save;
    QTest::newRow("blob read") << Operation::BlobRead;
    QTest::newRow("integrity check") << Operation::IntegrityCheck;
    QTest::newRow("file lock") << Operation::FileLock;
    QTest::newRow("search read") << Operation::SearchRead;
}

void TestStationLock::noLockOutlivesAnOperation()
{
    QFETCH(Operation, operation);
    putLock(m_path, lockOf(Holder::OtherHost));
    QVERIFY(!run(operation, m_path));
    QVERIFY(QFile::remove(lockPathOf(m_path)));
    QVERIFY(run(operation, m_path));
    QCOMPARE(locksBeside(m_path), QStringList());
}

// A lock held here (as a rename holds it) is shared by every connection and
// thread of this program: none waits out the busy time.
void TestStationLock::oneProgramNeverWaitsOnItself()
{
    const StationLock held(m_path);
    QCOMPARE(held.outcome(), StationLock::Outcome::Held);
    QVERIFY(run(Operation::Load, m_path));
    QVERIFY(run(Operation::FileLock, m_path));
    bool loaded = false;
    QThread *search = QThread::create([this, &loaded] {
        const SharedConnection::ThreadConnection connection;
        loaded = run(Operation::Load, m_path);
    });
    search->start();
    QVERIFY(search->wait());
    delete search;
    QVERIFY(loaded);
    QCOMPARE(locksBeside(m_path), QStringList{QFileInfo(m_path).fileName()});
    // Nor on SQLite's memory count, which only a set-up before it starts turns off.
    sqlite3_int64 used = 0, highest = 0;
    QCOMPARE(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
    QCOMPARE(highest, sqlite3_int64(0));
}

// A search's threads take and give back the locks of many files, some the
// same, at once: each is held while taken, and none is left.
void TestStationLock::threadsTakingLocksAtOnceLeaveNone()
{
    std::atomic<int> refused{0};
    QVector<QThread *> threads;
    for (int t = 0; t < 8; ++t) {
        threads << QThread::create([this, t, &refused] {
            for (int i = 0; i < 200; ++i) {
                const QString file = m_folder.filePath(QStringLiteral("s%1.qmz").arg((t + i) % 5));
                const StationLock held(file);
                if (held.outcome() != StationLock::Outcome::Held || !QFile::exists(lockPathOf(file)))
                    ++refused;
            }
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        QVERIFY(thread->wait());
        delete thread;
    }
    QCOMPARE(refused.load(), 0);
    QCOMPARE(locksBeside(m_path), QStringList());
}

// A long hold (an import's commit) blocks the thread that holds the lock:
// another thread keeps it changing, so no other station takes it for stale.
void TestStationLock::aHeldLockIsRefreshed()
{
    StationLock::setStaleAfter(std::chrono::milliseconds(200));
    const StationLock held(m_path);
    QFile lock(lockPathOf(m_path));
    QVERIFY(lock.open(QIODevice::ReadOnly));
    const QByteArray taken = lock.readAll();
    QVERIFY(StationLockNote::fromBytes(taken).isThisProcess());
    QTRY_VERIFY_WITH_TIMEOUT(lock.seek(0) && lock.readAll() != taken, 30000);
}

// A hidden lock could look like a temporary file the start removes.
void TestStationLock::aLockLiesWhereEveryStationLooks()
{
    const QString temporary = m_folder.filePath(QStringLiteral(".Иванов.qmz~vorkel.AbCdEf"));
    const StationLock held(temporary);
    QCOMPARE(held.outcome(), StationLock::Outcome::Held);
    QCOMPARE(locksBeside(temporary), QStringList{QStringLiteral(",Иванов.qmz~vorkel.AbCdEf")});
    // Every station looks in the same one of the lock folders, whatever its processor.
    const QString locks = QFileInfo(m_folder.path()).canonicalFilePath() + "/" + StationLock::kFolder;
    QCOMPARE(lockPathOf(temporary), locks + "/12/,Иванов.qmz~vorkel.AbCdEf");
    QCOMPARE(lockPathOf(m_path), locks + "/14/Иванов.qmz");
}

void TestStationLock::aKilledHolderLeavesTheFileWhole_data()
{
    QTest::addColumn<QString>("act");
    QTest::newRow("holding the lock") << QStringLiteral("holding");
    QTest::newRow("mid-commit") << QStringLiteral("mid-commit");
}

void TestStationLock::aKilledHolderLeavesTheFileWhole()
{
    QFETCH(QString, act);
    const QByteArray before = StoreFixtures::fileBytes(m_path);
    QVERIFY(!AnotherProgram::act({act, m_path}));
    QCOMPARE(locksBeside(m_path).size(), 1);
    QCOMPARE(StoreFixtures::fileBytes(m_path) != before, act == QLatin1String("mid-commit"));
    QVERIFY(run(Operation::BlobRead, m_path));
    QCOMPARE(SharedConnection::integrityProblem(m_path, QStringLiteral("check")), QString());
    QCOMPARE(StoreFixtures::fileBytes(m_path), before);
    QCOMPARE(locksBeside(m_path), QStringList());
}

VUG_TEST_MAIN_BESIDE_ANOTHER(TestStationLock, QCoreApplication, actAsAnotherProgram)
#include "tst_stationlock.moc"
