/*
 * Tests copying a subject's tests to the clipboard and pasting them into another subject file.
 * Before each case, init wipes the data folder under the home directory, makes two recorded
 * subjects and clears the system clipboard. The cases call SubjectClipboard's copyTests, hasTests,
 * mimeOf and pasteTests directly, or go through PersoneDockWindow's copy and paste actions. Each
 * checks the returned PasteResult, and a refused paste must leave the target file's bytes as they
 * were. Raw binary JSON payloads reach the malformed, too-many and past-the-bounds branches, and
 * one case reads a clipboard owned by a second process.
 */
#include "data/BinaryJson.h"
#include "subjects/PersoneDockWindow.h"
#include "subjects/SubjectClipboard.h"
#include "tests/data/HostileSubjects.h"
#include "tests/subjects/SubjectFixtures.h"
#include "tests/support/DeepBinaryJson.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QMimeData>
#include <QProcess>

using namespace SubjectFixtures;

// Registers PasteResult with the meta-type system so that QTest::addColumn and QTEST can carry it
// in the data-driven case.
Q_DECLARE_METATYPE(SubjectClipboard::PasteResult)

namespace {

// Returns the names sorted so that comparisons ignore test order while still showing duplicates.
// For example, pasting ivanov into itself gives each of its two names twice.
QStringList testNames(const QString &path)
{
    Inspection subject;
    subject.load(path);
    QStringList names;
    for (const Inspection::_Test &test : subject.tests)
        names << test.name;
    names.sort();
    return names;
}

// Sets only the subject format and no text part. The caller owns the result, either through
// QScopedPointer or by handing it to the clipboard.
QMimeData *payload(const QByteArray &bytes)
{
    auto *data = new QMimeData;
    data->setData(SubjectClipboard::subjectFormat, bytes);
    return data;
}

}  // namespace

class TestSubjectClipboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void copiedTestsArePastedAsNewTests();
    void emptyOrForeignClipboardDoesNothing();
    void malformedPayloadsWriteNothing_data();
    void malformedPayloadsWriteNothing();
    void subjectThatCannotTakeTestsIsTold();
    void payloadOfMoreTestsThanTheLimitAddsNothing();
    void payloadExpandingPastTheBoundsAddsNothing_data();
    void payloadExpandingPastTheBoundsAddsNothing();
    void dockCopiesAndPastesOnSubjectsOnly();
    void copyReachesAnotherProcess();

private:
    // Data folder under the home directory; init removes it and fills it again for every test
    // function.
    QString store;
    QString ivanov;
    QString petrov;
};

// Runs before each test function, so no case sees files or a clipboard left by another.
void TestSubjectClipboard::init()
{
    store = QDir::homePath() + "/Documents/.VorkelData";
    QDir(store).removeRecursively();
    ivanov = store + "/Иванов.qmz";
    petrov = store + "/Петров.qmz";
    // Ivanov gets two recorded tests and Petrov one; the name lists expected below come from these
    // calls.
    makeRecordedSubject(ivanov, {"Запись1", "Запись2"}, {});
    makeRecordedSubject(petrov, {"Своя"}, {});
    // Every case relies on this: hasTests starts false, and emptyOrForeignClipboardDoesNothing
    // checks that state first.
    QApplication::clipboard()->clear();
}

void TestSubjectClipboard::copiedTestsArePastedAsNewTests()
{
    QCOMPARE(SubjectClipboard::copyTests(ivanov), StoreResult::Ok);
    QVERIFY(SubjectClipboard::hasTests());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The copy holds two forms: a binary JSON payload under the subject format, which begins with
    // the "qbjs" tag, and a plain-text listing with each test name on its own line.
    QVERIFY(data->data(SubjectClipboard::subjectFormat).startsWith("qbjs"));
    QVERIFY(data->text().contains("Запись1\n") && data->text().contains("Запись2\n"));

    int added = 0;
    // The two copied tests join Petrov's own one, and the count comes back through the optional
    // added pointer.
    QCOMPARE(SubjectClipboard::pasteTests(data, petrov, &added), SubjectClipboard::PasteResult::Pasted);
    QCOMPARE(added, 2);
    QCOMPARE(testNames(petrov), (QStringList{"Запись1", "Запись2", "Своя"}));
    // Pasting back into the source is allowed, and every name then appears twice.
    QCOMPARE(SubjectClipboard::pasteTests(data, ivanov), SubjectClipboard::PasteResult::Pasted);
    QCOMPARE(testNames(ivanov), (QStringList{"Запись1", "Запись1", "Запись2", "Запись2"}));

    Inspection pasted;
    pasted.load(ivanov);
    QSet<QUuid> ids;
    int recorded = 0;
    for (const Inspection::_Test &test : pasted.tests) {
        ids.insert(test.id);
        recorded += test.recorded;
    }
    // Four distinct ids means each pasted test got a new id rather than the copied one.
    QCOMPARE(ids.size(), 4);
    QCOMPARE(recorded, 2);  // the copies carry no recording
    QCOMPARE(StoreFixtures::rowsOf(ivanov, InspectionDataType::Recording).size(), 2);
}

