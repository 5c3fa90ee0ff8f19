/*
 * Tests exporting a subject and its recordings into a package and importing packages into a store
 * folder. Before each case, init clears a work folder under the home directory and makes store,
 * target and out inside it. Cases build subjects with the fixtures, export them with
 * SubjectPackage::exportSubject and import them with importPackage, whose ask callback decides
 * whether an existing file may be replaced. Packages are also built by hand from length-prefixed
 * entries (entry, int32, compressed) to reach each refusal, and an external Python tool reads and
 * writes the format on its own. Most checks compare whole-folder snapshots to prove exactly what
 * was written.
 */
#include "data/sharedfolder/StationLockTerms.h"
#include "subjects/SubjectPackage.h"
#include "subjects/SubjectStore.h"
#include "tests/data/HostileSubjects.h"
#include "tests/subjects/SubjectFixtures.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/LockHolder.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtEndian>

#include <sys/mount.h>

using namespace SubjectFixtures;

namespace {

// Every file below a folder with its bytes, by path relative to it.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Hidden and system files are included, so leftover temporaries or journals show up in
    // comparisons.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), StoreFixtures::fileBytes(path));
    }
    return files;
}

QByteArray int32(qint32 value)
{
    // The format's length fields are four little-endian bytes, written the same way on any host.
    const qint32 le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&le), 4);
}

// One entry as the format has it; block is what follows the data length.
QByteArray entry(const QByteArray &name, const QByteArray &block)
{
    // Name length, name, data length, data. For example, entry("ab", "xyz") is 4 + 2 + 4 + 3 = 13
    // bytes.
    return int32(name.size()) + name + int32(block.size()) + block;
}

QByteArray compressed(const QByteArray &content)
{
    // qCompress output begins with a 4-byte big-endian uncompressed length; several rows below
    // overwrite those bytes to declare a false size.
    return qCompress(content, 1);
}

// Ask callbacks that refuse, or allow, every replacement.
const auto never = [](const QString &) { return false; };
const auto always = [](const QString &) { return true; };

QString python()
{
    return QStringLiteral(VUG_PYTHON);
}

QStringList runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(python(), QStringList{QStringLiteral(DQMZ_TOOL)} + arguments);
    // After a 60 s timeout or a non-zero exit, the result is a single "failed: " line carrying
    // stderr, so any comparison fails and shows the reason. Otherwise it is stdout split into
    // non-empty lines.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {QStringLiteral("failed: ") + QString::fromUtf8(tool.readAllStandardError())};
    return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QByteArray hostileSubjectBytes(HostileSubjects::Kind kind)
{
    const QString path = QDir::homePath() + "/hostile.qmz";
    // Any file left at this fixed path by an earlier row is removed first.
    QFile::remove(path);
    HostileSubjects::make(path, kind);
    return StoreFixtures::fileBytes(path);
}

QByteArray sqliteBytes()
{
    // Built once and cached for the whole run; the template file is then removed from the home
    // folder.
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        const QString path = QDir::homePath() + "/template.qmz";
        StoreFixtures::makeSubjectFile(path);
        bytes = StoreFixtures::fileBytes(path);
        QFile::remove(path);
    }
    return bytes;
}

}  // namespace

class TestSubjectPackage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTripIntoAnEmptyStore_data();
    void roundTripIntoAnEmptyStore();
    void subjectWithoutRecordingsGivesOneEntry();
    void onlyTheSubjectsOwnFilesAreExported();
    void packagesReadByAnIndependentReader();
    void packagesWrittenByAnIndependentWriterImport();
    void existingSubjectIsReplacedOnlyWhenAllowed();
    void hostilePackagesChangeNothingOutside_data();
    void hostilePackagesChangeNothingOutside();
    void cutPackageKeepsTheCompleteEntries();
    void tooLargeFileIsRefusedBeforeWriting();
    void onlyTheSubjectsOwnRecordingsArrive_data();
    void onlyTheSubjectsOwnRecordingsArrive();
    void exportOverAnExistingPackageAsks();
    void manySkippedEntriesAreSummarised();
    void unreadKeysAreTold();
    void importGuardsStopWhatWouldHarm_data();
    void importGuardsStopWhatWouldHarm();
    void namesWithDotsWorkThroughout_data();
    void namesWithDotsWorkThroughout();
    void otherSubjectsKeepTheirRecordings_data();
    void otherSubjectsKeepTheirRecordings();
    void leftoverJournalNeverReachesTheImport();
    void subjectInAnotherWritersTransactionIsNotReplaced();
    void subjectExpandingPastTheBoundsIsRefusedUnwritten();
    void recordingsThatAreLinksStayOut();
    void namesThatLookTheSameAreTheSame_data();
    void namesThatLookTheSameAreTheSame();

private:
    // Folders made by init under work; the store is the export source and the target receives
    // imports.
    QString store;
    QString target;
    QString out;
};

void TestSubjectPackage::init()
{
    // Removing the whole work folder, including any package or decoy left by a previous case,
    // gives every case the same empty start.
    QDir(QDir::homePath() + "/work").removeRecursively();
    store = QDir::homePath() + "/work/store";
    target = QDir::homePath() + "/work/target";
    out = QDir::homePath() + "/work/out";
    for (const QString &folder : {store, target, out})
        QVERIFY(QDir().mkpath(folder));
}

void TestSubjectPackage::roundTripIntoAnEmptyStore_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Иванов";
    // A name ending in a dot gives two dots before the extension.
    QTest::newRow("double dot") << "Петров А.";  // "Петров А..qmz"
}

