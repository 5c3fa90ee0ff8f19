/*
 * Drives the subject dock inside the real examination editor, against the data root that
 * GenericSettings names, which init wipes. dockOf connects the editor's notifyChangePersone so the
 * last announced path and Inspection are kept; an empty path with a null pointer means the editor
 * dropped its subject. The slots cover renames, deletions, folder deletion, removal by another
 * program, export and links. They then compare storeEntries with the expected store to show
 * nothing is left behind or written to a vanished path. MessageBoxAnswerer supplies the message
 * boxes' answers and records their texts.
 */
#include "data/FileChooser.h"
#include "data/GenericSettings.h"
#include "data/SpravDB.h"
#include "data/sharedfolder/StationLockTerms.h"
#include "editor/InspectionEditFancy.h"
#include "subjects/PersoneDockWindow.h"
#include "subjects/PersonePropertyDlg.h"
#include "subjects/SubjectClipboard.h"
#include "subjects/SubjectPackage.h"
#include "tests/subjects/SubjectFixtures.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/LockHolder.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace SubjectFixtures;

// Lets Inspection* be registered with qRegisterMetaType, which init does before any editor is
// made.
Q_DECLARE_METATYPE(Inspection *)

namespace {

QString dataRoot()
{
    GenericSettings settings;
    settings.load();
    // Settings are loaded fresh each time, and the root is made absolute so it compares with the
    // paths the dock announces.
    return QFileInfo(settings.sRootFolder).absoluteFilePath();
}

// Every file and folder below the data root, as paths relative to it.
QStringList storeEntries(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    // The folders of the station locks stay; a lock left in one is listed.
    while (it.hasNext()) {
        const QString entry = QDir(root).relativeFilePath(it.next());
        if (!it.fileInfo().isDir() || !entry.contains(QLatin1String(StationLockTerms::kFolder)))
            entries << entry;
    }
    // Sorted because iteration order depends on the filesystem, so lists compare stably.
    entries.sort();
    return entries;
}

}  // namespace

// The subject dock inside the real examination editor: what the editor holds
// follows every rename and deletion, and nothing is written into a vanished path.
class TestEditorSubjects : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void renameCarriesTheLoadedSubjectAndItsRecordings();
    void deletedSubjectLeavesNothingBehind();
    void deletedFolderDropsTheLoadedSubject();
    void putOffLeavingKeepsTheTreeOnTheOpenSubject();
    void foreignRemovalEndsTheChoice_data();
    void foreignRemovalEndsTheChoice();
    void exportPacksTheMarksOnTheScreen_data();
    void exportPacksTheMarksOnTheScreen();
    void linkedSubjectIsNeitherOpenedNorShownEmpty_data();
    void linkedSubjectIsNeitherOpenedNorShownEmpty();

private:
    PersoneDockWindow *dockOf(InspectionEditFancy &editor);
    // Chooses the subject in the dock and marks its recorded test's marks as moved.
    void chooseWithMovedMarks(InspectionEditFancy &editor, const QString &path);

    QString root;
    QString lastPath;
    Inspection *lastInspection = nullptr;
};

void TestEditorSubjects::init()
{
    qRegisterMetaType<Inspection *>();
    root = dataRoot();
    // Root and trash are wiped and only the Отдел folder is made, so each slot starts from a known
    // store; the reference database goes under home.
    QDir(root).removeRecursively();
    QDir(trashFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(root + "/Отдел"));
    SpravDB::sPathFileSprav = QDir::homePath() + "/svorkel.sqmz";
    lastPath.clear();
    lastInspection = nullptr;
}

PersoneDockWindow *TestEditorSubjects::dockOf(InspectionEditFancy &editor)
{
    connect(&editor, &InspectionEditFancy::notifyChangePersone, this,
            [this](const QString &path, Inspection *inspection) {
                lastPath = path;
                lastInspection = inspection;
            },
            Qt::UniqueConnection);
    return editor.findChild<PersoneDockWindow *>("PersoneDockWindow");
}

