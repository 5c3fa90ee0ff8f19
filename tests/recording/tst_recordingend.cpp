/*
 * Tests RecordingEnd, which decides what a finished recording leaves in memory, in the subject's
 * file and on disk as video. init builds a subject file holding one test of four questions, with
 * 400 samples in memory and three groups of marks. Each test then calls finish with whether to
 * save, whether the last group's answer time ran out, whether a video was recorded and whether
 * this is a new recording. MessageBoxAnswerer is given the buttons to press in turn and collects
 * the texts asked. storedKinds shows "1" after only the structure is stored and "1,2" once the
 * recording is stored too.
 */
#include "data/GenericSettings.h"
#include "data/Inspection.h"
#include "data/InspectionMedia.h"
#include "data/RecordingRescue.h"
#include "data/TemporaryVideo.h"
#include "editor/PendingRecordingPrompt.h"
#include "recording/RecordingEnd.h"
#include "tests/support/EntriesBelow.h"
#include "tests/support/LockHolder.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/StoredKinds.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A failed open is logged as a failure, but QVERIFY returns only from this helper, so the
    // caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which is how the tests check that no video
    // arrived.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestRecordingEnd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keepsWholeGroups_data();
    void keepsWholeGroups();
    void noCompleteGroupDiscards();
    void stopQuestionTellsWhatWouldBeLost_data();
    void stopQuestionTellsWhatWouldBeLost();
    void stopWithoutSavingDiscards();
    void videoOfThisRunReplacesTheTarget();
    void videoFoundWhereverItLies_data();
    void videoFoundWhereverItLies();
    void failedRenameIsReported();
    void videoFailureIsToldAndTheSamplesKept();
    void playbackLeavesTheFileAsItWas();
    void unsavedRecordingStaysUntilItReachesAFile_data();
    void unsavedRecordingStaysUntilItReachesAFile();

private:
    // init appends exactly one test, so index 0 is always it.
    Inspection::_Test &test() { return inspection->tests[0]; }
    void finish(bool save, bool done, bool video = false, bool newRecording = true)
    {
        // The two empty strings are the Run's text fields; recorded is null unless record was
        // called, so by default no video file is passed.
        RecordingEnd(inspection.get(), &test(), {newRecording, done, video, QString(), QString(), recorded})
            .finish(save);
    }
    // The file this run's recorder wrote.
    QString record(const QByteArray &bytes)
    {
        // The temporary file lies in the subject's media folder; its bytes are what the tests
        // later look for at the target.
        recorded = std::make_shared<TemporaryVideo>(InspectionMedia::mediaFolder(*inspection),
                                                    TemporaryVideo::Kind::Test);
        writeFile(recorded->path(), bytes);
        return recorded->path();
    }
    std::shared_ptr<TemporaryVideo> recorded;

    QScopedPointer<QTemporaryDir> dir;
    QScopedPointer<Inspection> inspection;
};

// A subject file with one test of four questions; in memory three groups are
// marked over 400 recorded positions.
void TestRecordingEnd::init()
{
    // Dropping the previous run's video keeps it from leaking into a test that records none.
    recorded.reset();
    // The subject lies in the data folder, where a recovery copy finds it.
    GenericSettings settings;
    settings.load();
    QVERIFY(QDir().mkpath(settings.sRootFolder));
    // QTemporaryDir removes the subject folder when dir is reset on the next init.
    dir.reset(new QTemporaryDir(settings.sRootFolder + QStringLiteral("/subject-XXXXXX")));
    inspection.reset(new Inspection(dir->filePath(QStringLiteral("Иванов.qmz"))));
    Inspection::_Test fresh(QStringLiteral("Тест"));
    for (int i = 0; i < 4; ++i)
        fresh.addTheme(QStringLiteral("Вопрос %1?").arg(i), 2, 1, -1);
    inspection->appendTest(fresh);
    // The structure is stored before any samples, so the file already holds kind "1" for the
    // test's row.
    QCOMPARE(inspection->saveTestStruct(&test(), false), StoreResult::Ok);
    // 400 samples of value 9 with zero times, which keepsWholeGroups compares after rereading.
    test().dataGSR.fill(9, 400);
    test().TimeMM.fill(0, 400);
    for (int group = 1; group <= 3; ++group) {
        for (int theme = 0; theme < 4; ++theme) {
            InspectionLabel mark;
            mark.Group = qint16(group);
            mark.Theme = qint16(theme);
            // Group g, question t spans 100g+20t to 10 ticks later. Group 1 runs from 100 to 170,
            // and group 3 ends at 370 (300+60+10), inside the 400 samples.
            mark.TickQStart = 100 * group + 20 * theme;
            mark.TickQEnd = mark.TickQStart + 10;
            test().labels.append(mark);
        }
    }
}

