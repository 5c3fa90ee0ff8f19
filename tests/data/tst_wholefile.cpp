/*
 * Checks two behaviours. WholeFile leaves its destination untouched until commit, then replaces it
 * whole. LeftoverSweep, run at start, removes only the temporaries that a killed writer of the
 * same host and boot left behind. The fsync override fails directory syncs on demand, so a commit
 * whose rename succeeded but whose folder sync failed can be checked. Killed writers and sweepers
 * run in children forked through toldByChild, which returns their results over a pipe, so each
 * child reads the host name afresh. initTestCase must run first: it tries to get a private UTS
 * namespace so that setHost can rename the host without touching the machine.
 */
#include "data/LeftoverSweep.h"
#include "data/TemporaryVideo.h"
#include "data/sharedfolder/ProcessIdentity.h"
#include "data/sharedfolder/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A folder's sync fails with an I/O error while set.
std::atomic<bool> g_folderSyncFails{false};

// Returns the literal "(none)" when the file cannot be opened, so a comparison tells a missing
// file apart from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}
}  // namespace

// Replaces fsync for the whole test binary and finds the real one with dlsym(RTLD_NEXT). Only a
// directory descriptor fails, and only while g_folderSyncFails is set; it fails with EIO. A file
// sync, or a descriptor fstat cannot read, goes to the real call.
extern "C" int fsync(int descriptor)
{
    // Resolved once, on the first call; the static's initialisation is thread-safe.
    static const auto system = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat status {};
    // The flag is tested first, so in normal runs no fstat is made.
    if (!g_folderSyncFails || fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode))
        return system(descriptor);
    errno = EIO;
    return -1;
}

class TestWholeFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void destinationHoldsOldOrWholeNew_data();
    void destinationHoldsOldOrWholeNew();
    void onlyLeftoversOfCutWritesRemoved_data();
    void onlyLeftoversOfCutWritesRemoved();

private:
    void setHost(const QString &host);
    static QString writtenByKilledProcess(const QString &kind, const QString &path);
    static QByteArray toldByChild(const std::function<QByteArray()> &work);

    // True only if unshare(CLONE_NEWUTS) succeeded. Without it setHost does nothing, and rows that
    // need another host, or a name built on this host, are skipped.
    bool m_hostsOwn = false;
};

void TestWholeFile::destinationHoldsOldOrWholeNew_data()
{
    // Columns: link makes the destination a symlink to a separate target; committed says whether
    // commit is called; folderSyncFails fails the directory fsync during that commit.
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<bool>("folderSyncFails");
    QTest::newRow("committed over a file") << false << true << false;
    QTest::newRow("not committed") << false << false << false;
    QTest::newRow("committed over a link: the link replaced, its target kept") << true << true << false;
    // Renamed already: the new file stays, but the commit is told as failed.
    QTest::newRow("the folder's sync failing after the rename") << false << true << true;
}

void TestWholeFile::destinationHoldsOldOrWholeNew()
{
    QFETCH(bool, link);
    QFETCH(bool, committed);
    QFETCH(bool, folderSyncFails);
    QTemporaryDir dir;
    const QString destination = dir.filePath(QStringLiteral("файл.kqmz"));
    const QString target = dir.filePath(QStringLiteral("target"));
    // Made as any new file is: the new one is to take the same permissions.
    const int old = ::open(QFile::encodeName(link ? target : destination).constData(), O_CREAT | O_WRONLY, 0666);
    QVERIFY(old >= 0 && ::write(old, "old", 3) == 3 && ::close(old) == 0);
    // QFileInfo follows a link, so in the link rows this reads the target's mode, which is also
    // what the file made by a commit must end up with.
    const QFile::Permissions made = QFileInfo(link ? target : destination).permissions();
    // QFile::link(target, destination) creates destination as a symlink pointing at target.
    QVERIFY(!link || QFile::link(target, destination));
    {
        WholeFile file(destination);
        QVERIFY(file.open() && file.file().write("new") == 3);
        // Before commit, the written bytes sit in a separate temporary and the destination still
        // reads "old".
        QCOMPARE(contents(destination), QByteArray("old"));
        g_folderSyncFails = folderSyncFails;
        // Short-circuit: commit runs only in committed rows. Otherwise the WholeFile is destroyed
        // uncommitted at the end of the block, and the destination must still hold "old".
        const bool done = committed && file.commit();
        // Cleared at once, so later fsyncs in this process behave normally.
        g_folderSyncFails = false;
        QCOMPARE(done, committed && !folderSyncFails);
        // After the failed folder sync, failure() carries EIO's text from qt_error_string; in the
        // other rows it is empty.
        QCOMPARE(file.failure(), folderSyncFails ? qt_error_string(EIO) : QString());
    }
    QCOMPARE(contents(destination), QByteArray(committed ? "new" : "old"));
    // A commit over a link replaces the link itself with a regular file, so the target keeps "old"
    // (checked below).
    QCOMPARE(QFileInfo(destination).isSymLink(), link && !committed);
    QCOMPARE(QFileInfo(destination).permissions(), made);
    QCOMPARE(contents(target), QByteArray(link ? "old" : "(none)"));
    // Hidden and System are included so a leftover dot-temporary or a dangling link would be
    // counted. Only the destination remains, plus the target in link rows, whether the commit
    // succeeded, failed on sync, or never ran.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), link ? 2 : 1);
}

