// A subject saved or read through an sshfs share whose connection is reset
// in the midst of the save's commit or the read, by the relay of the test's
// own that carries it.
#include "StoreFixtures.h"
#include "data/ReadRefusal.h"
#include "data/SaveRefusal.h"
#include "tests/support/AnotherProgram.h"
#include "tests/support/DatabaseFileLayer.h"
#include "tests/support/DelayRelay.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/SshShare.h"

#include <QApplication>
#include <QScopeGuard>

#include <csignal>
#include <cstring>
#include <utility>

using namespace StoreFixtures;

namespace {

enum class Road { Save, Read };

// Set by the test: the relay to reset, once, at the next commit of a save
// or read of a page past the first.
qint64 g_relayToReset = 0;
Road g_resetIn = Road::Save;

// Resets the armed relay and waits until it is gone, so the save's writes
// and syncs, or the read, meet the dropped share.
void resetArmedRelay(Road road)
{
    if (road != g_resetIn)
        return;
    const pid_t relay = pid_t(std::exchange(g_relayToReset, 0));
    if (relay > 0 && ::kill(relay, SIGUSR1) == 0) {
        while (::kill(relay, 0) == 0)
            QThread::msleep(10);
    }
}

int hookCommits(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, [](void *) {
        resetArmedRelay(Road::Save);
        return 0;
    }, nullptr);
    return SQLITE_OK;
}

// A disk or share that brings less than the file holds, once armed: SQLite
// takes the bytes missing for zeros, and the page read for damage.
bool g_cutNextPageRead = false;

int pageRead(sqlite3_file *file, void *into, int bytes, sqlite3_int64 at)
{
    // The first page, read at every open, stays whole.
    const bool pastFirstPage = bytes >= 512 && at >= bytes;
    if (pastFirstPage)
        resetArmedRelay(Road::Read);
    if (!g_cutNextPageRead || !pastFirstPage)
        return DatabaseFileLayer::below()->xRead(file, into, bytes, at);
    g_cutNextPageRead = false;
    std::memset(into, 0, size_t(bytes));
    return SQLITE_IOERR_SHORT_READ;
}

bool actAsRelay(const QStringList &words) { return DelayRelay::run(words); }

}  // namespace

Q_DECLARE_METATYPE(Road)

class TestShareDrop : public QObject
{
    Q_OBJECT
    QScopedPointer<SshShare> m_share;
    int m_subjects = 0;

private slots:
    void initTestCase()
    {
        DatabaseFileLayer::install([](sqlite3_io_methods &methods) { methods.xRead = pageRead; });
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookCommits));
        if (!SshShare::missing().isEmpty())
            return;
        m_share.reset(new SshShare);
        QVERIFY2(m_share->start(), qPrintable(m_share->problem()));
    }

    // A save whose read came back short from an intact file is told as the
    // disk or share failing, with the retry, never as the file damaged.
    void readCutShortInSave()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Петров.qmz"));
        Inspection inspection(file);
        inspection.tests = {recordedTest(QStringLiteral("recorded"), 20)};
        saveTests(inspection);
        Inspection::_Person person;
        person.Comments = QStringLiteral("сказал правду");
        g_cutNextPageRead = true;
        const StoreResult refused = inspection.savePerson(person);
        QVERIFY(!g_cutNextPageRead && refused != StoreResult::Ok);

        MessageBoxAnswerer answers({QMessageBox::Retry});
        QCOMPARE(int(SaveRefusal::settle(nullptr, file, refused, [&] { return inspection.savePerson(person); })),
                 int(SaveRefusal::Outcome::Saved));
        QCOMPARE(answers.asked().size(), 1);
        QVERIFY2(answers.asked()[0].contains(SaveRefusal::outOfReach())
                     && answers.asked()[0].contains(QStringLiteral("Повторить")),
                 qPrintable(answers.asked()[0]));
    }

    // The save or read is refused for the share away, never for a file
    // gone, moved or damaged, and its retry, once the share answers, is done.
    void connectionResetMidway_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<Road>("road");
        const QString reconnect = QStringLiteral("reconnect");
        QTest::newRow("save, mount without reconnect, made again at the second retry") << QString() << Road::Save;
        QTest::newRow("save, mount with reconnect") << reconnect << Road::Save;
        QTest::newRow("read, mount without reconnect, made again at the second retry") << QString() << Road::Read;
        QTest::newRow("read, mount with reconnect") << reconnect << Road::Read;
    }

    void connectionResetMidway()
    {
        if (!m_share)
            QSKIP(qPrintable(QStringLiteral("no network share to test on: ") + SshShare::missing()));
        QFETCH(QString, options);
        QFETCH(Road, road);
        const QString name = QStringLiteral("mount-") + (options.isEmpty() ? QStringLiteral("plain") : options);
        const QString relay = DelayRelay::command(QString::fromLatin1(AnotherProgram::flag()), 0);
        const auto mount = [&] { return m_share->mount(name, relay, SshShare::Cache::Off, options); };
        QString point = mount();
        QVERIFY2(!point.isEmpty(), qPrintable(m_share->problem()));
        const auto unmounted = qScopeGuard([&] { m_share->unmount(point); });
        const QString file = QDir(point).filePath(QStringLiteral("Петров %1.qmz").arg(++m_subjects));
        Inspection inspection(file);
        inspection.tests = {recordedTest(QStringLiteral("recorded"), 20)};
        saveTests(inspection);
        Inspection::_Person person, read;
        person.Comments = QStringLiteral("сказал правду");
        if (road == Road::Read)
            QCOMPARE(int(inspection.savePerson(person)), int(StoreResult::Ok));

        const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        g_relayToReset = SshShare::processWith(program.constData(), "relay");
        g_resetIn = road;
        QVERIFY(g_relayToReset > 0);
        // Without reconnect the mount is dead or gone: a retry first finds
        // it so, then it is made again while the box is open.
        const int retries = options.isEmpty() ? 2 : 1;
        MessageBoxAnswerer answers(QVector<QMessageBox::StandardButton>(retries, QMessageBox::Retry).toList());
        answers.whileAsking = [&] {
            if (answers.asked().size() == 2) {
                m_share->unmount(point);
                point = mount();
            }
        };
        const auto save = [&] { return inspection.savePerson(person); };
        const bool done = road == Road::Save
                              ? SaveRefusal::settle(nullptr, file, save(), save) == SaveRefusal::Outcome::Saved
                              : ReadRefusal::settle(nullptr, file, QStringLiteral("анкета"),
                                                    [&] { return inspection.loadPerson(read); })
                                    == StoreResult::Ok;
        QCOMPARE(answers.asked().size(), retries);
        for (const QString &told : answers.asked()) {
            qInfo().noquote() << told;
            QVERIFY2(told.contains(SaveRefusal::outOfReach())
                         && (road == Road::Read || told.contains(QStringLiteral("Повторить"))),
                     qPrintable(told));
        }
        QVERIFY(done);
        QCOMPARE(int(Inspection(file).loadPerson(read)), int(StoreResult::Ok));
        QCOMPARE(read.Comments, person.Comments);
    }

    void cleanupTestCase() { m_share.reset(); }
};

VUG_TEST_MAIN_BESIDE_ANOTHER(TestShareDrop, QApplication, actAsRelay)
#include "tst_sharedrop.moc"