void TestRecordingEnd::keepsWholeGroups_data()
{
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("kept");
    // When done, the last group counts as complete and all 12 marks stay; otherwise group 3 is
    // dropped, leaving 8.
    QTest::newRow("last group's answer time out") << true << 12;
    QTest::newRow("last group still running") << false << 8;
}

void TestRecordingEnd::keepsWholeGroups()
{
    QFETCH(bool, done);
    QFETCH(int, kept);
    MessageBoxAnswerer answers;
    finish(true, done);
    // A save that keeps whole groups asks nothing.
    QCOMPARE(answers.asked().size(), 0);
    QCOMPARE(test().labels.size(), kept);
    QVERIFY(test().recorded);
    QVERIFY(test().DateTimeRecorded.isValid());
    QCOMPARE(storedKinds(inspection->path, test().rowId()), QStringLiteral("1,2"));

    // Reading a fresh Inspection from the path proves the marks and samples reached the file, not
    // just memory.
    Inspection reread;
    QCOMPARE(reread.load(inspection->path), StoreResult::Ok);
    QVERIFY(reread.tests[0].recorded);
    QCOMPARE(reread.loadRecording(&reread.tests[0]), StoreResult::Ok);
    QCOMPARE(reread.tests[0].labels.size(), kept);
    QCOMPARE(reread.tests[0].dataGSR, QVector<qint16>(400, 9));
    // The timestamp is required to survive the round trip only to the whole second.
    QCOMPARE(reread.tests[0].DateTimeRecorded.toSecsSinceEpoch(), test().DateTimeRecorded.toSecsSinceEpoch());
}

void TestRecordingEnd::noCompleteGroupDiscards()
{
    test().labels.resize(3);  // the first group lacks its last question
    {
        // The single message is dismissed with Ok.
        MessageBoxAnswerer answers({QMessageBox::Ok});
        finish(true, true);
        QCOMPARE(answers.asked().size(), 1);
        QVERIFY(answers.asked()[0].contains(QStringLiteral("ни одна группа")));
    }
    QVERIFY(test().labels.isEmpty());
    QVERIFY(test().dataGSR.isEmpty());
    QVERIFY(!test().recorded);
    // Only the structure stored by init remains.
    QCOMPARE(storedKinds(inspection->path, test().rowId()), QStringLiteral("1"));

    // One group marked whose answer time has not run out is no complete group either.
    init();
    // Group 1 is whole here, but with done false it is still within its answer time.
    test().labels.resize(4);
    MessageBoxAnswerer again({QMessageBox::Ok});
    finish(true, false);
    QCOMPARE(again.asked().size(), 1);
    QVERIFY(test().dataGSR.isEmpty());
}

void TestRecordingEnd::stopQuestionTellsWhatWouldBeLost_data()
{
    QTest::addColumn<int>("marks");
    QTest::addColumn<int>("ticksLeft");  // of the reaction time after the last mark
    QTest::addColumn<QString>("warning");
    const QString open = QStringLiteral("Последняя группа предъявлений ещё не завершена");
    const QString lost = QStringLiteral(" Вся запись будет потеряна.");
    // 12 marks with no time left: groups 1 to 3 are whole, so nothing is lost and no warning is
    // given.
    QTest::newRow("complete") << 12 << 0 << QString();
    QTest::newRow("last group open") << 12 << 160 << open + " (осталось 8 с): она не будет сохранена.";
    // The last sentence about losing the whole recording is added only when no complete group
    // would remain: with 12 marks groups 1 and 2 survive, with 4 or 3 marks none does.
    QTest::newRow("only group open") << 4 << 150 << open + " (осталось 8 с): она не будет сохранена." + lost;
    // Three marks leave group 1 without its last question, so no remaining time is stated.
    QTest::newRow("after Backspace") << 3 << 0 << open + ": она не будет сохранена." + lost;
}

void TestRecordingEnd::stopQuestionTellsWhatWouldBeLost()
{
    QFETCH(int, marks);
    QFETCH(int, ticksLeft);
    QFETCH(QString, warning);
    // Fixing nIALength makes lengthTicks known, so the position below sits a known distance into
    // the reaction time.
    test().ia.nIALength = 10;
    test().labels.resize(marks);
    // Places the stop ticksLeft short of the end of the reaction time that follows the last mark's
    // end.
    const int position = test().labels.last().TickQEnd + test().ia.lengthTicks() - ticksLeft;
    QCOMPARE(RecordingEnd::lossWarning(test(), position), warning);
}