void TestSubjectPackage::roundTripIntoAnEmptyStore()
{
    QFETCH(QString, name);
    const QStringList files = makeRecordedSubject(store + "/" + name + ".qmz", {"Тест1", "Тест2"},
                                                  {"01022024101010.avi", "01022024101011.AVI", "01022024101012.aac"});
    // files[0] is the subject; the recordings in the third argument follow the test videos in the
    // returned list.
    const SubjectPackage::ExportResult written = SubjectPackage::exportSubject(files[0], out, never);
    QCOMPARE(written.error, QString());
    QCOMPARE(written.package, out + "/" + name + ".dqmz");
    // Only the package remains in out, so no temporary file was left.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{name + ".dqmz"});
    QVERIFY(QFileInfo(written.package).permissions() & QFile::ReadGroup);  // not the temporary file's 0600
    QCOMPARE(written.files.size(), 5);  // no speech file
    // The two pre-test videos come right after the subject, the upper-case .AVI included; the .aac
    // file is not exported.
    QCOMPARE(written.files.mid(1, 2), (QStringList{files[3], files[4]}));

    const SubjectPackage::ImportResult read =
        SubjectPackage::importPackage(written.package, target, [](const QString &) { return false; });
    QCOMPARE(read.stop, QString());
    QVERIFY2(read.skipped.isEmpty(), qPrintable(read.skipped.join(";")));
    QVERIFY(!read.cut && !read.refused);
    QCOMPARE(read.imported.size(), 5);
    QMap<QString, QByteArray> expected = snapshot(store);
    // The speech file was never packaged, so it is the one store file the target must lack.
    // Recordings live in __1__, named subject.stamp.extension.
    expected.remove("__1__/" + name + ".01022024101012.aac");
    QCOMPARE(snapshot(target), expected);
}

void TestSubjectPackage::subjectWithoutRecordingsGivesOneEntry()
{
    // A subject with no recordings and no media folder.
    StoreFixtures::makeSubjectFile(store + "/Петров.qmz");
    const SubjectPackage::ExportResult written = SubjectPackage::exportSubject(store + "/Петров.qmz", out, never);
    QCOMPARE(written.files, QStringList{store + "/Петров.qmz"});
    QVERIFY(!QFileInfo::exists(store + "/__1__"));  // exporting creates no media folder
    QCOMPARE(runTool({"read", written.package}).size(), 1);
    const auto read = SubjectPackage::importPackage(written.package, target, [](const QString &) { return false; });
    QCOMPARE(read.imported, QStringList{target + "/Петров.qmz"});
    // Import creates an empty __1__ folder in the target even when no recording arrived.
    QVERIFY(QFileInfo(target + "/__1__").isDir());
    QVERIFY(QDir(target + "/__1__").isEmpty());
}

void TestSubjectPackage::onlyTheSubjectsOwnFilesAreExported()
{
    const QStringList ivan = makeRecordedSubject(store + "/Иван.qmz", {"Тест"}, {"01022024101010.avi"});
    // Ivanov's name begins with Ivan's, so a match on the prefix alone would take Ivanov's
    // recording too.
    makeRecordedSubject(store + "/Иванов.qmz", {"Тест"}, {"01022024101011.avi"});
    touch(store + "/__1__/Иван-чужой.avi");
    touch(store + "/__1__/Иван*.01022024101013.avi");
    // Neither the name that only starts with Ivan nor the one with '*' before a stamp is taken.
    // The order is subject, pre-test recording, then test video.
    QCOMPARE(SubjectPackage::packageFiles(store + "/Иван.qmz"), (QStringList{ivan[0], ivan[2], ivan[1]}));
}