void TestWholeFile::initTestCase()
{
    // Hosts of the test's own, the machine's untouched. A process reads its
    // host once: this one's files name st1, the children's their own.
    m_hostsOwn = ::unshare(CLONE_NEWUTS) == 0;
    setHost(QStringLiteral("st1"));
}

void TestWholeFile::onlyLeftoversOfCutWritesRemoved_data()
{
    QTest::addColumn<QString>("kind");
    // mode is the permission set on the entry; 0 leaves it as made. removed is whether the sweep
    // must delete the entry.
    QTest::addColumn<QString>("name");  // a write's destination, a recording's folder, else the entry made
    QTest::addColumn<QString>("writer");  // the writing station's host
    QTest::addColumn<QString>("sweeper");  // the starting station's
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("removed");
    const QString cyrillic = QStringLiteral("станция"), longest(32, QChar(0x416));  // 64 bytes, as long as a host goes
    QTest::newRow("a subject file's killed write") << "killed" << "data/Петров.qmz" << "st1" << "st1" << 0 << true;
    QTest::newRow("in a sub-folder's media folder") << "killed" << "data/Отдел/__1__/Петров.avi" << "st1" << "st1" << 0 << true;
    QTest::newRow("in the recovery folder") << "killed" << "data.recovery/Петров-20260101-101010.qmz" << "st1" << "st1" << 0 << true;
    QTest::newRow("on a disk showing 0777 for every file") << "killed" << "data/Петров.qmz" << "st1" << "st1" << 0777 << true;
    // 125 two-byte characters make 250 bytes, and "1.avi" adds 5, so the destination's name is 255
    // bytes; the leftover's name must still fit in 255 (checked at 178).
    QTest::newRow("a file name of 255 bytes, the longest host") << "killed" << "data/__1__/" + QString(125, QChar(0x416)) + "1.avi" << longest << longest << 0 << true;
    QTest::newRow("a Cyrillic host's own") << "killed" << "data/Петров.qmz" << cyrillic << cyrillic << 0 << true;
    // Host names are compared exactly: st-1 and st1 differ, in either direction.
    QTest::newRow("host st-1's, swept by st1") << "killed" << "data/Петров.qmz" << "st-1" << "st1" << 0 << false;
    QTest::newRow("host st1's, swept by st-1") << "killed" << "data/Петров.qmz" << "st1" << "st-1" << 0 << false;
    QTest::newRow("a Cyrillic host's, swept by another") << "killed" << "data/Петров.qmz" << cyrillic << "узел" << 0 << false;
    QTest::newRow("in the locks' hidden folder") << "killed" << "data/.vorkel-locks/Петров.qmz" << "st1" << "st1" << 0 << false;
    QTest::newRow("a killed write another process holds") << "killed held" << "data/Петров.qmz" << "st1" << "st1" << 0 << false;
    QTest::newRow("a write going on") << "held" << "data/Петров.qmz" << "st1" << "st1" << 0 << false;
    QTest::newRow("a write going on, its lock not seen") << "held unseen" << "data/Петров.qmz" << "st1" << "st1" << 0 << false;
    QTest::newRow("a killed recording") << "killed recording" << "data/__1__" << "st1" << "st1" << 0 << true;
    QTest::newRow("a killed pre-test recording") << "killed pre-test" << "data/__1__" << "st1" << "st1" << 0 << true;
    QTest::newRow("a killed recording, the longest host") << "killed recording" << "data/__1__" << longest << longest << 0 << true;
    QTest::newRow("another station's killed recording") << "killed recording" << "data/__1__" << "st-1" << "st1" << 0 << false;
    QTest::newRow("a recording going on") << "recording" << "data/__1__" << "st1" << "st1" << 0 << false;
    QTest::newRow("a clone's killed write (this host, another boot)") << "file" << "data/.Петров.qmz~vorkel-st1-<clone's boot>-4194304-1.abcdef" << "st1" << "st1" << 0600 << false;
    QTest::newRow("an old recording's, naming no boot") << "file" << "data/__1__/.vug-recording-st1-4194304-1-0000000a.avi" << "st1" << "st1" << 0600 << false;
    QTest::newRow("an old write's, naming no writer") << "file" << "data/.Петров.qmz~vorkel.abcdef" << "st1" << "st1" << 0600 << false;
    QTest::newRow("a user's own dot-file") << "file" << "data/.Петров.qmz" << "st1" << "st1" << 0600 << false;
    QTest::newRow("another program's temporary") << "file" << "data/.Смирнов.qmz.kQzRwT" << "st1" << "st1" << 0600 << false;
    // A lock set aside by this host is swept; one set aside by st2 (the next row) is kept.
    QTest::newRow("a lock a takeover of this machine left aside") << "file" << "data/.vorkel-locks/3/.aside.st1-<boot>-4194304-1.1" << "st1" << "st1" << 0644 << true;
    QTest::newRow("a lock another station left aside") << "file" << "data/.vorkel-locks/3/.aside.st2-<boot>-4194304-1.1" << "st1" << "st1" << 0644 << false;
    QTest::newRow("a link") << "link" << "data/.Петров.qmz~vorkel-st1-<boot>-4194304-1.abcdef" << "st1" << "st1" << 0600 << false;
    QTest::newRow("a folder") << "folder" << "data/.Петров.qmz~vorkel-st1-<boot>-4194304-1.abcdef" << "st1" << "st1" << 0 << false;
}

