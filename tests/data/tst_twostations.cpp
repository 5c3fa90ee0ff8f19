// Two stations on one data folder on a network share: an sshd of the test's
// own, mounted twice by sshfs with every cache off, one mount and one host
// name for each station, so neither sees the other's POSIX locks or flocks.
// Each station is a process of this program saving one subject through its
// own mount: every save told saved is in the file, every refusal is told and
// left nothing behind, the file passes SQLite's integrity check, also when a
// station is killed mid-save. A start on one station leaves the other's write.
#include "BallFixtures.h"
#include "StoreFixtures.h"
#include "data/LeftoverSweep.h"
#include "data/SaveRefusal.h"
#include "data/StationLock.h"
#include "data/WholeFile.h"
#include "tests/support/AnotherProgram.h"
#include "tests/support/SshShare.h"
#include "tests/support/TestHome.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <thread>

using namespace StoreFixtures;

namespace {

enum class Saving { Points, Questionnaire, RecordingEnd };

constexpr int kSaves = 200;
constexpr int kTicks = 200;
// A killed station's lock is taken over after this, not after the share's
// usual time away: the survivor goes on within the test's time.
constexpr std::chrono::seconds kStaleAfter(4);
// Long enough for 200 saves a station through the share on a busy machine,
// within the test function's own limit.
constexpr int kStationMs = 240000;

const QString kRecorded = QStringLiteral("recorded");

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

// --- a station: a process of its own ---

void tell(const QString &line)
{
    std::cout << line.toStdString() << std::endl;  // flushed: the station may be killed next
}

// What the station was told of one save, with the time it took.
void tellSave(const char *what, int n, const StoreResult &result, const QString &file, qint64 ms)
{
    if (result == StoreResult::Ok) {
        tell(QStringLiteral("saved %1 %2 %3").arg(QLatin1String(what)).arg(n).arg(ms));
        return;
    }
    const QString words = SaveRefusal::text(result, file, true).simplified();
    tell(QStringLiteral("refused %1 %2 %3 %4 %5").arg(QLatin1String(what)).arg(n).arg(int(result)).arg(ms).arg(words));
}

// Killed a while into the commit-th commit: mid-save, at whatever step of
// the commit the delay meets.
int g_commitsToDeath = 0;
int g_deathDelayUs = 0;

int countCommit(void *)
{
    if (--g_commitsToDeath == 0) {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::microseconds(g_deathDelayUs));
            ::raise(SIGKILL);
        }).detach();
    }
    return 0;
}

int hookCommits(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, countCommit, nullptr);
    return SQLITE_OK;
}

void dieAtCommit(int commit, int delayUs)
{
    g_commitsToDeath = commit;
    g_deathDelayUs = delayUs;
    if (commit > 0)
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookCommits));
}

class Station
{
public:
    Station(const QString &file, const QString &name) : m_file(file), m_name(name) {}

    // Read as an editor holds it; the other station may hold the file a while.
    bool open()
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (m_inspection.loadSubject(m_file, m_person) == StoreResult::Ok
                && m_inspection.loadRecording(named(m_inspection, kRecorded)) == StoreResult::Ok)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    void save(Saving kind, int n)
    {
        switch (kind) {
        case Saving::Points:
            return savePoints(n);
        case Saving::Questionnaire:
            return saveComment(n);
        case Saving::RecordingEnd:
            return saveTake(n);
        }
    }

private:
    // Refused: shown as the file holds it, as the refused window does.
    void savePoints(int n)
    {
        Inspection::_Test *recorded = named(m_inspection, kRecorded);
        BallFixtures::putBall(recorded->valuationBall_012, BallFixtures::ball(presentationOf(m_name), n, n % 3, 0, 0));
        const StoreResult result = timed("points", n, [&] { return m_inspection.saveBallValuation(recorded); });
        if (result == StoreResult::Ok)
            return;
        recorded->valuationBall_012[presentationOf(m_name)].remove(n);
        if (result == StoreResult::Changed)
            m_inspection.rereadTest(recorded);
    }

    void saveComment(int n)
    {
        const QString before = m_person.Comments;
        m_person.Comments += wordOf(m_name, n);
        const StoreResult result = timed("questionnaire", n, [&] { return m_inspection.savePerson(m_person); });
        if (result == StoreResult::Ok)
            return;
        m_person.Comments = before;
        if (result == StoreResult::Changed)
            m_inspection.loadPerson(m_person);
    }

    // A recording's end: the test's structure, then its recording.
    void saveTake(int n)
    {
        m_inspection.appendTest(recordedTest(takeOf(m_name, n), kTicks, n));
        StoreResult result = timed("structure", n, [&] { return m_inspection.saveTestStruct(&m_inspection.tests.last()); });
        if (result == StoreResult::Ok)
            result = timed("recording", n, [&] { return m_inspection.saveRecording(&m_inspection.tests.last()); });
        if (result == StoreResult::Changed)
            m_inspection.reread();
    }