void TestSubjectClipboard::emptyOrForeignClipboardDoesNothing()
{
    // Taken first so the final comparison proves that neither paste wrote anything.
    const QByteArray before = StoreFixtures::fileBytes(petrov);
    QVERIFY(!SubjectClipboard::hasTests());
    QCOMPARE(SubjectClipboard::pasteTests(QApplication::clipboard()->mimeData(), petrov),
             SubjectClipboard::PasteResult::Nothing);
    // Plain text shaped like the copy's listing is still not taken for tests; only the subject
    // format counts.
    QApplication::clipboard()->setText("Запись1\n\tВопрос\n");
    QVERIFY(!SubjectClipboard::hasTests());
    QCOMPARE(SubjectClipboard::pasteTests(QApplication::clipboard()->mimeData(), petrov),
             SubjectClipboard::PasteResult::Nothing);
    QCOMPARE(StoreFixtures::fileBytes(petrov), before);
}

// Every row must be refused as Malformed with nothing written to the target.
void TestSubjectClipboard::malformedPayloadsWriteNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    Inspection source;
    source.load(ivanov);
    QJsonArray tests;
    for (Inspection::_Test &test : source.tests) {
        QJsonObject structure;
        test.toJson(structure);
        tests.append(structure);
    }
    // A well-formed payload of Ivanov's tests, cut in half below so that only the truncation makes
    // it bad.
    const QByteArray valid = BinaryJson::encode({{"tests", tests}});
    QTest::newRow("truncated") << valid.left(valid.size() / 2);
    QByteArray random(512, '\0');
    // The bytes come from a fixed formula, so a failing row gives the same input on every run.
    for (int i = 0; i < random.size(); ++i)
        random[i] = char(i * 151 + 7);
    QTest::newRow("random bytes") << random;
    QTest::newRow("tests a string") << BinaryJson::encode({{"tests", "Запись"}});
    // One real test followed by numbers: the whole paste is expected to be refused, not just the
    // bad elements.
    QTest::newRow("tests holding numbers") << BinaryJson::encode({{"tests", QJsonArray{tests[0], 1, 2}}});
    QTest::newRow("no tests") << BinaryJson::encode({{"other", tests}});
    // A deeply nested payload, which must still end as Malformed rather than stop the test run.
    QTest::newRow("100 000 levels deep") << deepBinaryJson(100000);
}

void TestSubjectClipboard::malformedPayloadsWriteNothing()
{
    QFETCH(QByteArray, bytes);
    const QByteArray before = StoreFixtures::fileBytes(petrov);
    // The payload goes straight to pasteTests without the clipboard; QScopedPointer frees it.
    QScopedPointer<QMimeData> data(payload(bytes));
    QCOMPARE(SubjectClipboard::pasteTests(data.data(), petrov), SubjectClipboard::PasteResult::Malformed);
    QCOMPARE(StoreFixtures::fileBytes(petrov), before);
}

void TestSubjectClipboard::payloadOfMoreTestsThanTheLimitAddsNothing()
{
    const QByteArray before = StoreFixtures::fileBytes(petrov);
    QJsonArray tests;
    // The loop runs MaxPastedTests + 1 times, since n goes from 0 to the limit inclusive. A limit
    // of 100 gives 101 objects. TooMany is expected even though every object is empty.
    for (int n = 0; n <= SubjectClipboard::MaxPastedTests; ++n)
        tests.append(QJsonObject());
    QScopedPointer<QMimeData> data(payload(BinaryJson::encode({{"tests", tests}})));
    QCOMPARE(SubjectClipboard::pasteTests(data.data(), petrov), SubjectClipboard::PasteResult::TooMany);
    QCOMPARE(StoreFixtures::fileBytes(petrov), before);
}

void TestSubjectClipboard::payloadExpandingPastTheBoundsAddsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SubjectClipboard::PasteResult>("result");
    using namespace HostileSubjects;
    QJsonArray questions;
    // One more than InspectionStore::kMaxQuestions questions under one test's "themis", so the
    // single test is over the store's bound and the paste gives TooMany.
    for (int n = 0; n <= InspectionStore::kMaxQuestions; ++n)
        questions.append(QJsonObject());
    const QJsonArray pastItsQuestions{QJsonObject{{"themis", questions}}};
    QTest::newRow("past a test's questions")
        << BinaryJson::encode({{"tests", pastItsQuestions}}) << SubjectClipboard::PasteResult::TooMany;
    // Hand-built binary JSON: the "qbjs" tag, word(1), then an object whose one test holds
    // kMostEmptyQuestions empty questions. Its expected result is Malformed, not TooMany.
    const QByteArray manyQuestions = arrayOfOne(objectWith("themis", emptyQuestions(kMostEmptyQuestions)));
    QTest::newRow("8.4 million questions") << QByteArray("qbjs") + word(1) + objectWith("tests", manyQuestions)
                                           << SubjectClipboard::PasteResult::Malformed;
}