void TestEditorSubjects::chooseWithMovedMarks(InspectionEditFancy &editor, const QString &path)
{
    PersoneDockWindow *dock = dockOf(editor);
    // The choice is announced at once: lastPath is compared with no wait.
    dock->treeView()->setCurrentIndex(treeIndex(*dock, path));
    QCOMPARE(lastPath, path);
    QVERIFY(lastInspection && !lastInspection->tests.isEmpty());
    // Marks of recorded tests are flagged as moved, so the editor holds unsaved marks that a
    // rename or deletion must deal with.
    for (Inspection::_Test &test : lastInspection->tests)
        test.labelsModified = test.recorded;
}

void TestEditorSubjects::renameCarriesTheLoadedSubjectAndItsRecordings()
{
    const QStringList files = makeRecordedSubject(root + "/Отдел/Иван.qmz", {"Тест1", "Тест2"},
                                                  {"01022024101010.avi", "01022024101011.aac"});
    InspectionEditFancy editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    PersoneDockWindow *dock = dockOf(editor);
    chooseWithMovedMarks(editor, files[0]);

    dock->treeView()->edit(treeIndex(*dock, files[0]));
    auto *line = dock->treeView()->findChild<QLineEdit *>();
    QVERIFY(line);
    // The spaces around the name are trimmed: the subject ends up as Петров.qmz.
    line->setText(" Петров ");
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(lastPath, root + "/Отдел/Петров.qmz");
    QCOMPARE(lastInspection->path, root + "/Отдел/Петров.qmz");
    QTest::qWait(300);
    // Both the subject's files and the timestamp-named recordings in __1__ now carry the new name;
    // no file keeps the old one.
    QCOMPARE(storeEntries(root),
             (QStringList{"Отдел", "Отдел/__1__", "Отдел/__1__/" + fileNames(files)[0].replace("Иван", "Петров"),
                          "Отдел/__1__/" + fileNames(files)[1].replace("Иван", "Петров"),
                          "Отдел/__1__/Петров.01022024101010.avi", "Отдел/__1__/Петров.01022024101011.aac",
                          "Отдел/Петров.qmz"}));
}

void TestEditorSubjects::deletedSubjectLeavesNothingBehind()
{
    const QStringList files = makeRecordedSubject(root + "/Отдел/Иван.qmz", {"Тест1"}, {"01022024101010.avi"});
    StoreFixtures::makeSubjectFile(root + "/Иванов.qmz");
    InspectionEditFancy editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    PersoneDockWindow *dock = dockOf(editor);
    chooseWithMovedMarks(editor, files[0]);
    {
        // Yes answers the one confirmation; unexpected() counts boxes beyond the answers supplied.
        MessageBoxAnswerer answers({QMessageBox::Yes});
        dock->action_DeleteUser();
        QCOMPARE(answers.unexpected(), 0);
    }
    QCOMPARE(lastPath, QString());
    QCOMPARE(lastInspection, nullptr);
    QVERIFY(editor.inspection().path.isEmpty());
    QTest::qWait(300);
    // The neighbour Иванов.qmz and the emptied media folder stay, and the subject's files are
    // exactly what reached the trash.
    QCOMPARE(storeEntries(root), (QStringList{"Иванов.qmz", "Отдел", "Отдел/__1__"}));
    QCOMPARE(trashedNames(), fileNames(files));
}

