#include "StoreFixtures.h"
#include "data/DatabaseFileLock.h"
#include "data/SaveRefusal.h"
#include "data/sharedfolder/KeptLockFolders.h"
#include "data/sharedfolder/ProcessIdentity.h"
#include "data/sharedfolder/StationLock.h"
#include "data/sharedfolder/StationLockNote.h"
#include "data/SubjectSearchFacts.h"
#include "tests/support/AnotherProgram.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

enum class Holder { OtherHost, TwoOtherHosts, LiveHere, DeadHere, DeadOnClone, Empty };
enum class Operation { Load, Save, BlobRead, IntegrityCheck, FileLock, SearchRead };
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Operation)

namespace {

// A note of the holder, named after the host when it is another station,
// put in the file's lock place under a token that starts with the digit.
QByteArray putNote(const QString &file, Holder holder, const QString &host, char digit)
{
    StationLockNote note = StationLockNote::ofThisProcess();
    note.host = holder == Holder::OtherHost ? host : note.host;
    note.boot = holder == Holder::DeadOnClone ? QByteArray(16, note.boot.startsWith('0') ? '1' : '0') : note.boot;
    const bool dead = holder == Holder::DeadHere || holder == Holder::DeadOnClone;
    note.pid = dead ? 4194304 : qint64(::getppid());  // above any pid_max: names no process
    note.start = ProcessIdentity::startOf(note.pid);
    note.taken = QDateTime(QDate::currentDate(), QTime(0, 3)).toUTC();
    const QByteArray bytes = holder == Holder::Empty ? QByteArray() : note.toBytes();
    QDir().mkpath(QFileInfo(StationLock::lockPlaceOf(file)).path());  // if not, the write fails
    StoreFixtures::writeFile(StationLock::lockPlaceOf(file) + '@' + digit + "123456789abcdef0123456789abcdef", bytes);
    return bytes;
}

// The holder's notes put in the file's lock place, in the order of their names.
QByteArrayList putLock(const QString &file, Holder holder)
{
    if (holder == Holder::TwoOtherHosts)
        return {putNote(file, Holder::OtherHost, QStringLiteral("station-b"), '0'),
                putNote(file, Holder::OtherHost, QStringLiteral("station-c"), '1')};
    return {putNote(file, holder, QStringLiteral("station-b"), '0')};
}

// The file's lock's notes, "<place>@<token>", in the order of their names.
QStringList noteFilesOf(const QString &file)
{
    const QFileInfo place(StationLock::lockPlaceOf(file));
    QStringList notes = place.dir().entryList({place.fileName() + "@*"}, QDir::Files | QDir::Hidden, QDir::Name);
    for (QString &note : notes)
        note = place.dir().filePath(note);
    return notes;
}

// The file's lock's one note; empty when there is not one.
QString noteFileOf(const QString &file)
{
    const QStringList notes = noteFilesOf(file);
    return notes.size() == 1 ? notes.first() : QString();
}

QByteArray noteOf(const QString &file) { return StoreFixtures::fileBytes(noteFileOf(file)); }

QByteArrayList notesOf(const QString &file)
{
    QByteArrayList notes;
    for (const QString &note : noteFilesOf(file))
        notes << StoreFixtures::fileBytes(note);
    return notes;
}

// The locks held in the file's lock folder, by place, and anything else left there.
QStringList locksBeside(const QString &file)
{
    QStringList held;
    for (const QString &entry : QFileInfo(StationLock::lockPlaceOf(file)).dir().entryList(
             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        held << entry.section(QLatin1Char('@'), 0, 0);
    return held;
}

bool run(Operation operation, const QString &path)
{
    SubjectSearchFacts facts;
    const auto asked = SubjectSearchFacts::Questionnaire | SubjectSearchFacts::RecordingDays;
    if (operation == Operation::IntegrityCheck)
        return SharedConnection::integrityProblem(path, QStringLiteral("check")).isEmpty();
    if (operation == Operation::FileLock)
        return DatabaseFileLock(path).isHeld();
    if (operation == Operation::SearchRead)
        return SubjectSearchFacts::read(path, asked, facts) == StoreResult::Ok && facts.recordingDays.size() == 1;
    Inspection subject;
    if (subject.load(path) != StoreResult::Ok)
        return false;
    if (operation == Operation::Save)
        return subject.saveTestStruct(&subject.tests[0]) == StoreResult::Ok;
    return operation == Operation::Load
           || (subject.loadRecording(&subject.tests[0]) == StoreResult::Ok && !subject.tests[0].labels.isEmpty());
}

// The file whose note is taken away, as another station takes a stale lock,
// when a save next begins a transaction; emptied once done.
QString g_takenAway;

int takeAwayAtBegin(void *, int action, const char *statement, const char *, const char *, const char *)
{
    if (action == SQLITE_TRANSACTION && qstrcmp(statement, "BEGIN") == 0 && !g_takenAway.isEmpty()) {
        QFile::remove(QFileInfo(g_takenAway).dir().filePath("taken"));
        QFile::rename(noteFileOf(g_takenAway), QFileInfo(g_takenAway).dir().filePath("taken"));
        g_takenAway.clear();
    }
    return SQLITE_OK;
}

int hookTransactions(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    return sqlite3_set_authorizer(db, takeAwayAtBegin, nullptr);
}

// How a program of this machine holding the file is named.
QString heldHere(qint64 process)
{
    return QStringLiteral("файл занят программой «%1» на этом компьютере (процесс %2)")
        .arg(QString::fromLocal8Bit(ProcessIdentity::nameOf(process)))
        .arg(process);
}

// Killed holding the lock, or mid-commit: its pages are then in the file and
// the rest in the journal; or stopped holding the lock until it is killed.
bool actAsAnotherProgram(const QStringList &words)
{
    const QString path = words.value(1);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const char *act = words.value(0) == QLatin1String("mid-commit")
                          ? "PRAGMA cache_size=1; BEGIN IMMEDIATE; "
                            "INSERT INTO inspection VALUES ('x', 99, zeroblob(4000000));"
                          : "SELECT count(*) FROM inspection; BEGIN; SELECT count(*) FROM inspection;";
    if (sqlite3_exec(db, act, nullptr, nullptr, nullptr) == SQLITE_OK)
        ::raise(words.value(0) == QLatin1String("stopped") ? SIGSTOP : SIGKILL);
    return false;
}

}  // namespace

class TestStationLock : public QObject
{
    Q_OBJECT
    QTemporaryDir m_folder;
    QString m_path;

private slots:
    void init()
    {
        m_path = m_folder.filePath(QStringLiteral("Иванов.qmz"));
        QFile::remove(m_path);
        QDir(QFileInfo(StationLock::lockPlaceOf(m_path)).path()).removeRecursively();
        Inspection subject(m_path);
        Inspection::_Test test = StoreFixtures::recordedTest(QStringLiteral("Тест 1"), 40);
        QCOMPARE(subject.saveTestStruct(&test, false), StoreResult::Ok);
        QCOMPARE(subject.saveRecording(&test), StoreResult::Ok);
    }
    void initTestCase() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookTransactions)); }
    void cleanup() { StationLock::setStaleAfter(std::chrono::seconds(30)); }

    void anotherHoldersLock_data()
    {
        QTest::addColumn<Holder>("holder");
        QTest::addColumn<int>("staleMs");
        QTest::addColumn<QString>("told");  // empty: the file opens
        QTest::addColumn<bool>("timed");    // from when it can be taken over told after it
        const QString other = QStringLiteral("файл занят другой программой");
        const QString onHost = QStringLiteral("файл занят программой на компьютере «%1» с 00:03");
        QTest::newRow("another station") << Holder::OtherHost << 60000 << onHost.arg("station-b") << true;
        QTest::newRow("two other stations")
            << Holder::TwoOtherHosts << 60000
            << QStringLiteral("файл занят программами на компьютерах «station-b», «station-c»") << true;
        // Alive here, it may hold the file's own lock: no takeover opens it.
        QTest::newRow("another process of this host") << Holder::LiveHere << 1000 << heldHere(::getppid()) << false;
        QTest::newRow("a dead process of this host") << Holder::DeadHere << 60000 << QString() << false;
        // A cloned station of this host's name: its process ids are not this machine's.
        QTest::newRow("a dead process of a clone")
            << Holder::DeadOnClone << 60000 << onHost.arg(QString::fromUtf8(ProcessIdentity::thisProcess().host))
            << true;
        QTest::newRow("another station gone quiet") << Holder::OtherHost << 1000 << QString() << false;
        QTest::newRow("an empty lock, fresh") << Holder::Empty << 60000 << other << true;
        QTest::newRow("an empty lock, stale") << Holder::Empty << 1000 << QString() << false;
    }
    void anotherHoldersLock()
    {
        QFETCH(Holder, holder);
        QFETCH(int, staleMs);
        QFETCH(QString, told);
        QFETCH(bool, timed);
        StationLock::setStaleAfter(std::chrono::milliseconds(staleMs));
        const QByteArrayList lock = putLock(m_path, holder);
        Inspection subject;
        const QDateTime before = QDateTime::currentDateTime();
        const StoreResult result = subject.load(m_path);
        const QDateTime after = QDateTime::currentDateTime();
        if (told.isEmpty()) {
            QCOMPARE(result, StoreResult::Ok);
            QCOMPARE(subject.tests.size(), 1);
            QCOMPARE(locksBeside(m_path), QStringList());
            return;
        }
        QCOMPARE(result, StoreResult::Busy);
        const QString reason = SaveRefusal::reason(result, m_path);
        if (!timed) {
            QCOMPARE(reason, told);
            QCOMPARE(notesOf(m_path), lock);
            return;
        }
        QVERIFY2(reason.startsWith(told + QStringLiteral("; если ")) && reason.contains("можно будет занять с"),
                 qPrintable(reason));
        // The stale time from this process's first sight of the notes.
        const QDateTime from = result.lock().takeOverFrom;
        QVERIFY(from >= before.addMSecs(staleMs - 1000) && from <= after.addMSecs(staleMs + 1000));
        QCOMPARE(notesOf(m_path), lock);
    }

    // A program of this machine stopped inside a read holds the file's own
    // lock beside its note: it is named, and no time is promised, before or
    // after its note would be stale; once it ends the file opens.
    void aStoppedHolderIsNamedWithNoTimePromised()
    {
        StationLock::setStaleAfter(std::chrono::milliseconds(200));
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {AnotherProgram::flag(), "stopped", m_path});
        QVERIFY(holder.waitForStarted());
        while (!ProcessIdentity::isStopped(holder.processId()))
            QVERIFY(!holder.waitForFinished(10));
        const QString told = heldHere(holder.processId())
                             + QStringLiteral("; она остановлена и держит файл, пока её не продолжат или не завершат");
        Inspection subject;
        for (int look = 0; look < 2; ++look) {
            const StoreResult result = subject.load(m_path);
            QCOMPARE(result, StoreResult::Busy);
            QCOMPARE(SaveRefusal::reason(result, m_path), told);
            // Past the stale time its note would be taken over.
            QThread::msleep(400);
        }
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(subject.load(m_path), StoreResult::Ok);
    }

    void noLockOutlivesAnOperation_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("load") << Operation::Load;
        QTest::newRow("save") << Operation::Save;
        QTest::newRow("blob read") << Operation::BlobRead;
        QTest::newRow("integrity check") << Operation::IntegrityCheck;
        QTest::newRow("file lock") << Operation::FileLock;
        QTest::newRow("search read") << Operation::SearchRead;
    }
    void noLockOutlivesAnOperation()
    {
        QFETCH(Operation, operation);
        putLock(m_path, Holder::OtherHost);
        QVERIFY(!run(operation, m_path));
        QVERIFY(QFile::remove(noteFileOf(m_path)));
        QVERIFY(run(operation, m_path));
        QCOMPARE(locksBeside(m_path), QStringList());
        // A lock held here (as a rename holds it) is shared by every connection
        // and thread of this program: none waits out the busy time.
        const StationLock held(m_path);
        QVERIFY(run(operation, m_path));
        bool done = false;
        QThreadPool search;
        search.start([this, operation, &done] {
            const SharedConnection::ThreadConnection connection;
            done = run(operation, m_path);
        });
        search.waitForDone();
        QVERIFY(done);
        QCOMPARE(locksBeside(m_path), QStringList{QFileInfo(m_path).fileName()});
        // Nor on SQLite's memory count, which only a set-up before it starts turns off.
        sqlite3_int64 used = 0, highest = 0;
        QCOMPARE(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
        QCOMPARE(highest, sqlite3_int64(0));
    }

    // A file that is a link is neither locked nor opened through SQLite: the
    // lock would lie beside the link while the file it leads to is elsewhere.
    void aLinkIsNeitherLockedNorOpened()
    {
        const QTemporaryDir elsewhere;
        const QString link = elsewhere.filePath(QStringLiteral("Петров.qmz"));
        QVERIFY(QFile::link(m_path, link));
        const StationLock lock(link);
        QCOMPARE(lock.outcome(), StationLock::Outcome::Refused);
        QCOMPARE(lock.verdict().place, StationLockVerdict::Place::Link);
        QVERIFY(!DatabaseFileLock(link).isHeld());
    }

    // A subject made anew where its lock is refused is not made at all: an
    // empty file left there would be listed as a subject nobody can write.
    void aNewFileIsNotMadeWhereItsLockIsRefused()
    {
        const QTemporaryDir folder;
        StoreFixtures::writeFile(folder.filePath(QLatin1String(StationLockTerms::kFolder)), "not a folder");
        const QString path = folder.filePath(QStringLiteral("Новый.qmz"));
        const StoreResult made = Inspection(path).saveTestStruct(nullptr);
        QVERIFY(made != StoreResult::Ok);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY2(SaveRefusal::reason(made, path).contains(QStringLiteral("не папка")),
                 qPrintable(SaveRefusal::reason(made, path)));
    }

    // A search's threads take and give back the locks of many files, some the
    // same, at once: each is held while taken, and none is left.
    void threadsTakingLocksAtOnceLeaveNone()
    {
        std::atomic<int> refused{0};
        QThreadPool threads;
        threads.setMaxThreadCount(8);
        for (int t = 0; t < 8; ++t)
            threads.start([this, t, &refused] {
                for (int i = 0; i < 200; ++i) {
                    const QString file = m_folder.filePath(QStringLiteral("s%1.qmz").arg((t + i) % 5));
                    const StationLock held(file);
                    if (held.outcome() != StationLock::Outcome::Held || noteOf(file).isEmpty())
                        ++refused;
                }
            });
        threads.waitForDone();
        QCOMPARE(refused.load(), 0);
        QCOMPARE(locksBeside(m_path), QStringList());
    }

    // A search keeps its lock folders open while it runs: one removed
    // meanwhile is opened afresh, and none stays open after the search.
    void keptLockFoldersFollowTheirFolderAndClose()
    {
        const QString locks = QFileInfo(StationLock::lockPlaceOf(m_path)).path();
        const auto openOnLocks = [&locks] {
            int open = 0;
            for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
                open += fd.symLinkTarget() == locks;
            return open;
        };
        {
            const KeptLockFolders kept;
            QCOMPARE(StationLock(m_path).outcome(), StationLock::Outcome::Held);
            QVERIFY(QDir(locks).removeRecursively());
            QCOMPARE(StationLock(m_path).outcome(), StationLock::Outcome::Held);
            QCOMPARE(openOnLocks(), 1);
        }
        QCOMPARE(openOnLocks(), 0);
    }

    // A hidden lock could look like a temporary file the start removes. A long
    // hold (an import's commit) blocks the thread that holds the lock: another
    // thread keeps it changing, so no other station takes it for stale.
    void aHeldLockLiesWhereEveryStationLooksAndKeepsChanging()
    {
        StationLock::setStaleAfter(std::chrono::milliseconds(200));
        const QString temporary = m_folder.filePath(QStringLiteral(".Иванов.qmz~vorkel.AbCdEf"));
        const StationLock held(temporary);  // held, or it leaves no lock there
        QCOMPARE(locksBeside(temporary), QStringList{QStringLiteral(",Иванов.qmz~vorkel.AbCdEf")});
        const QByteArray taken = noteOf(temporary);
        QVERIFY(StationLockNote::fromBytes(taken).isThisProcess());
        QTRY_VERIFY_WITH_TIMEOUT(noteOf(temporary) != taken, 30000);
        // Every station looks in the same one of the lock folders, whatever its processor.
        const QString locks = QFileInfo(m_folder.path()).canonicalFilePath() + "/" + StationLockTerms::kFolder;
        QCOMPARE(StationLock::lockPlaceOf(temporary), locks + "/12/,Иванов.qmz~vorkel.AbCdEf");
        QCOMPARE(StationLock::lockPlaceOf(m_path), locks + "/14/Иванов.qmz");
    }

    // Its note taken away (by a station that judged it stale) as the first
    // save begins to write, a holder writes nothing more, and says why; the
    // saves and takes of the file that follow, by another test's save or
    // another thread, leave that cause with the refusal, whose retry saves.
    void aHoldTakenAwayWritesNothing_data()
    {
        QTest::addColumn<int>("moved");  // tests with moved marks
        QTest::addColumn<bool>("threadTakes");
        QTest::newRow("one test's save") << 1 << false;
        QTest::newRow("the first of two tests' saves") << 2 << false;
        QTest::newRow("a take by another thread before the box") << 1 << true;
    }
    void aHoldTakenAwayWritesNothing()
    {
        QFETCH(int, moved);
        QFETCH(bool, threadTakes);
        Inspection::_Test second = StoreFixtures::recordedTest(QStringLiteral("Тест 2"), 40, 2);
        QCOMPARE(Inspection(m_path).saveTestStruct(&second, false), StoreResult::Ok);
        QCOMPARE(Inspection(m_path).saveRecording(&second), StoreResult::Ok);
        Inspection subject;
        QCOMPARE(subject.load(m_path), StoreResult::Ok);
        for (int t = 0; t < moved; ++t) {
            QCOMPARE(subject.loadRecording(&subject.tests[t]), StoreResult::Ok);
            subject.tests[t].labels[0].TickAStart = 1000 + t;
            subject.tests[t].labelsModified = true;
        }
        g_takenAway = m_path;
        const StoreResult refused = subject.saveModifiedTests();
        QVERIFY(g_takenAway.isEmpty());
        QVERIFY(refused != StoreResult::Ok);
        if (threadTakes) {
            QThreadPool search;
            search.start([this] {
                const SharedConnection::ThreadConnection connection;
                run(Operation::SearchRead, m_path);
            });
            search.waitForDone();
        }
        const QString told = SaveRefusal::text(refused, m_path, true);
        QVERIFY2(told.contains(QStringLiteral("блокировка файла потеряна"))
                     && told.contains(QStringLiteral("Повторить сохранение")), qPrintable(told));
        QCOMPARE(subject.saveModifiedTests(), StoreResult::Ok);
        Inspection back;
        QCOMPARE(back.load(m_path), StoreResult::Ok);
        for (int t = 0; t < moved; ++t) {
            QCOMPARE(back.loadRecording(&back.tests[t]), StoreResult::Ok);
            QCOMPARE(back.tests[t].labels[0].TickAStart, 1000 + t);
        }
    }

    void aKilledHolderLeavesTheFileWhole_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("holding the lock") << QStringLiteral("holding");
        QTest::newRow("mid-commit") << QStringLiteral("mid-commit");
    }
    void aKilledHolderLeavesTheFileWhole()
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
};

VUG_TEST_MAIN_BESIDE_ANOTHER(TestStationLock, QCoreApplication, actAsAnotherProgram)
#include "tst_stationlock.moc"