void TestSubjectPackage::packagesReadByAnIndependentReader()
{
    const QStringList files = makeRecordedSubject(store + "/Сидоров 2.qmz", {"Тест"}, {"01022024101010.avi"});
    // Over 300,000 bytes, so the entry holds a real compressed stream and not a trivial one.
    touch(files[1], QByteArray(300000, 'v') + QByteArray("tail"));
    const SubjectPackage::ExportResult written = SubjectPackage::exportSubject(files[0], out, never);
    QCOMPARE(written.error, QString());
    QStringList expected;
    for (const QString &path : written.files) {
        const QByteArray bytes = StoreFixtures::fileBytes(path);
        // The tool is expected to print one tab-separated line per entry: name, uncompressed size,
        // SHA-256 in hex, in the export's file order.
        expected << QStringLiteral("%1\t%2\t%3")
                        .arg(QFileInfo(path).fileName())
                        .arg(bytes.size())
                        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    QCOMPARE(runTool({"read", written.package}), expected);

    // The first entry, as Qt itself reads such a block.
    const QByteArray package = StoreFixtures::fileBytes(written.package);
    // First entry layout: name length at 0, name at 4, data length at 4 + n, data at 8 + n. The
    // data is plain qCompress output, since qUncompress restores the subject.
    const qint32 n = qFromLittleEndian<qint32>(package.constData());
    QCOMPARE(package.mid(4, n), QByteArray("Сидоров 2.qmz"));
    const qint32 m = qFromLittleEndian<qint32>(package.constData() + 4 + n);
    QCOMPARE(qUncompress(package.mid(8 + n, m)), StoreFixtures::fileBytes(files[0]));
}

void TestSubjectPackage::packagesWrittenByAnIndependentWriterImport()
{
    const QStringList files = makeRecordedSubject(store + "/Кузнецов.qmz", {"Тест"}, {"01022024101010.avi"});
    // The external writer makes the package from the same three files; empty output means it
    // succeeded.
    QCOMPARE(runTool(QStringList{"write", out + "/k.dqmz", "--pad", "7"} + files), QStringList());
    const auto read = SubjectPackage::importPackage(out + "/k.dqmz", target, [](const QString &) { return false; });
    QCOMPARE(read.stop, QString());
    QCOMPARE(read.imported.size(), 3);
    // All three files arrive with the same relative paths and bytes as in the store.
    QCOMPARE(snapshot(target), snapshot(store));
}

void TestSubjectPackage::existingSubjectIsReplacedOnlyWhenAllowed()
{
    const QStringList files = makeRecordedSubject(store + "/Иванов.qmz", {"Тест"}, {"01022024101010.avi"});
    const QString package = SubjectPackage::exportSubject(files[0], out, never).package;
    touch(target + "/Иванов.qmz", "the old subject");
    touch(target + "/__1__/Иванов.01022024101010.avi", "the old recording");
    const QMap<QString, QByteArray> before = snapshot(target);
    QStringList asked;
    // The callback receives only the file name, and is asked only about the subject, not about the
    // recording.
    auto read = SubjectPackage::importPackage(package, target, [&](const QString &name) {
        asked << name;
        return false;
    });
    QVERIFY(read.refused);
    QCOMPARE(asked, QStringList{"Иванов.qmz"});
    // A refusal also leaves the old recording untouched, not only the old subject.
    QCOMPARE(snapshot(target), before);

    read = SubjectPackage::importPackage(package, target, [](const QString &) { return true; });
    QCOMPARE(read.imported.size(), 3);
    // Once allowed, the old subject and the recording of the same name are both overwritten with
    // the store's bytes.
    QCOMPARE(snapshot(target), snapshot(store));
}

void TestSubjectPackage::hostilePackagesChangeNothingOutside_data()
{
    QTest::addColumn<QByteArray>("package");
    // Rows that begin with a valid subject list it as the one name allowed to arrive; the bad
    // entry after it must be skipped.
    QTest::addColumn<QStringList>("imported");  // file names that may arrive
    const QByteArray subject = entry("Иванов.qmz", compressed(sqliteBytes()));
    const QByteArray video = compressed("video");
    const QStringList one{"Иванов.qmz"};
    // Rows with an invalid first entry list no name at all.
    QTest::newRow("up and out") << entry("../x.qmz", compressed(sqliteBytes())) << QStringList();
    QTest::newRow("absolute") << entry("/x.qmz", compressed(sqliteBytes())) << QStringList();
    QTest::newRow("folder in name") << subject + entry("a/b.avi", video) << one;
    QTest::newRow("dot dot") << subject + entry("..", video) << one;
    QTest::newRow("dot") << subject + entry(".", video) << one;
    QTest::newRow("hidden subject") << entry(".Иванов.qmz", compressed(sqliteBytes())) << QStringList();
    QTest::newRow("subject with a trigger")
        << entry("Иванов.qmz", compressed(hostileSubjectBytes(HostileSubjects::Kind::Trigger))) << QStringList();
    QTest::newRow("subject with another table")
        << entry("Иванов.qmz", compressed(hostileSubjectBytes(HostileSubjects::Kind::ExtraTable))) << QStringList();
    // A name length of 1 whose single byte is NUL.
    QTest::newRow("empty name") << subject + int32(1) + QByteArray(1, '\0') + int32(video.size()) + video << one;
    QTest::newRow("backslash") << subject + entry("a\\b.avi", video) << one;
    QTest::newRow("control") << subject + entry("Иванов.\n.avi", video) << one;
    // 296 bytes of 'a' plus ".avi" makes a 300-byte name.
    QTest::newRow("300 bytes") << subject + entry(QByteArray(296, 'a') + ".avi", video) << one;
    QTest::newRow("bad utf-8") << subject + entry("Иванов-\xff\xfe.avi", video) << one;
    QTest::newRow("other subject") << subject + entry("Петров.01022024101010.avi", video) << one;
    QTest::newRow("second subject") << subject + entry("Петров.qmz", compressed(sqliteBytes())) << one;
    // Invalid name-length fields followed by 20 filler bytes.
    QTest::newRow("negative name length") << int32(-5) + QByteArray(20, 'x') << QStringList();
    QTest::newRow("zero name length") << int32(0) + QByteArray(20, 'x') << QStringList();
    QTest::newRow("huge name length") << int32(0x7fffffff) + QByteArray(20, 'x') << QStringList();
    const QByteArray recording("Иванов.01022024101010.avi");
    QTest::newRow("negative data length") << subject + int32(recording.size()) + recording + int32(-1) + video << one;
    QTest::newRow("zero data length") << subject + int32(recording.size()) + recording + int32(0) + video << one;
    // "Иванов.qmz" is 16 bytes in UTF-8 (six two-byte letters plus ".qmz"), so the name is read
    // whole and only the data length is out of range.
    QTest::newRow("huge data length") << int32(16) + QByteArray("Иванов.qmz") + int32(0x7fffffff) + video
                                      << QStringList();
    // The last 3 bytes of the data block are missing.
    QTest::newRow("data past the end") << subject + entry(recording, video).chopped(3) << one;
    // The 4-byte header declares 5 bytes, but plain text follows it instead of a zlib stream.
    QTest::newRow("not zlib") << subject + entry(recording, QByteArray("\0\0\0\5", 4) + "plain") << one;
    QByteArray bomb = compressed(QByteArray(1 << 20, '\0'));
    // 1 MiB of zeros, with the header rewritten to 0xffffffff.
    bomb.replace(0, 4, QByteArray("\xff\xff\xff\xff", 4));
    QTest::newRow("declares 4 GiB") << subject + entry(recording, bomb) << one;
    QByteArray longer = compressed("video that is longer");
    // The header claims 5 bytes while the stream decompresses to more (here) or fewer (the next
    // row) bytes.
    longer.replace(0, 4, QByteArray("\0\0\0\5", 4));
    QTest::newRow("longer than declared") << subject + entry(recording, longer) << one;
    QByteArray shorter = compressed("vid");
    shorter.replace(0, 4, QByteArray("\0\0\0\5", 4));
    QTest::newRow("shorter than declared") << subject + entry(recording, shorter) << one;
    // Bytes trail a complete stream inside the data block.
    QTest::newRow("stream ends early") << subject + entry(recording, video + "junk") << one;
    QTest::newRow("first not a database") << entry("Иванов.qmz", compressed("not sqlite")) << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QByteArray random(4096, '\0');
    // A fixed seed, so the same bytes come every run.
    QRandomGenerator seeded(7);
    for (char &c : random)
        c = char(seeded.generate());
    QTest::newRow("random bytes") << random << QStringList();
}

// Each ends with a reason to tell, nothing outside the target, no existing
// file changed and at most the listed names arriving.
void TestSubjectPackage::hostilePackagesChangeNothingOutside()
{
    QFETCH(QByteArray, package);
    QFETCH(QStringList, imported);
    // Decoys: a file already in the target and one in the store, which a path climbing out of the
    // target could reach.
    touch(target + "/Старый.qmz", "kept");
    touch(store + "/x.qmz", "outside");
    StoreFixtures::writeFile(out + "/hostile.dqmz", package);
    // The snapshot covers the whole work folder, so writes to the store or out also show up.
    const QMap<QString, QByteArray> outside = snapshot(QDir::homePath() + "/work");
    const auto read = SubjectPackage::importPackage(out + "/hostile.dqmz", target, [](const QString &) {
        return false;
    });
    // Each row must leave at least one trace: a stop reason, a skipped entry or the cut flag. The
    // message lists what arrived.
    QVERIFY2(!read.stop.isEmpty() || !read.skipped.isEmpty() || read.cut, qPrintable(read.imported.join(',')));
    QStringList names;
    for (const QString &path : read.imported)
        names << QFileInfo(path).fileName();
    QCOMPARE(names, imported);
    QMap<QString, QByteArray> after = snapshot(QDir::homePath() + "/work");
    // Only the names the row allows may differ from the snapshot taken before the import.
    for (const QString &name : imported)
        after.remove("target/" + name);
    QCOMPARE(after, outside);
    // No x.qmz may appear in the home folder or at the file-system root.
    QVERIFY(!QFileInfo::exists(QDir::homePath() + "/x.qmz"));
    QVERIFY(!QFileInfo::exists("/x.qmz"));
}

void TestSubjectPackage::cutPackageKeepsTheCompleteEntries()
{
    const QStringList files = makeRecordedSubject(store + "/Иванов.qmz", {"Тест"}, {"01022024101010.avi"});
    const QByteArray package = StoreFixtures::fileBytes(SubjectPackage::exportSubject(files[0], out, never).package);
    QVector<int> ends;  // where each entry ends
    for (int at = 0; at < package.size();) {
        // Walks the length fields: skip 4 bytes plus the name, then 4 bytes plus the data. The
        // offset reached is one entry's end.
        at += 4 + qFromLittleEndian<qint32>(package.constData() + at);
        at += 4 + qFromLittleEndian<qint32>(package.constData() + at);
        ends << at;
    }
    // Subject, pre-test recording and test video.
    QCOMPARE(ends.size(), 3);
    // Imports every prefix of the package. With ends {a, b, c} and size == b, two entries arrive
    // and cut is false. Any size strictly between ends sets cut, and size 0 sets neither.
    for (int size = 0; size < package.size(); ++size) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        StoreFixtures::writeFile(out + "/cut.dqmz", package.left(size));
        const auto read = SubjectPackage::importPackage(out + "/cut.dqmz", target, [](const QString &) { return false; });
        const int complete = int(std::count_if(ends.begin(), ends.end(), [size](int end) { return end <= size; }));
        QCOMPARE(read.imported.size(), complete);
        QCOMPARE(read.cut, !ends.contains(size) && size > 0);
        for (const QString &path : read.imported)
            QCOMPARE(StoreFixtures::fileBytes(path), StoreFixtures::fileBytes(QString(path).replace(target, store)));
        // No temporary file is left behind.
        QCOMPARE(QDir(target).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

void TestSubjectPackage::tooLargeFileIsRefusedBeforeWriting()
{
    const QStringList files = makeRecordedSubject(store + "/Иванов.qmz", {"Тест"}, {});
    QFile video(files[1]);
    // A sparse resize makes the file 4 GiB without writing data, which is over the limit the
    // export enforces.
    QVERIFY(video.resize(Q_INT64_C(0x100000000)));  // sparse: 4 GiB without the disk space
    const SubjectPackage::ExportResult written = SubjectPackage::exportSubject(files[0], out, never);
    QVERIFY(written.package.isEmpty());
    // The error names the file that is too large, and no package or temporary file is left in out.
    QVERIFY(written.error.contains(files[1]));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSubjectPackage::onlyTheSubjectsOwnRecordingsArrive_data()
{
    // An entry starting "there " is also placed in the target beforehand with the bytes "theirs";
    // "own test video" stands for the fixture's real test-video name.
    QTest::addColumn<QStringList>("entries");   // recording entries after the subject, in order
    QTest::addColumn<bool>("subjectThere");     // the subject exists and is replaced
    QTest::addColumn<QStringList>("arriving");  // the entries that must be written
    const QString pretest = "Иван.01022024101010.avi";
    const QString other = "Иван-Петров-Тест1-{00000000-0000-0000-0000-00000000000a}.avi";
    QTest::newRow("own") << QStringList{"own test video", pretest} << false << QStringList{"own test video", pretest};
    QTest::newRow("another subject's test video") << QStringList{"there " + other} << true << QStringList();
    QTest::newRow("another subject's pre-test video") << QStringList{"there Иван.С.01022024101010.avi"} << true
                                                      << QStringList();
    QTest::newRow("unknown test") << QStringList{"Иван-Тест-{00000000-0000-0000-0000-00000000000b}.avi"} << true
                                  << QStringList();
    QTest::newRow("stamp too short") << QStringList{"Иван.0102202410101.avi"} << true << QStringList();
    // The same name twice: it arrives once, and the second entry counts as skipped.
    QTest::newRow("twice") << QStringList{pretest, pretest} << false << QStringList{pretest};
    // A recording already present is only overwritten when the subject itself is being replaced.
    QTest::newRow("there, new subject") << QStringList{"there " + pretest} << false << QStringList();
    QTest::newRow("there, subject replaced") << QStringList{"there " + pretest} << true << QStringList{pretest};
}

// Every file already in the target that is not to arrive keeps its bytes;
// what arrives is the first entry of its name.
void TestSubjectPackage::onlyTheSubjectsOwnRecordingsArrive()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, subjectThere);
    QFETCH(QStringList, arriving);
    const QStringList files = makeRecordedSubject(store + "/Иван.qmz", {"Тест"}, {});
    const QString ownVideo = QFileInfo(files[1]).fileName();
    QByteArray package = entry("Иван.qmz", compressed(StoreFixtures::fileBytes(files[0])));
    for (QString &name : entries) {
        if (name.startsWith("there ")) {
            name = name.mid(6);
            touch(target + "/__1__/" + name, "theirs");
        }
        name.replace("own test video", ownVideo);
        package += entry(name.toUtf8(), compressed("new " + name.toUtf8() + QByteArray::number(package.size())));
    }
    if (subjectThere)
        touch(target + "/Иван.qmz", "old");
    arriving.replaceInStrings("own test video", ownVideo);
    StoreFixtures::writeFile(out + "/p.dqmz", package);
    const QMap<QString, QByteArray> before = snapshot(target);

    const auto read = SubjectPackage::importPackage(out + "/p.dqmz", target, always);
    QMap<QString, QByteArray> after = snapshot(target);
    // One for the subject, plus the recordings that must arrive; every other entry counts as
    // skipped.
    QCOMPARE(read.imported.size(), 1 + arriving.size());
    QCOMPARE(read.skippedCount, entries.size() - arriving.size());
    for (const QString &name : arriving)
        QVERIFY(after.take("__1__/" + name).startsWith("new " + name.toUtf8()));
    after.remove("Иван.qmz");
    // Everything else in the target, the "theirs" files included, must keep its bytes.
    QMap<QString, QByteArray> kept = before;
    kept.remove("Иван.qmz");
    for (const QString &name : arriving)
        kept.remove("__1__/" + name);
    QCOMPARE(after, kept);
}

void TestSubjectPackage::exportOverAnExistingPackageAsks()
{
    const QStringList files = makeRecordedSubject(store + "/Иванов.qmz", {"Тест"}, {});
    touch(out + "/Иванов.dqmz", "an older package");
    QStringList asked;
    // Makes a callback that records the asked name and gives a fixed answer.
    const auto answer = [&](bool yes) {
        return [&asked, yes](const QString &name) {
            asked << name;
            return yes;
        };
    };
    const auto kept = SubjectPackage::exportSubject(files[0], out, answer(false));
    // On refusal the older package keeps its bytes and no second file appears beside it.
    QVERIFY(kept.refused && kept.package.isEmpty());
    QCOMPARE(StoreFixtures::fileBytes(out + "/Иванов.dqmz"), QByteArray("an older package"));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 1);
    const auto replaced = SubjectPackage::exportSubject(files[0], out, answer(true));
    QCOMPARE(replaced.package, out + "/Иванов.dqmz");
    // Asked once per export, both times with the package's file name.
    QCOMPARE(asked, (QStringList{"Иванов.dqmz", "Иванов.dqmz"}));
    // The replacing package holds the subject and its one test video.
    QCOMPARE(runTool({"read", replaced.package}).size(), 2);
}

void TestSubjectPackage::manySkippedEntriesAreSummarised()
{
    QByteArray package = entry("Иванов.qmz", compressed(sqliteBytes()));
    const QByteArray foreign = entry("Петров.01022024101010.avi", compressed("v"));
    // 5000 entries of another subject's recording, all to be skipped.
    for (int i = 0; i < 5000; ++i)
        package += foreign;
    StoreFixtures::writeFile(out + "/many.dqmz", package);
    const auto read = SubjectPackage::importPackage(out + "/many.dqmz", target, never);
    QCOMPARE(read.skippedCount, 5000);
    const QStringList lines = read.report().split('\n');
    // The report lists at most kListedSkips names, plus up to three lines for the total and the
    // rest. The last line gives the number not listed, 5000 - kListedSkips.
    QVERIFY2(lines.size() <= SubjectPackage::kListedSkips + 3, qPrintable(QString::number(lines.size())));
    QVERIFY(lines.contains("Пропущено записей: 5000."));
    QVERIFY(lines.last().contains(QString::number(5000 - SubjectPackage::kListedSkips)));
}

// The keys of a subject whose questionnaire cannot be read are not taken for
// none: the report says so.
void TestSubjectPackage::unreadKeysAreTold()
{
    const QString made = QDir::homePath() + "/unread.qmz";
    StoreFixtures::makeSubjectFile(made);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(made).constData(), &db);
    // Adds a row with a one-byte blob to the subject's inspection table.
    QVERIFY(HostileSubjects::execute(db, "INSERT INTO inspection VALUES ('', 64, x'00')"));
    sqlite3_close_v2(db);
    StoreFixtures::writeFile(out + "/p.dqmz", entry("Иванов.qmz", compressed(StoreFixtures::fileBytes(made))));
    const auto read = SubjectPackage::importPackage(out + "/p.dqmz", target, never);
    // The subject is still imported; only the report flags the keys it could not read.
    QCOMPARE(read.imported.size(), 1);
    QVERIFY2(read.report().contains("Не прочитано: ключи обследуемого"), qPrintable(read.report()));
}