    template <typename Save>
    StoreResult timed(const char *what, int n, Save save)
    {
        QElapsedTimer clock;
        clock.start();
        const StoreResult result = save();
        tellSave(what, n, result, m_file, clock.elapsed());
        return result;
    }

    QString m_file;
    QString m_name;
    Inspection m_inspection;
    Inspection::_Person m_person;
};

// "save" <kind> <station> <file> <commit to die at> <delay in µs>: the saves of one station.
bool stationSaves(const QStringList &words)
{
    dieAtCommit(words.value(4).toInt(), words.value(5).toInt());
    Station station(words.value(3), words.value(2));
    if (!station.open()) {
        tell(QStringLiteral("unread"));
        return false;
    }
    for (int n = 0; n < kSaves; ++n)
        station.save(Saving(words.value(1).toInt()), n);
    return true;
}

// "write" <file> <bytes>: a file written whole, the first half, then the rest once told.
bool stationWrites(const QStringList &words)
{
    const QByteArray bytes = words.value(2).toUtf8().repeated(100000);
    WholeFile file(words.value(1));
    if (!file.open())
        return false;
    file.file().write(bytes.left(bytes.size() / 2));
    tell(QStringLiteral("writing"));
    std::string go;
    std::getline(std::cin, go);
    file.file().write(bytes.mid(bytes.size() / 2));
    const bool committed = file.commit();
    tell(committed ? QStringLiteral("committed") : file.failure());
    return committed;
}

bool actAsStation(const QStringList &words)
{
    StationLock::setStaleAfter(kStaleAfter);
    if (words.value(0) == QLatin1String("save"))
        return stationSaves(words);
    if (words.value(0) == QLatin1String("write"))
        return stationWrites(words);
    // "start" <data folder>: what the program's start does to the data folder.
    LeftoverSweep::atStart(words.value(1));
    return true;
}

// --- the test program ---

// A process of this program under its own host name, ended with the test.
void startStation(QProcess &station, const QString &host, const QStringList &words)
{
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(SshShare::tool("setpriv"),
                  QStringList{QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), SshShare::tool("unshare"),
                              QStringLiteral("-u"), QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("hostname \"$0\" && exec \"$@\""), host,
                              QCoreApplication::applicationFilePath(), AnotherProgram::flag()}
                      + words);
}

// A subject file of that person with two recorded tests and a planned one.
void makeSubject(const QString &file)
{
    Inspection made(file);
    made.tests = {recordedTest(kRecorded, 2000), recordedTest("second", 2000, 2), recordedTest("planned", 0)};
    saveTests(made);
    Inspection::_Person person;
    person.LastName = QStringLiteral("Петров");
    QVERIFY(made.savePerson(person) == StoreResult::Ok);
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
        if (what == QLatin1String("structure") || !take)
            return take;
        return take->recorded && inspection.loadRecording(take) == StoreResult::Ok
               && take->samples(0)->size() == kTicks;
    }
};

// What one station was told, checked against the file: the problems found.
// What one station's saves of a kind took, and how many were refused.
struct Tally {
    QVector<int> ms;
    int busy = 0;
    int changed = 0;
};

QStringList checkTold(const QString &station, const QByteArray &output, Stored &stored, QMap<QString, Tally> &tallies)
{
    QStringList problems;
    for (const QByteArray &line : output.split('\n')) {
        const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '));
        if (words.size() < 4)
            continue;
        const QString what = words[1];
        const int n = words[2].toInt();
        const bool saved = words[0] == QLatin1String("saved");
        Tally &tally = tallies[what];
        tally.ms << words[saved ? 3 : 4].toInt();
        if (saved && !stored.holds(station, what, n))
            problems << QStringLiteral("%1: %2 %3 told saved, not in the file").arg(station, what).arg(n);
        if (saved)
            continue;
        const int code = words[3].toInt();
        tally.busy += code == StoreResult::Busy;
        tally.changed += code == StoreResult::Changed;
        if (code != StoreResult::Busy && code != StoreResult::Changed)
            problems << QStringLiteral("%1: %2 %3 refused for a fault: %4").arg(station, what).arg(n).arg(QString::fromUtf8(line));
        if (words.size() < 6)
            problems << QStringLiteral("%1: %2 %3 refused untold").arg(station, what).arg(n);
        if (stored.holds(station, what, n))
            problems << QStringLiteral("%1: %2 %3 told refused, yet in the file").arg(station, what).arg(n);
    }
    return problems;
}

QString integrityOf(const QString &path)
{
    sqlite3 *db = nullptr;
    QString verdict = QStringLiteral("not opened");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
            && sqlite3_step(check) == SQLITE_ROW)
            verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
        else
            verdict = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// Told in the log: the figures of the lock's cost through the share.