void TestRecordingEnd::stopWithoutSavingDiscards()
{
    MessageBoxAnswerer answers;
    const QString video = record("discarded");
    // Not saving deletes this run's temporary video, asks nothing and stores no samples.
    finish(false, true, true);
    QVERIFY(!QFileInfo::exists(video));
    QCOMPARE(answers.asked().size(), 0);
    QVERIFY(test().labels.isEmpty());
    QVERIFY(test().dataGSR.isEmpty());
    QCOMPARE(storedKinds(inspection->path, test().rowId()), QStringLiteral("1"));
}

void TestRecordingEnd::videoOfThisRunReplacesTheTarget()
{
    const QString temporary = record("new");
    const QString target = InspectionMedia::testVideoPath(*inspection, test());
    // An older video already at the target must be replaced by this run's.
    writeFile(target, "old");
    finish(true, true, true);
    QCOMPARE(readFile(target), QByteArray("new"));
    QVERIFY(!QFile::exists(temporary));
}

void TestRecordingEnd::videoFoundWhereverItLies_data()
{
    QTest::addColumn<QString>("change");  // what another program did meanwhile
    QTest::addColumn<QString>("kept");    // where the video ends: "test", "copy" or "" (none)
    QTest::addColumn<QString>("told");    // the first thing the examiner is told
    const QString gone = QStringLiteral("Папка обследуемого не найдена");
    // Changes to the media folder still end with the video beside the test. A missing subject
    // folder sends it to a recovery copy after telling the examiner; if the folder comes back
    // while the question is up, Retry puts it beside the test.
    QTest::newRow("another recording's video beside it") << "another recording" << "test" << "";
    QTest::newRow("media folder renamed") << "media folder renamed" << "test" << "";
    QTest::newRow("media folder deleted") << "media folder deleted" << "test" << "";
    QTest::newRow("media folder replaced") << "media folder replaced" << "test" << "";
    QTest::newRow("subject's folder renamed") << "subject's folder renamed" << "copy" << gone;
    QTest::newRow("subject's folder deleted") << "subject's folder deleted" << "copy" << gone;
    QTest::newRow("subject's folder back on retrying") << "subject's folder renamed, back" << "test" << gone;
    // An emptied temporary file counts as no video written.
    QTest::newRow("no video written") << "emptied" << "" << "Видеозапись теста не найдена";
}

