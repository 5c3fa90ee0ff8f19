// One rule judges whether the writer of a lock or a temporary name is an ended
// process of this machine, its host and boot: a clone of this host's name never is.
#include "data/sharedfolder/ProcessIdentity.h"
#include "data/sharedfolder/StationLockNote.h"
#include "data/sharedfolder/TemporaryName.h"

#include <QtTest>

#include <unistd.h>

class TestProcessIdentity : public QObject
{
    Q_OBJECT
private slots:
    void oneRuleForLocksAndTemporaries_data()
    {
        QTest::addColumn<QByteArray>("boot");  // empty: a writer of the old shape
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<bool>("otherStart");  // the start named is not that of the process of that id
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("thisProcess");
        const QByteArray here = ProcessIdentity::thisProcess().boot, clone(16, here.startsWith('0') ? '1' : '0');
        const qint64 gone = 4194304, self = ::getpid();  // gone: above any pid_max
        QTest::newRow("this machine, process ended") << here << gone << true << true << false;
        QTest::newRow("this machine, its id now another start's") << here << self << true << true << false;
        QTest::newRow("this machine, live process") << here << qint64(::getppid()) << false << false << false;
        QTest::newRow("this process") << here << self << false << false << true;
        QTest::newRow("a clone, its pid not running here") << clone << gone << true << false << false;
        QTest::newRow("a clone, its pid and start running here") << clone << self << false << false << false;
        QTest::newRow("old shape, no boot, pid not running here") << QByteArray() << gone << true << false << false;
    }
    // The writer as a temporary name's mark and a lock note's lines name it.
    void oneRuleForLocksAndTemporaries()
    {
        QFETCH(QByteArray, boot);
        QFETCH(qint64, pid);
        QFETCH(bool, otherStart);
        QFETCH(bool, ended);
        QFETCH(bool, thisProcess);
        const ProcessIdentity &here = ProcessIdentity::thisProcess();
        QVERIFY2(here.isThisMachine(), "this machine's host and boot are readable");
        const QByteArray process = QByteArray::number(pid);
        const QByteArray start = QByteArray::number(ProcessIdentity::startOf(pid) + (otherStart ? 1 : 0));
        const QString mark = TemporaryName::encodedHost(here.host) + '-' + (boot.isEmpty() ? QByteArray() : boot + '-')
                             + process + '-' + start;
        QCOMPARE(TemporaryName::leftoverOf(mark) == TemporaryName::Leftover::Remove, ended);
        const QByteArray noteBoot = boot.isEmpty() ? QByteArray() : "\nboot=" + boot;
        const StationLockNote note =
            StationLockNote::fromBytes("host=" + here.host + "\npid=" + process + "\nstart=" + start + noteBoot);
        QCOMPARE(note.isDeadHere(), ended);
        QCOMPARE(note.isThisProcess(), thisProcess);
        QCOMPARE(note.isThisHost(), boot == here.boot);
        QCOMPARE(mark == TemporaryName::ownerMark(), thisProcess);
        const QRegularExpression marks(QRegularExpression::anchoredPattern(TemporaryName::ownerPattern()));
        QCOMPARE(marks.match(mark).hasMatch(), !boot.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProcessIdentity)
#include "tst_processidentity.moc"
