// Two stations, processes of this program under host names of their own, save
// one subject through two sshfs mounts of the test's own sshd, so neither sees
// the other's POSIX locks or flocks.
#include "BallFixtures.h"
#include "StoreFixtures.h"
#include "data/LeftoverSweep.h"
#include "data/SaveRefusal.h"
#include "data/sharedfolder/StationLock.h"
#include "data/sharedfolder/WholeFile.h"
#include "tests/support/AnotherProgram.h"
#include "tests/support/SshShare.h"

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
// Long enough for 200 saves a station through the share on a busy machine.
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

// "save" <kind> <station> <file> <commit to die at> <delay in µs>: the saves of one station.
bool stationSaves(const QStringList &words)
{
    g_commitsToDeath = words.value(4).toInt();
    g_deathDelayUs = words.value(5).toInt();
    if (g_commitsToDeath > 0)
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookCommits));
    const QString station = words.value(2), file = words.value(3);
    Inspection inspection;
    Inspection::_Person person;
    // Read as an editor holds it; the other station may hold the file a while.
    for (int attempt = 1; inspection.loadSubject(file, person) != StoreResult::Ok
                          || inspection.loadRecording(named(inspection, kRecorded)) != StoreResult::Ok; ++attempt) {
        if (attempt == 50)
            return false;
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
    for (int n = 0; n < kSaves; ++n) {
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

// "write" <file> <bytes>: a file written whole, the first half, then the rest once told.
bool stationWrites(const QStringList &words)
{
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

// A process of this program under its own host name, ended with the test.
void startStation(QProcess &station, const QString &host, const QStringList &words)
{
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(SshShare::tool("setpriv"),
                  QStringList{"--pdeathsig", "KILL", SshShare::tool("unshare"), "-u", "sh", "-c",
                              "hostname \"$0\" && exec \"$@\"", host, QCoreApplication::applicationFilePath(),
                              AnotherProgram::flag()} + words);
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

    // What one station was told, against the file: the problems found. The
    // figures of the lock's cost through the share go to the log.
    QStringList problemsOf(const QString &station, const QByteArray &output)
    {
        struct Tally { QVector<int> ms; int busy = 0, changed = 0; };
        QMap<QString, Tally> tallies;
        QStringList problems;
        for (const QByteArray &line : output.split('\n')) {
            const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '));
            if (words.size() < 4)
                continue;
            const QString told = QStringLiteral("%1: %2 %3 told ").arg(station, words[1], words[2]);
            const bool saved = words[0] == QLatin1String("saved");
            if (saved != holds(station, words[1], words[2].toInt()))
                problems << told + (saved ? "saved, not in the file" : "refused, yet in the file");
            Tally &tally = tallies[words[1]];
            tally.ms << words[3].toInt();
            if (saved)
                continue;
            const int code = words.value(4).toInt();
            tally.busy += code == StoreResult::Busy;
            tally.changed += code == StoreResult::Changed;
            if (code != StoreResult::Busy && code != StoreResult::Changed)
                problems << told + "refused for a fault: " + QString::fromUtf8(line);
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

class TestTwoStations : public QObject
{
    Q_OBJECT
    QScopedPointer<SshShare> m_share;
    QString m_mountA, m_mountB;
    int m_subjects = 0;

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

    void savesOfTwoStations()
    {
        QFETCH(Saving, savingA);
        QFETCH(Saving, savingB);
        QFETCH(int, deathCommit);
        QFETCH(int, deathDelayUs);
        const QString name = QStringLiteral("Петров %1.qmz").arg(++m_subjects);
        const QString file = QDir(m_share->folder()).filePath(name);
        makeSubject(file);
        QProcess a, b;
        startStation(a, "st-a", {"save", QString::number(int(savingA)), "A", QDir(m_mountA).filePath(name),
                                 QString::number(deathCommit), QString::number(deathDelayUs)});
        startStation(b, "st-b", {"save", QString::number(int(savingB)), "B", QDir(m_mountB).filePath(name), "0", "0"});
        QVERIFY(a.waitForFinished(kStationMs) && b.waitForFinished(kStationMs));
        QCOMPARE(a.exitStatus() == QProcess::CrashExit, deathCommit > 0);
        QVERIFY(deathCommit > 0 || a.exitCode() == 0);
        QCOMPARE(b.exitCode(), 0);
        QCOMPARE(integrityOf(file), QStringLiteral("ok"));
        Stored stored;
        QCOMPARE(stored.inspection.loadSubject(file, stored.person), StoreResult::Ok);
        QCOMPARE(stored.inspection.loadMarks(), StoreResult::Ok);
        QStringList problems = stored.problemsOf("A", a.readAllStandardOutput());
        const QByteArray toldB = b.readAllStandardOutput();
        problems += stored.problemsOf("B", toldB);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first: %2")
                                                    .arg(problems.size()).arg(problems.mid(0, 10).join("; "))));
        // The survivor goes on once the dead station's hold is over.
        QVERIFY(deathCommit == 0 || toldB.trimmed().split('\n').last().startsWith("saved"));
    }

    void startLeavesAnotherStationsWrite()
    {
        const QString name = QStringLiteral("Петров.qmz");
        QProcess writer, start;
        startStation(writer, "st-a", {"write", QDir(m_mountA).filePath(name), "ab"});
        while (!writer.canReadLine() && writer.waitForReadyRead(kStationMs)) {}
        QCOMPARE(writer.readLine().trimmed(), QByteArray("writing"));
        startStation(start, "st-b", {"start", m_mountB});
        QVERIFY(start.waitForFinished(kStationMs));
        QCOMPARE(start.exitCode(), 0);
        writer.write("go\n");
        QVERIFY(writer.waitForFinished(kStationMs));
        QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("committed"));
        QCOMPARE(fileBytes(QDir(m_share->folder()).filePath(name)), QByteArray("ab").repeated(100000));
    }

    void cleanupTestCase() { m_share.reset(); }
};

VUG_TEST_MAIN_BESIDE_ANOTHER(TestTwoStations, QCoreApplication, actAsStation)
#include "tst_twostations.moc"