// The recorder holds its file: the end finds it where it now lies and puts it
// beside the recording, the test's or the recovery copy's, making no folder
// where the subject's was; one it cannot find is told, with where it looked.
void TestRecordingEnd::videoFoundWhereverItLies()
{
    QFETCH(QString, change);
    QFETCH(QString, kept);
    QFETCH(QString, told);
    const QString temporary = record("recorded");
    const QString media = InspectionMedia::mediaFolder(*inspection), folder = dir->path();
    std::unique_ptr<TemporaryVideo> other;
    if (change == QLatin1String("another recording")) {
        // Another recording's video in the same folder must survive untouched.
        other = std::make_unique<TemporaryVideo>(media, TemporaryVideo::Kind::Test);
        writeFile(other->path(), "another");
    } else if (change.startsWith(QLatin1String("media folder"))) {
        // "deleted" removes the media folder; "renamed" and "replaced" move it to "old" inside the
        // subject folder, and "replaced" then makes an empty folder at the old path.
        QVERIFY(change.endsWith(QLatin1String("deleted")) ? QDir(media).removeRecursively()
                                                           : QDir().rename(media, folder + QStringLiteral("/old")));
        QVERIFY(!change.endsWith(QLatin1String("replaced")) || QDir().mkdir(media));
    } else if (change.startsWith(QLatin1String("subject's folder renamed"))) {
        QVERIFY(QDir().rename(folder, folder + QStringLiteral("-2")));
    } else if (change == QLatin1String("subject's folder deleted")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        // The remaining case, "emptied", truncates this run's video.
        writeFile(temporary, QByteArray());
    }
    const bool copied = kept == QLatin1String("copy"), back = change.endsWith(QLatin1String("back"));
    // The first dialog is dismissed with Ok; the second gets Save when a recovery copy is
    // expected, else Retry.
    MessageBoxAnswerer answers({QMessageBox::Ok, copied ? QMessageBox::Save : QMessageBox::Retry});
    // Runs while a dialog is shown: in the back case, the folder is renamed back while the second
    // question is up, so Retry finds it.
    answers.whileAsking = [&] {
        if (back && answers.asked().size() == 2)
            QDir().rename(folder + QStringLiteral("-2"), folder);
    };
    finish(true, true, true);
    // Only the first line up to any colon is compared, since the rest of the message names places
    // that vary between runs.
    QCOMPARE(answers.asked().value(0).section('\n', 0, 0).section(':', 0, 0), told.section(':', 0, 0));
    const bool held = told.startsWith(QStringLiteral("Папка"));
    // The folder message must name the .recovery location; the missing-video message must name the
    // temporary path.
    QVERIFY(told.isEmpty() || answers.asked()[0].contains(held ? QStringLiteral(".recovery") : temporary));
    // The subject folder exists only if it was never moved away or was moved back, so the end
    // makes no folder in its place.
    QCOMPARE(QFileInfo::exists(folder), back || !change.startsWith(QLatin1String("subject's folder")));
    GenericSettings settings;
    settings.load();
    const QVector<RecordingRescue::Copy> copies = RecordingRescue::copies(settings.sRootFolder);
    QCOMPARE(copies.size(), copied ? 1 : 0);
    // The expected video lies beside whichever file got the recording: the recovery copy or the
    // subject's.
    const QString video = copied ? InspectionMedia::testVideoName(Inspection(copies[0].file), test())
                                 : InspectionMedia::testVideoName(*inspection, test());
    QCOMPARE(readFile(video), kept.isEmpty() ? QByteArray() : QByteArray("recorded"));
    QVERIFY(!QFileInfo::exists(RecordingRescue::videoHeldFor(settings.sRootFolder, inspection->path, test())));
    QVERIFY(!other || readFile(other->path()) == "another");
    // Nothing of this run's is left where the video lay.
    const QStringList left =
        entriesBelow(QFileInfo(folder).path(), QDir::Files | QDir::Hidden, {QStringLiteral(".vug-recording-*")});
    QCOMPARE(left, other ? QStringList{other->path()} : QStringList());
    // Dropping the copy keeps later tests from finding it among the recovery copies.
    if (copied)
        QVERIFY(RecordingRescue::drop(copies[0]));
    // Removes the renamed subject folder; when there is none this does nothing.
    QDir(folder + QStringLiteral("-2")).removeRecursively();
}

void TestRecordingEnd::failedRenameIsReported()
{
    const QString temporary = record("new");
    const QString target = InspectionMedia::testVideoPath(*inspection, test());
    // A non-empty directory at the target path makes moving the video there fail.
    QVERIFY(QDir().mkpath(target));
    writeFile(target + QStringLiteral("/inside"), "x");
    MessageBoxAnswerer answers({QMessageBox::Ok});
    finish(true, true, true);
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY(answers.asked()[0].contains(temporary));
    QVERIFY(answers.asked()[0].contains(target));
    // The temporary video is left with its content, and the samples are still stored.
    QCOMPARE(readFile(temporary), QByteArray("new"));
    QCOMPARE(storedKinds(inspection->path, test().rowId()), QStringLiteral("1,2"));
}

void TestRecordingEnd::videoFailureIsToldAndTheSamplesKept()
{
    MessageBoxAnswerer answers({QMessageBox::Ok});
    // No video file, but an error text from the recorder: the text is shown, the samples stored
    // and no video created.
    RecordingEnd::Run run{true, true, false, QStringLiteral("Ошибка записи видеофайла"), QString(), nullptr};
    RecordingEnd(inspection.get(), &test(), run).finish(true);
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY(answers.asked()[0].contains(QStringLiteral("Ошибка записи видеофайла")));
    QCOMPARE(storedKinds(inspection->path, test().rowId()), QStringLiteral("1,2"));
    QVERIFY(!QFile::exists(InspectionMedia::testVideoPath(*inspection, test())));
}

void TestRecordingEnd::playbackLeavesTheFileAsItWas()
{
    // A first save stores a recording, whose file bytes the playback below must leave as they are.
    finish(true, true);
    const QByteArray saved = readFile(inspection->path);
    const QDateTime stamped = test().DateTimeRecorded;
    const QString target = InspectionMedia::testVideoPath(*inspection, test());
    writeFile(target, "recorded");
    record("another run's");
    // Six marks are not whole groups; a real save would trim them, so their count staying at 6
    // shows nothing was applied.
    test().labels.resize(6);

    MessageBoxAnswerer answers;
    // With newRecording false, neither saving with a video nor discarding touches the file, the
    // target video, the marks or the samples.
    finish(true, true, true, false);
    finish(false, true, false, false);
    QCOMPARE(answers.asked().size(), 0);
    QCOMPARE(readFile(inspection->path), saved);
    QCOMPARE(test().DateTimeRecorded, stamped);
    QCOMPARE(test().labels.size(), 6);
    QCOMPARE(test().dataGSR.size(), 400);
    QCOMPARE(readFile(target), QByteArray("recorded"));
}

