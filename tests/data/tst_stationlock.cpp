// The lock every station on a shared data folder sees: another station's or
// process's lock keeps the file, a dead one's or a stale one's does not; no
// lock outlives an operation; one program never waits on itself.
#include "StoreFixtures.h"
#include "data/DatabaseFileLock.h"
#include "data/SaveRefusal.h"
#include "data/StationLock.h"
#include "data/StationLockNote.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

namespace {

enum class Holder { OtherHost, LiveHere, DeadHere, ReusedPidHere, Empty };
enum class Operation { Load, Save, BlobRead, IntegrityCheck, FileLock };

}  // namespace

Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Operation)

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
    const QFileInfo info(file);
    return info.absolutePath() + QLatin1Char('/') + QLatin1String(StationLock::kFolder) + QLatin1Char('/')
           + info.fileName();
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
    }
    return false;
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
    void noLockOutlivesAnOperation_data();
    void noLockOutlivesAnOperation();
    void oneProgramNeverWaitsOnItself();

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

void TestStationLock::noLockOutlivesAnOperation_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("load") << Operation::Load;
    QTest::newRow("save") << Operation::Save;
    QTest::newRow("blob read") << Operation::BlobRead;
    QTest::newRow("integrity check") << Operation::IntegrityCheck;
    QTest::newRow("file lock") << Operation::FileLock;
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
}

VUG_TEST_MAIN(TestStationLock, QCoreApplication)
#include "tst_stationlock.moc"