// A write or a recording cut short leaves its file; the next start of its own
// machine (host and boot) removes that once its process is gone, and nothing the
// program did not leave so, nothing of another station's (whose locks a share may not show).
void TestWholeFile::onlyLeftoversOfCutWritesRemoved()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, writer);
    QFETCH(QString, sweeper);
    QFETCH(int, mode);
    QFETCH(bool, removed);
    // Entries whose names contain <boot> embed st1, which matches the sweeper's host only if the
    // host can really be set to st1.
    if (!m_hostsOwn && (writer != sweeper || name.contains("<boot>")))
        QSKIP("host names of the test's own need a namespace of its own (root)");
    const QByteArray boot = ProcessIdentity::thisProcess().boot;
    // The clone's boot is 16 '0's, or 16 '1's when the real boot starts with '0', so it can never
    // equal this boot.
    name.replace("<boot>", boot).replace("<clone's boot>", QByteArray(16, boot.startsWith('0') ? '1' : '0'));
    QTemporaryDir dir;
    // Two media folders, a recovery folder beside data, and a lock folder; the sweep is pointed at
    // data only.
    for (const char *folder : {"data/__1__", "data/Отдел/__1__", "data.recovery", "data/.vorkel-locks/3"})
        QVERIFY(QDir().mkpath(dir.filePath(folder)));
    const QString target = dir.filePath(QStringLiteral("target"));
    QString entry = dir.filePath(name);
    setHost(writer);
    // Only the held kinds make a WholeFile in this process. It stays alive over the sweep, and at
    // 204 it must still commit.
    QScopedPointer<WholeFile> writing(kind.startsWith("held") ? new WholeFile(entry) : nullptr);
    std::unique_ptr<TemporaryVideo> recording;
    int holder = -1;
    if (kind.startsWith("killed")) {
        // The child writes and ends. entry becomes the temporary's path it reported, replacing the
        // destination path.
        entry = writtenByKilledProcess(kind, entry);
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
        QVERIFY(QFile::encodeName(QFileInfo(entry).fileName()).size() <= 255);
        // In "killed held" this process opens and flocks the leftover, so a live process holds it
        // although its writer is gone.
        holder = kind == "killed held" ? ::open(QFile::encodeName(entry).constData(), O_RDONLY) : -1;
        QVERIFY(holder < 0 || ::flock(holder, LOCK_EX) == 0);
    } else if (writing) {
        QVERIFY(writing->open() && writing->file().write("part") == 4);
        entry = writing->file().fileName();
        // "held unseen" drops the flock, yet the file must survive: its writing process, this one,
        // is still alive.
        QVERIFY(kind == "held" || ::flock(writing->file().handle(), LOCK_UN) == 0);
    } else if (kind == "recording") {
        recording = std::make_unique<TemporaryVideo>(entry, TemporaryVideo::Kind::Test);
        entry = recording->path();
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(entry));
    } else {
        // A link row makes target and points entry at it; the other rows make entry as a plain
        // file with the row's mode.
        QFile own(kind == "link" ? target : entry);
        QVERIFY(own.open(QIODevice::WriteOnly) && ::fchmod(own.handle(), mode_t(mode)) == 0);
        QVERIFY(kind != "link" || QFile::link(target, entry));
    }
    // Killed rows with a mode get it set on the leftover afterwards. In the 0777 row, a file
    // showing every permission must still be swept.
    QVERIFY(mode == 0 || kind != "killed" || ::chmod(QFile::encodeName(entry).constData(), mode_t(mode)) == 0);
    // Only killed writes leave a journal; it is recorded so the check below expects it gone
    // exactly when the file is.
    const bool journalled = QFileInfo::exists(entry + "-journal");
    setHost(sweeper);
    // Swept as a start sweeps: a process of its own, its host read anew.
    const auto sweep = [&dir] { LeftoverSweep::atStart(dir.filePath("data")); return QByteArray("swept"); };
    QCOMPARE(toldByChild(sweep), QByteArray("swept"));
    // isSymLink catches a link that exists() does not report; the link row must keep its link.
    QCOMPARE(QFileInfo::exists(entry) || QFileInfo(entry).isSymLink(), !removed);
    QCOMPARE(QFileInfo::exists(entry + "-journal"), journalled && !removed);
    QVERIFY(kind != "link" || QFileInfo::exists(target));
    // For the held rows, a commit that still succeeds shows the sweep left their temporary in
    // place.
    QVERIFY(!writing || writing->commit());
    if (holder >= 0)
        ::close(holder);
}

