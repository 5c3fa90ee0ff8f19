/*
 * Tests how InspectionMedia names, finds and removes the media files kept beside a subject's file
 * in a companion folder. It covers hidden temporary recordings, time-stamped video and audio
 * names, per-test video names, the listing of pre-test files, and moving files to the trash. Each
 * slot works in its own QTemporaryDir, so files made by one case never affect another.
 */
#include "data/Inspection.h"
#include "data/InspectionMedia.h"
#include "data/TemporaryVideo.h"
#include "data/TestOfItsOwn.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace InspectionMedia;

class TestInspectionMedia : public QObject
{
    Q_OBJECT
private slots:
    void companionFolderAndTemporaryNames();
    void subjectNamesNeverShareFiles();
    void testVideoNameIsOneFileInTheFolder();
    void testOfItsOwnTakesItsVideoAlong();
    void timeStampedNamesAreNotReused();
    void preTestFilesAreExactlyTheSubjects();
    void trashKeepsWhatItCannotTake();
    void preTestVideosInTimeOrderWithTheirStamps();
};

// Each recording writes a file of its own name, made with the folders it
// needs; a held one is found wherever it is moved.
void TestInspectionMedia::companionFolderAndTemporaryNames()
{
    QTemporaryDir dir;
    // Subject1.qmz sits in "subjects", so its media folder is "subjects/__1__", a sibling of the
    // file rather than a child of it.
    Inspection inspection(dir.filePath("subjects/Subject1.qmz"));
    const QString folder = dir.filePath("subjects/__1__");
    QCOMPARE(mediaFolder(inspection), folder);
    const auto first = tempVideoPath(inspection);
    QVERIFY(QFileInfo::exists(first->whereNow()));  // made with the subject's folder above it
    const auto second = tempVideoPath(inspection);
    const auto preTest = tempPreTestVideoPath(inspection);
    const QSet<QString> names{first->path(), second->path(), preTest->path()};
    // Two calls for the same inspection give different names, so a second recording never
    // overwrites the first.
    QCOMPARE(names.size(), 3);
    for (const QString &path : names) {
        QCOMPARE(QFileInfo(path).path(), folder);
        // Each temporary name is a hidden dot-file ending in .avi and carries this process's id.
        QVERIFY(QFileInfo(path).fileName().startsWith('.') && path.endsWith(".avi"));
        QVERIFY(path.contains(QString::number(QCoreApplication::applicationPid())));
    }
    // Once the folder is renamed, path() still gives the old place, while whereNow() finds the
    // same file name in "moved".
    QVERIFY(QDir().rename(folder, dir.filePath("moved")));
    QCOMPARE(second->whereNow(), dir.filePath("moved/") + QFileInfo(second->path()).fileName());
}

void TestInspectionMedia::subjectNamesNeverShareFiles()
{
    QTemporaryDir dir;
    // The two names differ only in the last initial, and each keeps its trailing dot once ".qmz"
    // is dropped.
    Inspection first(dir.filePath("Иванов И.И..qmz"));
    Inspection second(dir.filePath("Иванов И.П..qmz"));
    QCOMPARE(subjectBaseName(first), QStringLiteral("Иванов И.И."));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    // The stamp is day, month, year, hour, minute, second, each zero-padded: 5 March 2024 14:07:09
    // gives 05032024140709, after the base name and a dot.
    QCOMPARE(newVideoFileName(first, when), dir.filePath("__1__/Иванов И.И..05032024140709.avi"));
    QVERIFY(newVideoFileName(first, when) != newVideoFileName(second, when));
    Inspection::_Test test("Тест");
    QVERIFY(testVideoPath(first, test) != testVideoPath(second, test));

    // With no ".qmz" suffix, the whole file name is the base.
    Inspection plain(dir.filePath("Subject"));
    QCOMPARE(subjectBaseName(plain), QStringLiteral("Subject"));
}