void TestSubjectPackage::importGuardsStopWhatWouldHarm_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("recording");  // the pre-test video's compressed block
    QTest::addColumn<QString>("reason");
    // 32 MiB of data whose header declares only 5 bytes.
    QByteArray runsPast = compressed(QByteArray(32 << 20, 'v'));
    runsPast.replace(0, 4, QByteArray("\0\0\0\5", 4));
    QTest::newRow("recordings folder links outside") << "link" << compressed("video") << "за пределы папки";
    QTest::newRow("data run past the declared length") << "" << runsPast << "длиннее заявленного";
    // 4 MiB of data into a target mounted as a 1 MiB tmpfs.
    QTest::newRow("no room for the file") << "small disk" << compressed(QByteArray(4 << 20, 'v')) << "не хватает места";
    QTest::newRow("replaced subject a link outside") << "subject link" << compressed("video") << "ссылка";
}

// Each guard names why it stopped: without it the entry would fail later for
// another reason, or be written where it must not go.
void TestSubjectPackage::importGuardsStopWhatWouldHarm()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, recording);
    QFETCH(QString, reason);
    if (setup == "link")
        QVERIFY(QFile::link(store, target + "/__1__"));
    // Answered yes: the subject that is a link is to be replaced.
    if (setup == "subject link") {
        StoreFixtures::makeSubjectFile(store + "/Иванов.qmz");
        // The store's station-lock folder is removed so that any recreation of it shows up at the
        // end.
        QVERIFY(QDir(store + "/" + StationLockTerms::kFolder).removeRecursively());
        QVERIFY(QFile::link(store + "/Иванов.qmz", target + "/Иванов.qmz"));
    }
    // Mounting tmpfs needs root's rights; without them only this row is skipped.
    if (setup == "small disk" && mount("tmpfs", QFile::encodeName(target).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("mounting a small file system needs root's mount rights");
    // Unmounts on every exit from the test function, including a failed check.
    const auto unmount = qScopeGuard([&] {
        if (setup == "small disk")
            umount(QFile::encodeName(target).constData());
    });
    StoreFixtures::writeFile(out + "/p.dqmz", entry("Иванов.qmz", compressed(sqliteBytes()))
                                                  + entry("Иванов.01022024101010.avi", recording));
    const QMap<QString, QByteArray> outside = snapshot(store);
    // Watches the store for any access during the import, not just for changes.
    const FolderWatch watch(store);
    QVERIFY(watch.isWatching());
    const auto read = SubjectPackage::importPackage(out + "/p.dqmz", target,
                                                    [&](const QString &) { return setup == "subject link"; });
    // The expected reason may appear as the stop reason or in a skipped entry's text.
    QVERIFY2((read.stop + read.skipped.join(';')).contains(reason), qPrintable(read.stop + read.skipped.join(';')));
    // Where the replaced subject is a link, nothing arrives; in the other rows the subject arrives
    // and only its recording is stopped.
    QCOMPARE(read.imported, setup == "subject link" ? QStringList() : QStringList{target + "/Иванов.qmz"});
    // Nothing outside opened or made.
    QVERIFY(watch.sawNothing());
    QCOMPARE(snapshot(store), outside);
    QVERIFY(!QFileInfo::exists(store + "/" + StationLockTerms::kFolder));
    QCOMPARE(QDir(target + "/__1__").entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestSubjectPackage::namesWithDotsWorkThroughout_data()
{
    QTest::addColumn<QString>("name");
    // Held as int so that the column type needs no registration.
    QTest::addColumn<int>("problem");
    using P = SubjectStore::NameProblem;
    QTest::newRow("initials after") << "Петров П.П." << int(P::None);
    QTest::newRow("initials before") << "А.Б. Сидоров" << int(P::None);
    QTest::newRow("only dots") << ".." << int(P::LeadingDot);
    QTest::newRow("hidden") << ".скрытый" << int(P::LeadingDot);
    // 240 characters leave no room for the recording stamp in a file name.
    QTest::newRow("no room for the stamp") << QString(240, 'x') << int(P::TooLong);
}

// Renamed, recorded, exported and imported.
void TestSubjectPackage::namesWithDotsWorkThroughout()
{
    QFETCH(QString, name);
    QFETCH(int, problem);
    StoreFixtures::makeSubjectFile(store + "/Новый.qmz");
    SubjectStore::NameProblem found;
    SubjectStore::Refusal locked;
    // Returns an empty path when the name is refused. The check below ties that to the original
    // file still existing.
    const QString path = SubjectStore::rename(store + "/Новый.qmz", name, false, &found, &locked);
    QCOMPARE(int(found), problem);
    QCOMPARE(path.isEmpty(), QFileInfo::exists(store + "/Новый.qmz"));
    if (path.isEmpty())
        return;
    const QString video =
        InspectionMedia::newVideoFileName(Inspection(path), QDateTime(QDate(2024, 2, 1), QTime(10, 10)));
    touch(video);
    // The stamp is day, month, year, hour, minute, second: 1 Feb 2024 10:10 gives 01022024101000.
    QCOMPARE(InspectionMedia::timeStampOf(video), QString("01022024101000"));
    const auto written = SubjectPackage::exportSubject(path, out, never);
    // Both the renamed subject and its video are imported.
    QCOMPARE(SubjectPackage::importPackage(written.package, target, never).imported.size(), 2);
}

void TestSubjectPackage::otherSubjectsKeepTheirRecordings_data()
{
    QTest::addColumn<QStringList>("other");     // a subject in the target folder and its test
    QTest::addColumn<QStringList>("imported");  // replaced by the package: subject and test
    // Subject and test names join into the same recording name, e.g. "Иван-Петров" + "Т" and
    // "Иван" + "Петров-Т" both give "Иван-Петров-Т".
    QTest::addColumn<bool>("sameId");           // the package's test takes the other's id, so the names meet
    QTest::newRow("into a longer name") << QStringList{"Иван-Петров", "Т"} << QStringList{"Иван", "Петров-Т"} << true;
    QTest::newRow("into a shorter name") << QStringList{"Иван", "Петров-Т"} << QStringList{"Иван-Петров", "Т"} << true;
    QTest::newRow("a longer name's own") << QStringList{"Петрова", "Т"} << QStringList{"Петрова-Водкина", "Т"} << false;
}

void TestSubjectPackage::otherSubjectsKeepTheirRecordings()
{
    QFETCH(QStringList, other);
    QFETCH(QStringList, imported);
    QFETCH(bool, sameId);
    const QStringList theirs = makeRecordedSubject(target + "/" + other[0] + ".qmz", {other[1]}, {});
    Inspection hostile(store + "/" + imported[0] + ".qmz");
    hostile.appendTest(StoreFixtures::recordedTest(imported[1], 40));
    if (sameId)
        hostile.tests[0].id = QUuid(theirs[1].right(42).left(38));
    StoreFixtures::saveTests(hostile);
    touch(InspectionMedia::testVideoPath(hostile, hostile.tests[0]), "new");
    touch(target + "/" + imported[0] + ".qmz", "old");
    const auto written = SubjectPackage::exportSubject(hostile.path, out, never);
    // When the names meet, the colliding video is skipped rather than written over the other
    // subject's file.
    QCOMPARE(SubjectPackage::importPackage(written.package, target, always).skippedCount, sameId ? 1 : 0);
    QCOMPARE(StoreFixtures::fileBytes(theirs[1]), other[1].toUtf8());
    // Only the subject when the video was skipped; the subject and its video otherwise.
    QCOMPARE(SubjectPackage::packageFiles(target + "/" + imported[0] + ".qmz").size(), sameId ? 1 : 2);
}

// The journal of a save cut short, holding the old file's pages.
void TestSubjectPackage::leftoverJournalNeverReachesTheImport()
{
    const QStringList old = makeRecordedSubject(store + "/old/X.qmz", {"Старый1", "Старый2"}, {});
    const QStringList fresh = makeRecordedSubject(store + "/X.qmz", {"Новый"}, {});
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(old[0]).constData(), &db);
    // A spilled cache syncs the journal, which makes it hot.
    QVERIFY(HostileSubjects::execute(db, "PRAGMA cache_size=1; BEGIN; UPDATE inspection SET data = zeroblob(9);"));
    // Copied while the transaction is still open, so the copy holds the old pages.
    QVERIFY(QFile::copy(old[0] + "-journal", target + "/X.qmz-journal"));
    sqlite3_close_v2(db);
    // The target now holds the old database with its hot journal beside it.
    QVERIFY(QFile::copy(old[0], target + "/X.qmz"));
    const auto written = SubjectPackage::exportSubject(fresh[0], out, never);
    QCOMPARE(SubjectPackage::importPackage(written.package, target, always).imported.size(), 2);
    QProcess sqlite;  // its first open would roll a journal left beside it in
    // An external sqlite3 opening the file would roll back a journal found beside it; a clean
    // check and the fresh bytes show no journal touched the imported file.
    sqlite.start("sqlite3", {target + "/X.qmz", "PRAGMA integrity_check"});
    QVERIFY(sqlite.waitForFinished(10000));
    QCOMPARE(sqlite.readAllStandardOutput(), QByteArray("ok\n"));
    QCOMPARE(StoreFixtures::fileBytes(target + "/X.qmz"), StoreFixtures::fileBytes(fresh[0]));
}

void TestSubjectPackage::subjectInAnotherWritersTransactionIsNotReplaced()
{
    const QStringList old = makeRecordedSubject(target + "/X.qmz", {"Старый"}, {});
    const QStringList fresh = makeRecordedSubject(store + "/X.qmz", {"Новый"}, {});
    const auto written = SubjectPackage::exportSubject(fresh[0], out, never);
    const QByteArray before = StoreFixtures::fileBytes(old[0]);
    // Another connection holds an immediate write transaction on the target's subject.
    LockHolder other(old[0], "BEGIN IMMEDIATE");
    QVERIFY(other.isHeld());
    QVERIFY(other.run("INSERT INTO inspection (test_id, data_type, data) VALUES ('other', 99, x'00')"));
    const auto read = SubjectPackage::importPackage(written.package, target, always);
    QVERIFY(read.imported.isEmpty());
    // The import stops without replacing the subject, and reports it as in use.
    QVERIFY2(read.stop.contains("занят другой программой"), qPrintable(read.stop));
    // The other writer's row survives, so the subject was neither replaced nor rolled back by the
    // import.
    QVERIFY(other.commit());
    QCOMPARE(StoreFixtures::rowsOf(old[0], 99).size(), 1);
    QVERIFY(StoreFixtures::fileBytes(old[0]) != before);
}

// A 99 MB package whose subject of 1 GB aborted the import, and was left in
// the target to abort the program whenever it was chosen.
void TestSubjectPackage::subjectExpandingPastTheBoundsIsRefusedUnwritten()
{
    {
        // Built in a block so that the large source file is removed before memory is measured.
        const QString made = QDir::homePath() + "/expanding.qmz";
        QVERIFY(HostileSubjects::makeWithTest(
            made, HostileSubjects::emptyQuestionsStructure(HostileSubjects::kMostEmptyQuestions)));
        StoreFixtures::writeFile(out + "/p.dqmz", entry("Иванов.qmz", compressed(StoreFixtures::fileBytes(made))));
        QFile::remove(made);
    }
    const PeakMemory memory;
    const auto read = SubjectPackage::importPackage(out + "/p.dqmz", target, always);
    // Refused as larger than anything the program itself creates; nothing is written.
    QVERIFY2(read.stop.contains("больше тех, что создаёт программа"), qPrintable(read.stop));
    QVERIFY(read.imported.isEmpty());
    // The folder of the station locks stays, with no lock in it.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{StationLockTerms::kFolder});
    // The station-lock folder contains no file in any subfolder.
    QVERIFY(!QDirIterator(target + "/" + StationLockTerms::kFolder, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories)
                 .hasNext());
    // Same 320 MiB bound as the clipboard case.
    QVERIFY2(memory.growthBytes() < 320 << 20, qPrintable(QString::number(memory.growthBytes() >> 20)));
}

// A test or pre-test video linked to a file outside the data folder put that
// file's bytes into the package.
void TestSubjectPackage::recordingsThatAreLinksStayOut()
{
    const QStringList files = makeRecordedSubject(store + "/Иван.qmz", {"Тест"}, {"01022024101010.avi"});
    touch(QDir::homePath() + "/work/secret", "not the subject's");
    for (const QString &recording : files.mid(1)) {
        QFile::remove(recording);
        // Both the test video and the pre-test recording become links to a file outside the data
        // folder.
        QVERIFY(QFile::link(QDir::homePath() + "/work/secret", recording));
    }
    QCOMPARE(SubjectPackage::packageFiles(files[0]), QStringList{files[0]});
    const SubjectPackage::ExportResult written = SubjectPackage::exportSubject(files[0], out, never);
    QCOMPARE(written.files, QStringList{files[0]});
    // The export does not package the two links; it lists them separately and names them in its
    // left-out report.
    QCOMPARE(written.links.size(), 2);
    for (const QString &recording : files.mid(1))
        QVERIFY(written.leftOutReport().contains(QFileInfo(recording).fileName()));
}

void TestSubjectPackage::namesThatLookTheSameAreTheSame_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("packaged");
    // The NFC and NFD forms of "Й" differ in code units; the check below makes sure of that.
    const QString composed = QStringLiteral("Иванов Й").normalized(QString::NormalizationForm_C);
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    QVERIFY(composed != decomposed);
    QTest::newRow("decomposed package") << composed << decomposed;
    QTest::newRow("decomposed subject") << decomposed << composed;
}

// A decomposed «Й» beside a composed one gave a second subject that looked
// the same, without a question.
void TestSubjectPackage::namesThatLookTheSameAreTheSame()
{
    QFETCH(QString, stored);
    QFETCH(QString, packaged);
    touch(target + "/" + stored + ".qmz", "old");
    StoreFixtures::writeFile(out + "/p.dqmz", entry((packaged + ".qmz").toUtf8(), compressed(sqliteBytes())));
    QStringList asked;
    const auto ask = [&asked](bool yes) {
        return [&asked, yes](const QString &name) {
            asked << name;
            return yes;
        };
    };
    // The stored and packaged names count as the same file, so the ask callback is consulted and
    // its refusal keeps the old bytes.
    QVERIFY(SubjectPackage::importPackage(out + "/p.dqmz", target, ask(false)).refused);
    QCOMPARE(StoreFixtures::fileBytes(target + "/" + stored + ".qmz"), QByteArray("old"));
    SubjectPackage::importPackage(out + "/p.dqmz", target, ask(true));
    // Asked once per import; no second, look-alike subject was created without asking.
    QCOMPARE(asked.size(), 2);
    const QString name = stored.normalized(QString::NormalizationForm_C) + ".qmz";
    // Exactly one subject remains, named in composed (NFC) form whichever form either side used.
    QCOMPARE(QDir(target).entryList({"*.qmz"}, QDir::Files), QStringList{name});
    QCOMPARE(StoreFixtures::fileBytes(target + "/" + name), sqliteBytes());
}

// QCoreApplication is enough: these cases use no widgets or clipboard.
VUG_TEST_MAIN(TestSubjectPackage, QCoreApplication)
#include "tst_subjectpackage.moc"