void TestEditorSubjects::deletedFolderDropsTheLoadedSubject()
{
    const QStringList files = makeRecordedSubject(root + "/Отдел/Иван.qmz", {"Тест1"}, {"01022024101010.avi"});
    InspectionEditFancy editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    PersoneDockWindow *dock = dockOf(editor);
    chooseWithMovedMarks(editor, files[0]);
    // The folder is acted on while the subject stays loaded, as after a choice in the links.
    {
        // The blocker keeps the selection change from announcing, so the folder becomes current
        // while the subject stays loaded; lastPath still holds files[0].
        const QSignalBlocker quiet(dock->treeView()->selectionModel());
        dock->treeView()->setCurrentIndex(treeIndex(*dock, root + "/Отдел"));
    }
    QCOMPARE(lastPath, files[0]);
    {
        MessageBoxAnswerer answers({QMessageBox::Yes});
        dock->action_DeleteFolder();
        QCOMPARE(answers.unexpected(), 0);
    }
    QCOMPARE(lastPath, QString());
    QCOMPARE(lastInspection, nullptr);
    QTest::qWait(300);
    // Deleting Отдел empties the store; lock folders are left out of the listing.
    QCOMPARE(storeEntries(root), QStringList());
}

// A subject whose recording is still to be saved stays open when leaving it
// is put off ("Отложить"): the tree shows it again, not the entry clicked.
void TestEditorSubjects::putOffLeavingKeepsTheTreeOnTheOpenSubject()
{
    const QString open = makeRecordedSubject(root + "/Отдел/Иван.qmz", {"Тест1"}, {})[0];
    const QString other = makeRecordedSubject(root + "/Отдел/Пётр.qmz", {"Тест1"}, {})[0];
    InspectionEditFancy editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    PersoneDockWindow *dock = dockOf(editor);
    dock->treeView()->setCurrentIndex(treeIndex(*dock, open));
    Inspection::_Test &test = lastInspection->tests[0];
    QCOMPARE(lastInspection->loadRecording(&test), StoreResult::Ok);
    // A recording waits to be saved, and another holder keeps the file under an exclusive lock, so
    // leaving prompts. Cancel puts leaving off.
    lastInspection->setRecordingPending(test.id, true);
    LockHolder holder(open, "BEGIN EXCLUSIVE");
    MessageBoxAnswerer answers({QMessageBox::Cancel});
    const QRect clicked = dock->treeView()->visualRect(treeIndex(*dock, other));
    QTest::mouseClick(dock->treeView()->viewport(), Qt::LeftButton, {}, clicked.center());
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(editor.inspection().path, open);
    QTRY_COMPARE(dock->treeView()->currentIndex(), treeIndex(*dock, open));
    QCOMPARE(dock->treeView()->selectionModel()->selectedIndexes(), QModelIndexList{treeIndex(*dock, open)});
}

// Another program renames or deletes the chosen subject, or its folder: the
// choice ends, told, and no neighbouring subject is opened in its place.
void TestEditorSubjects::foreignRemovalEndsTheChoice_data()
{
    QTest::addColumn<QString>("renamed");  // empty: deleted
    QTest::addColumn<int>("burst");  // neighbours renamed along with it
    QTest::newRow("subject renamed") << "Отдел/Пётр.qmz" << 0;
    QTest::newRow("subject deleted") << QString() << 0;
    QTest::newRow("folder renamed") << "Отдел2" << 0;
    // 300 neighbours are renamed along with the subject; the choice must still end, and the last
    // renamed one must appear in the tree.
    QTest::newRow("burst of renames") << "Отдел/Пётр.qmz" << 300;
}