// A 128 MB payload of one such test aborted the paste.
void TestSubjectClipboard::payloadExpandingPastTheBoundsAddsNothing()
{
    QFETCH(QByteArray, bytes);
    const QByteArray before = StoreFixtures::fileBytes(petrov);
    QScopedPointer<QMimeData> data(payload(bytes));
    // Created right before the paste so that growthBytes measures only the paste.
    const PeakMemory memory;
    QTEST(SubjectClipboard::pasteTests(data.data(), petrov), "result");
    // Shift binds tighter than <, so the bound is 320 << 20 = 335,544,320 bytes (320 MiB). The
    // failure message shows the growth in MiB.
    QVERIFY2(memory.growthBytes() < 320 << 20, qPrintable(QString::number(memory.growthBytes() >> 20)));
    QCOMPARE(StoreFixtures::fileBytes(petrov), before);
}

void TestSubjectClipboard::subjectThatCannotTakeTestsIsTold()
{
    // mimeOf gives Ivanov's payload as an object the test owns, without going through copyTests.
    QScopedPointer<QMimeData> data(SubjectClipboard::mimeOf(ivanov));
    // A file that has the subject extension but no database content must be reported NotStored and
    // left byte for byte as it was.
    touch(store + "/Чужой.qmz", "no database");
    QCOMPARE(SubjectClipboard::pasteTests(data.data(), store + "/Чужой.qmz"), SubjectClipboard::PasteResult::NotStored);
    QCOMPARE(StoreFixtures::fileBytes(store + "/Чужой.qmz"), QByteArray("no database"));
    // A path with no file gives the same result, and pasting must not create the file.
    QCOMPARE(SubjectClipboard::pasteTests(data.data(), store + "/Нет.qmz"), SubjectClipboard::PasteResult::NotStored);
    QVERIFY(!QFileInfo::exists(store + "/Нет.qmz"));
}

void TestSubjectClipboard::dockCopiesAndPastesOnSubjectsOnly()
{
    PersoneDockWindow dock;
    dock.initModel();
    // The dock's copy and paste act on the tree view's current index, so each step picks a row
    // first.
    const auto choose = [&](const QString &path) { dock.treeView()->setCurrentIndex(treeIndex(dock, path)); };
    choose(store);
    dock.onActionInspectionCopy();
    QVERIFY(!SubjectClipboard::hasTests());  // a folder copies nothing

    choose(ivanov);
    dock.onActionInspectionCopy();
    QVERIFY(SubjectClipboard::hasTests());
    choose(petrov);
    // Spies the dock's change notification; the paste must raise it once, with the pasted
    // subject's path as its second argument.
    QSignalSpy announced(&dock, &PersoneDockWindow::notificationChangedPerosneSignal);
    dock.onActionInspectionPaste();
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced[0][1].toString(), petrov);
    // Three = the two pasted tests plus Petrov's own.
    QCOMPARE(testNames(petrov).size(), 3);

    choose(store);
    const QByteArray before = StoreFixtures::fileBytes(petrov);
    // With a folder chosen, paste writes nothing to any subject.
    dock.onActionInspectionPaste();
    QCOMPARE(StoreFixtures::fileBytes(petrov), before);

    // The clipboard takes ownership of this payload. "garbage" is not valid binary JSON.
    QApplication::clipboard()->setMimeData(payload("garbage"));
    choose(petrov);
    // Answers the one message box the failed paste is expected to show, so the test does not
    // block.
    MessageBoxAnswerer answers({QMessageBox::Ok});
    dock.onActionInspectionPaste();
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(StoreFixtures::fileBytes(petrov), before);
}

// The X clipboard between two programs: a helper copies and stays the owner.
void TestSubjectClipboard::copyReachesAnotherProcess()
{
    // The case needs an X11 session; on other platforms it is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X server's clipboard");
    QProcess copier;
    // SUBJECT_COPIER is the helper's path, set at build time. It copies Ivanov's tests and prints
    // "copied" once the copy is done.
    copier.start(QStringLiteral(SUBJECT_COPIER), {ivanov});
    // Allows up to 20 s for the helper's first line before treating the start as failed.
    QVERIFY(copier.waitForReadyRead(20000));
    QCOMPARE(copier.readLine().trimmed(), QByteArray("copied"));
    // The clipboard change from another process arrives through the event loop, so QTRY keeps
    // polling for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(SubjectClipboard::hasTests(), 10000);
    QCOMPARE(SubjectClipboard::pasteTests(QApplication::clipboard()->mimeData(), petrov),
             SubjectClipboard::PasteResult::Pasted);
    QCOMPARE(testNames(petrov), (QStringList{"Запись1", "Запись2", "Своя"}));
    // The helper's stdin is closed only after the paste, and the helper must then exit within 10
    // s.
    copier.closeWriteChannel();
    QVERIFY(copier.waitForFinished(10000));
}

// A QApplication is needed because the cases use the system clipboard and a dock widget.
VUG_TEST_MAIN(TestSubjectClipboard, QApplication)
#include "tst_subjectclipboard.moc"