void TestWholeFile::setHost(const QString &host)
{
    // sethostname takes the UTF-8 byte length, so the longest row's 32 Cyrillic characters pass 64
    // bytes.
    const QByteArray name = host.toUtf8();
    if (m_hostsOwn)
        QVERIFY(::sethostname(name.constData(), size_t(name.size())) == 0);
}

// What a process killed while writing leaves: a write's temporary file with
// its database's journal, or a recording's video. Its path.
QString TestWholeFile::writtenByKilledProcess(const QString &kind, const QString &path)
{
    // The child makes the leftover and reports its path as bytes. An empty report decodes to an
    // empty path and fails the exists check at 177.
    return QFile::decodeName(toldByChild([&kind, &path] {
        if (kind.endsWith("recording") || kind.endsWith("pre-test")) {
            const TemporaryVideo video(path, kind.endsWith("recording") ? TemporaryVideo::Kind::Test
                                                                        : TemporaryVideo::Kind::PreTest);
            return QFile::encodeName(video.path());
        }
        WholeFile file(path);
        if (!file.open() || file.file().write("part") != 4)
            return QByteArray();
        // Keeps the temporary when the WholeFile is destroyed uncommitted, so it stays as a kill
        // would leave it.
        file.file().setAutoRemove(false);
        // An empty file with the journal suffix beside the temporary; the sweep must remove it
        // together with the temporary.
        QFile(file.file().fileName() + "-journal").open(QIODevice::WriteOnly);
        return QFile::encodeName(file.file().fileName());
    }));
}

// What work in a forked child told, once the child has ended.
QByteArray TestWholeFile::toldByChild(const std::function<QByteArray()> &work)
{
    // Returns empty when the pipe or fork fails, and when the child wrote nothing.
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QByteArray();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The child runs work, sends its result, and leaves through _exit, so the parent's at-exit
        // handlers and test teardown never run in it. The exit status reports only whether the
        // write was whole.
        const QByteArray told = work();
        ::_exit(::write(pipe[1], told.constData(), size_t(told.size())) == told.size() ? 0 : 1);
    }
    ::close(pipe[1]);
    // One read of up to 4096 bytes: a result must fit and arrive in one piece. waitpid then reaps
    // the child.
    QByteArray told(4096, '\0');
    const ssize_t got = child > 0 ? ::read(pipe[0], told.data(), size_t(told.size())) : -1;
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return got > 0 ? told.left(int(got)) : QByteArray();
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