void TestRecordingEnd::unsavedRecordingStaysUntilItReachesAFile_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("rescued");
    QTest::newRow("locked, saved again") << true << false;
    QTest::newRow("removed, saved again") << false << false;
    QTest::newRow("locked, recovery copy restored") << true << true;
}

// The save fails and is put off; leaving the subject writes no marks without
// samples; once the file is free the samples reach it, directly or through
// the recovery copy at the next start.
void TestRecordingEnd::unsavedRecordingStaysUntilItReachesAFile()
{
    QFETCH(bool, locked);
    QFETCH(bool, rescued);
    const QString path = inspection->path;
    const QString aside = path + QStringLiteral(".aside");
    {
        // The file is either held under an exclusive lock by another connection or moved aside, so
        // the save fails.
        QScopedPointer<LockHolder> other(locked ? new LockHolder(path, QStringLiteral("BEGIN EXCLUSIVE")) : nullptr);
        QVERIFY(locked ? other->isHeld() : QFile::rename(path, aside));
        // The first question is answered Save to make a recovery copy or Cancel to put the save
        // off; Ok then dismisses the next message.
        MessageBoxAnswerer answers({rescued ? QMessageBox::Save : QMessageBox::Cancel, QMessageBox::Ok});
        finish(true, true);
        QCOMPARE(answers.asked().size(), rescued ? 2 : 1);
        QVERIFY(answers.asked()[0].contains(locked ? QStringLiteral("занят другой программой")
                                                   : QStringLiteral("файл не найден")));
        // A copy taken into recovery leaves nothing pending in memory.
        QCOMPARE(inspection->hasPendingRecording(), !rescued);
        // Leaving the subject must not write marks without their samples, which the check of kind
        // "1" below confirms.
        inspection->saveModifiedTests();
    }
    if (!locked)
        QVERIFY(QFile::rename(aside, path));
    QCOMPARE(storedKinds(path, test().rowId()), QStringLiteral("1"));
    if (rescued) {
        // Offered at the next start under another program's lock: tried
        // again once the lock ends.
        GenericSettings settings;
        settings.load();
        // The lock is taken again, so the first try at the next start fails.
        QScopedPointer<LockHolder> other(new LockHolder(path, QStringLiteral("BEGIN EXCLUSIVE")));
        // Yes accepts the copy, Retry answers the lock message, and Ok dismisses the report.
        MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::Retry, QMessageBox::Ok});
        answers.whileAsking = [&] {
            // The lock is released while the second question is up, so the Retry succeeds.
            if (answers.asked().size() == 2)
                other.reset();
        };
        PendingRecordingPrompt::offerRecoveryCopies(nullptr, settings.sRootFolder);
        QCOMPARE(answers.asked().size(), 3);
        QVERIFY(answers.asked()[1].contains(QStringLiteral("занят другой программой")));
        QVERIFY(answers.asked()[2].startsWith(QStringLiteral("Запись перенесена в файл обследуемого")));
        QVERIFY(answers.asked()[2].contains(QStringLiteral("В тест:")));
        QVERIFY(RecordingRescue::copies(settings.sRootFolder).isEmpty());
    } else {
        MessageBoxAnswerer none;
        // With the file free, resolving the pending recording stores it without asking anything.
        QVERIFY(PendingRecordingPrompt::resolve(nullptr, *inspection));
        QCOMPARE(none.asked().size(), 0);
    }
    QCOMPARE(storedKinds(path, test().rowId()), QStringLiteral("1,2"));
    Inspection loaded;
    QCOMPARE(loaded.load(path), StoreResult::Ok);
    QCOMPARE(loaded.loadRecording(&loaded.tests[0]), StoreResult::Ok);
    QCOMPARE(loaded.tests[0].dataGSR.size(), 400);
    // All 12 marks survive, since the last group was done when the save was first attempted.
    QCOMPARE(loaded.tests[0].labels.size(), 12);
}

VUG_TEST_MAIN(TestRecordingEnd, QApplication)
#include "tst_recordingend.moc"