void TestEditorSubjects::foreignRemovalEndsTheChoice()
{
    QFETCH(QString, renamed);
    QFETCH(int, burst);
    const QString chosen = root + "/Отдел/Иван.qmz";
    StoreFixtures::makeSubjectFile(chosen);
    for (const char *name : {"Анна", "Яков"})
        StoreFixtures::makeSubjectFile(root + "/Отдел/" + QString(name) + ".qmz");
    for (int n = 0; n < burst; ++n)
        QVERIFY(QFile(root + QString("/Отдел/С%1.qmz").arg(n, 4, 10, QChar('0'))).open(QIODevice::WriteOnly));
    QStringList announced;
    InspectionEditFancy editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    PersoneDockWindow *dock = dockOf(editor);
    dock->treeView()->setCurrentIndex(treeIndex(*dock, chosen));
    QCOMPARE(editor.inspection().path, chosen);
    connect(&editor, &InspectionEditFancy::notifyChangePersone, this,
            [&announced](const QString &path) { announced << path; });
    MessageBoxAnswerer answers({QMessageBox::Ok});

    // A renamed subject keeps its path form; a renamed folder holds Иван.qmz under its new name.
    // In the deleted row the value goes unused.
    const QString moved = root + "/" + (renamed.contains('/') ? renamed : renamed + "/Иван.qmz");
    if (renamed.isEmpty())
        QVERIFY(QFile::remove(chosen));
    else
        QVERIFY(QFile::rename(renamed.contains('/') ? chosen : root + "/Отдел", root + "/" + renamed));
    for (int n = 0; n < burst; ++n) {
        const QString name = root + QString("/Отдел/С%1.qmz").arg(n, 4, 10, QChar('0'));
        QVERIFY(QFile::rename(name, QString(name).replace("С", "Т")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(editor.inspection().path.isEmpty(), 20000);
    if (!renamed.isEmpty())
        QVERIFY(treeIndex(*dock, moved).isValid());
    if (burst > 0)
        QVERIFY(treeIndex(*dock, root + QString("/Отдел/Т%1.qmz").arg(burst - 1, 4, 10, QChar('0'))).isValid());
    QTest::qWait(200);
    // One announcement, with an empty path, shows that no neighbour was opened in the subject's
    // place.
    QCOMPARE(announced, QStringList{QString()});
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY(answers.asked()[0].contains(chosen));
    QVERIFY(!dock->treeView()->currentIndex().isValid());
}

void TestEditorSubjects::exportPacksTheMarksOnTheScreen_data()
{
    QTest::addColumn<bool>("refused");  // another program moved the marks too
    QTest::newRow("moved mark not yet saved") << false;
    QTest::newRow("its save refused") << true;
}

// The package is packed from the file: a mark moved in the review and not yet
// saved goes in first, and when it cannot, no package is written.
void TestEditorSubjects::exportPacksTheMarksOnTheScreen()
{
    QFETCH(bool, refused);
    const QString path = makeRecordedSubject(root + "/Отдел/Иван.qmz", {"Тест1"}, {})[0];
    const QTemporaryDir out, back;
    // The chooser returns out's path, so export writes there without a dialog; the guard restores
    // real dialogs when the slot exits.
    FileChooser::setChooser([&out](const FileChooser::Request &) { return out.path(); });
    const auto realDialogs = qScopeGuard([] { FileChooser::setChooser(nullptr); });
    InspectionEditFancy editor;
    chooseWithMovedMarks(editor, path);
    Inspection::_Test &test = lastInspection->tests[0];
    QCOMPARE(lastInspection->loadRecording(&test), StoreResult::Ok);
    // moved is the mark's new start after the shift of 60, the value on screen that the package
    // must carry.
    const int moved = test.labels[0].TickQStart += 60;
    if (refused) {
        // Another Inspection saves the same mark shifted by 3 first; in this row the editor's own
        // save is then refused, and no package is written.
        Inspection other;
        QCOMPARE(other.load(path), StoreResult::Ok);
        QCOMPARE(other.loadRecording(&other.tests[0]), StoreResult::Ok);
        other.tests[0].labels[0].TickQStart += 3;
        QCOMPARE(other.saveRecordingHeader(&other.tests[0]), StoreResult::Ok);
    }

    MessageBoxAnswerer answers({QMessageBox::Ok, QMessageBox::Ok});
    dockOf(editor)->onActionExport();
    const QString package = out.filePath("Иван.dqmz");
    if (refused) {
        QCOMPARE(answers.asked().size(), 2);
        QVERIFY2(answers.asked()[0].contains("Не сохранено: отметки теста «Тест1»"), qPrintable(answers.asked()[0]));
        QVERIFY2(answers.asked()[1].contains("Пакет не записан"), qPrintable(answers.asked()[1]));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY2(answers.asked()[0].contains(package), qPrintable(answers.asked()[0]));
    // Importing with a callback that answers false must end with no stop message, and the imported
    // file must hold the moved mark.
    QCOMPARE(SubjectPackage::importPackage(package, back.path(), [](const QString &) { return false; }).stop, QString());
    QCOMPARE(StoreFixtures::storedMarkOf(back.filePath("Иван.qmz")), moved);
}

void TestEditorSubjects::linkedSubjectIsNeitherOpenedNorShownEmpty_data()
{
    QTest::addColumn<QString>("then");  // what is done to it once chosen
    QTest::newRow("chosen in the tree") << QString();
    QTest::newRow("tests pasted onto it") << "paste";
    QTest::newRow("its questionnaire asked for") << "questionnaire";
    QTest::newRow("exported") << "export";
    QTest::newRow("its tests copied") << "copy";
}

// A link in a subject's place, to a subject elsewhere: nothing there is
// opened on any road, and each tells the link.
void TestEditorSubjects::linkedSubjectIsNeitherOpenedNorShownEmpty()
{
    QFETCH(QString, then);
    const QString elsewhere = QDir::homePath() + "/Чужие";
    makeRecordedSubject(elsewhere + "/Чужой.qmz", {"Т1", "Т2", "Т3", "Т4"}, {});
    // The lock folder is removed so the watch would see one made again; at the end it must have
    // seen nothing at all.
    QVERIFY(QDir(elsewhere + "/" + StationLockTerms::kFolder).removeRecursively());
    const QString link = root + "/Отдел/Ссылка.qmz";
    QVERIFY(QFile::link(elsewhere + "/Чужой.qmz", link));
    const QString copied = makeRecordedSubject(root + "/Иванов.qmz", {"Т5"}, {})[0];
    SubjectClipboard::copyTests(copied);
    InspectionEditFancy editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    PersoneDockWindow *dock = dockOf(editor);
    const QModelIndex entry = treeIndex(*dock, link);
    const FolderWatch watch(elsewhere);
    QVERIFY(watch.isWatching());

    MessageBoxAnswerer answers({QMessageBox::Ok, QMessageBox::Ok});
    // A questionnaire holding nothing of the file is not shown.
    int questionnaires = 0;
    QTimer poll;
    // Every 5 ms any modal PersonePropertyDlg is counted and rejected; the count must stay 0.
    poll.callOnTimeout([&questionnaires] {
        if (auto *shown = qobject_cast<PersonePropertyDlg *>(QApplication::activeModalWidget())) {
            ++questionnaires;
            shown->reject();
        }
    });
    poll.start(5);
    dock->treeView()->setCurrentIndex(entry);
    if (then == "paste")
        dock->onActionInspectionPaste();
    if (then == "questionnaire")
        dock->onAction_UserProperty();
    const QTemporaryDir out;
    FileChooser::setChooser([&out](const FileChooser::Request &) { return out.path(); });
    const auto realDialogs = qScopeGuard([] { FileChooser::setChooser(nullptr); });
    if (then == "export")
        dock->onActionExport();
    if (then == "copy")
        dock->onActionInspectionCopy();
    QCOMPARE(questionnaires, 0);
    // Choosing the link tells it once; each further action tells it again, and the last text names
    // the link.
    QCOMPARE(answers.asked().size(), then.isEmpty() ? 1 : 2);
    const QString told = answers.asked().last();
    QVERIFY2(told.contains(link + " — ссылка, а через ссылки программа ничего не читает и не изменяет"),
             qPrintable(told));
    QVERIFY(lastPath.isEmpty() && !lastInspection);
    QVERIFY(editor.inspection().path.isEmpty());
    QVERIFY(watch.sawNothing());
    // The clipboard keeps what it held.
    QVERIFY(QApplication::clipboard()->text().startsWith("Т5"));
}

VUG_TEST_MAIN(TestEditorSubjects, QApplication)
#include "tst_editorsubjects.moc"