void TestInspectionMedia::testVideoNameIsOneFileInTheFolder()
{
    QTemporaryDir dir;
    Inspection inspection(dir.filePath("Subject A.B..qmz"));
    // The test name holds a slash and a NUL character, which would break a file name.
    Inspection::_Test test(QString("ОТВ/2") + QChar(0) + "x");
    const QString path = testVideoPath(inspection, test);
    // The slash and the NUL each become "_", and the test's id follows, so tests with equal names
    // still get separate files.
    QCOMPARE(path, dir.filePath("__1__/Subject A.B.-ОТВ_2_x-" + test.id.toString() + ".avi"));

    QFile video(path);
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.close();
    removeTestVideo(inspection, test);
    QVERIFY(!QFile::exists(path));
    removeTestVideo(inspection, test);  // nothing there: no error, nothing made
    // The folder is empty afterwards: the second removal made nothing, not even a file or folder
    // in its place.
    QCOMPARE(QDir(mediaFolder(inspection)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

// A new id, the video under it; a video is never put over another one.
void TestInspectionMedia::testOfItsOwnTakesItsVideoAlong()
{
    QTemporaryDir dir;
    Inspection inspection(dir.filePath("S.qmz"));
    Inspection::_Test test("Тест");
    const Inspection::_Test before = test;
    QFile video(testVideoPath(inspection, test));
    QVERIFY(video.open(QIODevice::WriteOnly) && video.write("recorded") == 8);
    video.close();
    // separate gives the test a fresh id and moves its video to the name built from that id,
    // keeping the bytes.
    QVERIFY(TestOfItsOwn::separate(inspection, test));
    QVERIFY(test.id != before.id);
    QVERIFY(!QFile::exists(testVideoName(inspection, before)));
    QFile moved(testVideoName(inspection, test));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), QByteArray("recorded"));

    // The old name is filled again, so that the move's target already exists.
    QVERIFY(QFile::copy(moved.fileName(), testVideoName(inspection, before)));
    // When the target exists, moveTestVideo reports Stayed and leaves the source in place.
    QCOMPARE(moveTestVideo(inspection, before, inspection, test), VideoMove::Stayed);
    QVERIFY(QFile::exists(testVideoName(inspection, before)));
    // Nothing there is never told as moved.
    QVERIFY(QFile::remove(testVideoName(inspection, before)));
    QCOMPARE(moveTestVideo(inspection, before, inspection, test), VideoMove::NoVideo);
}

void TestInspectionMedia::timeStampedNamesAreNotReused()
{
    QTemporaryDir dir;
    Inspection inspection(dir.filePath("S.qmz"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString video = newVideoFileName(inspection, when);
    // For S.qmz and 5 March 2024 14:07:09, the name is "__1__/S.05032024140709.avi".
    QCOMPARE(video, dir.filePath("__1__/S.05032024140709.avi"));
    QCOMPARE(newAudioFileName(inspection, when), dir.filePath("__1__/S.05032024140709.aac"));
    QFile file(video);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Once a file holds that name, an empty string comes back instead of the taken name.
    QCOMPARE(newVideoFileName(inspection, when), QString());
    // The audio name is still given, because only the .avi exists.
    QVERIFY(!newAudioFileName(inspection, when).isEmpty());
}

void TestInspectionMedia::preTestFilesAreExactlyTheSubjects()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("__1__/1.01022024101010.avi"));  // a folder, not a file
    const QStringList names = {"1.01022024101011.AaC", "1.01022024101012.AVI",
                               "11.01022024101010.avi", "1.0102202410101.avi", "1.010220241010100.avi",
                               "1.01022024101010.avi.bak", "1.01022024101010.mp4", "x1.01022024101010.avi",
                               "1-Тест-{id}.avi", "1.٠١٠٢٢٠٢٤١٠١٠١٠.avi", "Иван [1]*.01022024101010.aac"};
    for (const QString &name : names) {
        QFile file(dir.filePath("__1__/" + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath("__1__/");
    // Only base, dot, exactly 14 ASCII digits, then .avi or .aac in any case, as regular files,
    // count. Other bases, 13 or 15 digits, extra or other extensions, test video names and
    // non-ASCII digits are all left out.
    QCOMPARE(preTestFiles(dir.filePath("1.qmz")),
             (QStringList{folder + "1.01022024101011.AaC", folder + "1.01022024101012.AVI"}));
    // Brackets and the asterisk in the base are matched as themselves, not as wildcards.
    QCOMPARE(preTestFiles(dir.filePath("Иван [1]*.qmz")), QStringList{folder + "Иван [1]*.01022024101010.aac"});
    QVERIFY(preTestFiles(dir.filePath("Иван.qmz")).isEmpty());
    QVERIFY(preTestFiles(dir.filePath("other/1.qmz")).isEmpty());  // no companion folder there
}

void TestInspectionMedia::trashKeepsWhatItCannotTake()
{
    QTemporaryDir dir(QDir::homePath() + "/media-XXXXXX");
    const QString path = dir.filePath("video.avi");
    QFile video(path);
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.close();
    // Trash lives under the generic data location; a trashed file lands in its "files" subfolder.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";

    // A file where the Trash folder should be: the move fails and the video stays.
    QDir(trash).removeRecursively();
    QFile blocker(trash);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A failed move returns false, keeps the video, and puts nothing under a relative "files"
    // folder.
    QVERIFY(!moveToTrash(path));
    QVERIFY(QFile::exists(path));
    QVERIFY(!QDir::current().exists("files/video.avi"));

    QFile::remove(trash);
    QVERIFY(moveToTrash(path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(trash + "/files/video.avi"));
    QVERIFY(moveToTrash(path));  // gone already: nothing to do
}

void TestInspectionMedia::preTestVideosInTimeOrderWithTheirStamps()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("__1__"));
    // By name the 31st of December would come last; by time it comes first.
    for (const char *name : {"А.Б.31122025235959.avi", "А.Б.01012026000000.AVI", "А.Б.15012026120000.aac"}) {
        QFile file(dir.filePath(QStringLiteral("__1__/") + QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath("__1__/");
    // Only .avi files are listed, in any letter case. They are ordered by the stamp read as a date
    // and time, so 31 December 2025 23:59:59 comes before 1 January 2026.
    QCOMPARE(preTestVideos(dir.filePath("А.Б.qmz")),
             (QStringList{folder + "А.Б.31122025235959.avi", folder + "А.Б.01012026000000.AVI"}));

    // The stamp is the 14 digits between the base and the extension, whether or not a folder
    // precedes the name.
    QCOMPARE(timeStampOf("Иванов И.И.07122026143005.avi"), QStringLiteral("07122026143005"));
    QCOMPARE(timeStampOf(folder + "1.07122026143005.AVI"), QStringLiteral("07122026143005"));
    // Thirteen digits, a missing extension or a missing base before the stamp each give an empty
    // result.
    QVERIFY(timeStampOf("Иван.0712202614300.avi").isEmpty());
    QVERIFY(timeStampOf("Иван.07122026143005").isEmpty());
    QVERIFY(timeStampOf("07122026143005.avi").isEmpty());
}

VUG_TEST_MAIN(TestInspectionMedia, QCoreApplication)
#include "tst_inspectionmedia.moc"