void tellTallies(const char *station, const QMap<QString, Tally> &tallies)
{
    for (auto kind = tallies.cbegin(); kind != tallies.cend(); ++kind) {
        QVector<int> ms = kind->ms;
        std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
        qInfo("%s: %d %s saves, %d refused as busy, %d for the other's change; median %d ms", station, ms.size(),
              qPrintable(kind.key()), kind->busy, kind->changed, ms[ms.size() / 2]);
    }
}

}  // namespace

Q_DECLARE_METATYPE(Saving)

class TestTwoStations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void savesOfTwoStations_data();
    void savesOfTwoStations();
    void startLeavesAnotherStationsWrite();
    void cleanupTestCase();

private:
    QScopedPointer<SshShare> m_share;
    QString m_mountA;
    QString m_mountB;
    int m_subjects = 0;
};

void TestTwoStations::initTestCase()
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

void TestTwoStations::cleanupTestCase()
{
    m_share.reset();
}

void TestTwoStations::savesOfTwoStations_data()
{
    QTest::addColumn<Saving>("savingA");
    QTest::addColumn<Saving>("savingB");
    QTest::addColumn<int>("deathCommit");  // of station A; 0: it lives
    QTest::addColumn<int>("deathDelayUs");
    QTest::newRow("points beside points") << Saving::Points << Saving::Points << 0 << 0;
    QTest::newRow("questionnaire beside questionnaire") << Saving::Questionnaire << Saving::Questionnaire << 0 << 0;
    QTest::newRow("recording's end beside points") << Saving::RecordingEnd << Saving::Points << 0 << 0;
    QTest::newRow("recording's end killed mid-commit beside points")
        << Saving::RecordingEnd << Saving::Points << 61 << 3000;
    QTest::newRow("points killed mid-commit beside questionnaire")
        << Saving::Points << Saving::Questionnaire << 50 << 1000;
}

void TestTwoStations::savesOfTwoStations()
{
    QFETCH(Saving, savingA);
    QFETCH(Saving, savingB);
    QFETCH(int, deathCommit);
    QFETCH(int, deathDelayUs);
    const QString name = QStringLiteral("Петров %1.qmz").arg(++m_subjects);
    const QString file = QDir(m_share->folder()).filePath(name);
    makeSubject(file);
    QProcess a, b;
    const auto saving = [&](Saving kind, const QString &station, const QString &mount, int death, int delay) {
        return QStringList{QStringLiteral("save"), QString::number(int(kind)), station, QDir(mount).filePath(name),
                           QString::number(death), QString::number(delay)};
    };
    startStation(a, QStringLiteral("st-a"), saving(savingA, QStringLiteral("A"), m_mountA, deathCommit, deathDelayUs));
    startStation(b, QStringLiteral("st-b"), saving(savingB, QStringLiteral("B"), m_mountB, 0, 0));
    QVERIFY(a.waitForFinished(kStationMs) && b.waitForFinished(kStationMs));
    QCOMPARE(a.exitStatus() == QProcess::CrashExit, deathCommit > 0);
    QVERIFY(deathCommit > 0 || a.exitCode() == 0);
    QCOMPARE(b.exitCode(), 0);
    const QByteArray toldA = a.readAllStandardOutput(), toldB = b.readAllStandardOutput();

    QCOMPARE(integrityOf(file), QStringLiteral("ok"));
    Stored stored;
    QCOMPARE(stored.inspection.loadSubject(file, stored.person), StoreResult::Ok);
    QCOMPARE(stored.inspection.loadMarks(), StoreResult::Ok);
    QMap<QString, Tally> talliesA, talliesB;
    const QStringList problems = checkTold("A", toldA, stored, talliesA) + checkTold("B", toldB, stored, talliesB);
    tellTallies("A", talliesA);
    tellTallies("B", talliesB);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first: %2")
                                                .arg(problems.size())
                                                .arg(problems.mid(0, 10).join(QStringLiteral("; ")))));
    // The survivor goes on once the dead station's hold is over.
    QVERIFY(deathCommit == 0 || toldB.trimmed().split('\n').last().startsWith("saved"));
}

void TestTwoStations::startLeavesAnotherStationsWrite()
{
    const QString name = QStringLiteral("Петров.qmz");
    QProcess writer, start;
    startStation(writer, QStringLiteral("st-a"), {QStringLiteral("write"), QDir(m_mountA).filePath(name), "ab"});
    while (!writer.canReadLine() && writer.waitForReadyRead(kStationMs)) {
    }
    QCOMPARE(writer.readLine().trimmed(), QByteArray("writing"));
    startStation(start, QStringLiteral("st-b"), {QStringLiteral("start"), m_mountB});
    QVERIFY(start.waitForFinished(kStationMs));
    QCOMPARE(start.exitCode(), 0);
    writer.write("go\n");
    QVERIFY(writer.waitForFinished(kStationMs));
    QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("committed"));
    QCOMPARE(fileBytes(QDir(m_share->folder()).filePath(name)), QByteArray("ab").repeated(100000));
}

VUG_TEST_MAIN_BESIDE_ANOTHER(TestTwoStations, QCoreApplication, actAsStation)
#include "tst_twostations.moc"
