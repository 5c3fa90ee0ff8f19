// One rule judges whether the writer of a lock or a temporary name is a
// process of this machine that has ended: a machine is its host and its boot,
// so a cloned station of the same host name never takes another's live files.
#include "data/sharedfolder/ProcessIdentity.h"
#include "data/sharedfolder/StationLockNote.h"
#include "data/sharedfolder/TemporaryName.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

enum class Boot { ThisOne, Another, None };
enum class Pid { Ended, Live, ThisProcess, Reused };
Q_DECLARE_METATYPE(Boot)
Q_DECLARE_METATYPE(Pid)

namespace {

// A process id that names no process: a child that has ended and been reaped.
qint64 endedPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

ProcessIdentity writer(Boot boot, Pid pid)
{
    ProcessIdentity identity = ProcessIdentity::thisProcess();
    if (boot == Boot::None)
        identity.boot.clear();
    else if (boot == Boot::Another)
        identity.boot[0] = identity.boot.at(0) == 'f' ? 'e' : 'f';
    if (pid == Pid::Ended)
        identity.pid = endedPid();
    else if (pid == Pid::Live)
        identity.pid = ::getppid();
    identity.start = pid == Pid::Ended ? 1 : ProcessIdentity::startOf(identity.pid) + (pid == Pid::Reused ? 1 : 0);
    return identity;
}

// The mark a temporary name carries; of the old shape without a boot.
QString markOf(const ProcessIdentity &identity)
{
    QStringList parts{TemporaryName::encodedHost(identity.host), QString::fromLatin1(identity.boot),
                      QString::number(identity.pid), QString::number(identity.start)};
    if (identity.boot.isEmpty())
        parts.removeAt(1);
    return parts.join('-');
}

// The lock note's lines; of the old shape without a boot.
StationLockNote noteOf(const ProcessIdentity &identity)
{
    QByteArray bytes = "host=" + identity.host + "\npid=" + QByteArray::number(identity.pid)
                       + "\nstart=" + QByteArray::number(identity.start) + '\n';
    if (!identity.boot.isEmpty())
        bytes += "boot=" + identity.boot + '\n';
    return StationLockNote::fromBytes(bytes);
}

}  // namespace

class TestProcessIdentity : public QObject
{
    Q_OBJECT
private slots:
    void oneRuleForLocksAndTemporaries_data();
    void oneRuleForLocksAndTemporaries();
};

void TestProcessIdentity::oneRuleForLocksAndTemporaries_data()
{
    QTest::addColumn<Boot>("boot");
    QTest::addColumn<Pid>("pid");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("thisProcess");
    QTest::newRow("this machine, process ended") << Boot::ThisOne << Pid::Ended << true << false;
    QTest::newRow("this machine, its id now another start's") << Boot::ThisOne << Pid::Reused << true << false;
    QTest::newRow("this machine, live process") << Boot::ThisOne << Pid::Live << false << false;
    QTest::newRow("this process") << Boot::ThisOne << Pid::ThisProcess << false << true;
    QTest::newRow("a clone, its pid not running here") << Boot::Another << Pid::Ended << false << false;
    QTest::newRow("a clone, its pid and start running here") << Boot::Another << Pid::ThisProcess << false << false;
    QTest::newRow("old shape, no boot, pid not running here") << Boot::None << Pid::Ended << false << false;
}

void TestProcessIdentity::oneRuleForLocksAndTemporaries()
{
    QFETCH(Boot, boot);
    QFETCH(Pid, pid);
    QFETCH(bool, ended);
    QFETCH(bool, thisProcess);
    QVERIFY2(ProcessIdentity::thisProcess().isThisMachine(), "this machine's host and boot are readable");
    const ProcessIdentity identity = writer(boot, pid);
    const QString mark = markOf(identity);
    QCOMPARE(TemporaryName::leftoverOf(mark) == TemporaryName::Leftover::Remove, ended);
    const StationLockNote note = noteOf(identity);
    QCOMPARE(note.isDeadHere(), ended);
    QCOMPARE(note.isThisProcess(), thisProcess);
    QCOMPARE(note.isThisHost(), boot == Boot::ThisOne);
    // The names' patterns find every mark that names a boot.
    QCOMPARE(mark == TemporaryName::ownerMark(), thisProcess);
    const QRegularExpression marks(QRegularExpression::anchoredPattern(TemporaryName::ownerPattern()));
    QCOMPARE(marks.match(mark).hasMatch(), boot != Boot::None);
}

QTEST_GUILESS_MAIN(TestProcessIdentity)
#include "tst_processidentity.moc"
