/*
 * Qt Test cases for the subject search dock, which run a search through its conditions dialog and
 * check the results list, status bar, warnings, context menu, link and sync signals and Ctrl+C
 * copying. init() removes the settings file, reads the data root from fresh GenericSettings,
 * recreates it empty, points SpravDB inside it and resets the shared search conditions, so each
 * case starts from an empty root. subject() makes a subject with one recorded test and a person
 * whose Comments hold the word searched for. search() answers the modal dialog from a timer,
 * because trigger() does not return until the dialog closes. Several cases plant unreadable files
 * and check the count and wording of the single warning.
 */
#include "data/ActivePopupMenu.h"
#include "data/GenericSettings.h"
#include "data/SettingsStore.h"
#include "data/SpravDB.h"
#include "data/sharedfolder/StationLock.h"
#include "data/sharedfolder/StationLockTerms.h"
#include "editor/InspectionEditFancy.h"
#include "resources/VugResources.h"
#include "subjects/PersoneLinkDockWindow.h"
#include "subjects/PersoneSearchDlg.h"
#include "subjects/PersoneSearchDockWindow.h"
#include "subjects/PersoneSearchWorker.h"
#include "subjects/SubjectClipboard.h"
#include "tests/data/HostileSubjects.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestHome.h"
#include "tests/support/UrlCatcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QShortcut>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>

using namespace StoreFixtures;
using Conditions = PersoneSearchDlg::_Conditions;

// Lets QSignalSpy keep the Inspection * argument of notifyChangePersone and lets value<Inspection
// *>() read it back. It is registered at run time in initTestCase.
Q_DECLARE_METATYPE(Inspection *)

namespace {

// Returns the path so calls can be chained, as in runStatement(subject(...)). The test name
// "Запись" is what the Ctrl+C case expects at the start of the copied text.
QString subject(const QString &path, const QString &comments)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Inspection inspection(path);
    inspection.tests = {recordedTest(QStringLiteral("Запись"), 10)};
    saveTests(inspection);
    InspectionPerson person;
    person.Comments = comments;
    inspection.savePerson(person);
    return path;
}

// The display text of each row in list order, which the cases expect as the path relative to the
// root without extension, e.g. "a/b/Петров".
QStringList resultTexts(PersoneSearchDockWindow &dock)
{
    QStringList texts;
    QAbstractItemModel *model = dock.listView()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

QString statusOf(PersoneSearchDockWindow &dock)
{
    return dock.findChild<QStatusBar *>()->currentMessage();
}

// Searches through the conditions dialog, answered once it is shown: the text and,
// when folder is given, the root folder row switched on with it.
void search(PersoneSearchDockWindow &dock, const QString &text, const QString &folder = QString())
{
    // Counts the dialogs answered. The final check needs exactly one, which fails both when no
    // dialog ever showed and when the timer answered twice.
    int answered = 0;
    QTimer poll;
    // Runs inside the modal dialog's own event loop, and does nothing until that dialog is
    // visible.
    poll.callOnTimeout([&] {
        auto *dialog = qobject_cast<PersoneSearchDlg *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++answered;
        QList<QLineEdit *> edits;
        // Line edits inside spin boxes are left out, so edits[0] is filled with the search text
        // and edits[1] with the folder.
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                edits << edit;
        }
        edits[0]->setText(text);
        QList<QCheckBox *> switches;
        // Only check boxes without text are collected, and switches[5] is used as the root-folder
        // switch. It is clicked only when its state differs from whether a folder was given, so an
        // empty folder turns it off.
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            if (box->text().isEmpty())
                switches << box;
        }
        if (switches[5]->isChecked() != !folder.isEmpty())
            switches[5]->click();
        if (!folder.isEmpty())
            edits[1]->setText(folder);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    poll.start(5);
    dock.searchAction()->trigger();
    // Fails the case if the dialog never showed or was answered more than once.
    QCOMPARE(answered, 1);
}

}  // namespace

class TestPersoneSearchDock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void searchListsMatchesBelowTheDataRoot();
    void searchFolderLiesBelowTheDataRoot();
    void unreadFilesAreNamedWithWhy_data();
    void unreadFilesAreNamedWithWhy();
    void cancelKeepsWhatWasFound();
    void resultsOpenInTheEditorAndSync();
    void contextMenuAndItsActions();
    void linksRequestsMarkOrAddOrDrop();
    void controlCCopiesTheCurrentSubjectsTests();

private:
    // The data root taken from the settings, recreated empty by init for each case.
    QString root;
};

void TestPersoneSearchDock::initTestCase()
{
    initVugResources();
    qRegisterMetaType<Inspection *>();
}

void TestPersoneSearchDock::init()
{
    // Without the file, load() yields the default settings rather than values a previous case
    // saved.
    QFile::remove(SettingsStore::filePath());
    GenericSettings settings;
    settings.load();
    root = settings.sRootFolder;
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // The reference database goes inside the fresh root, so the next init removes it along with
    // everything else.
    SpravDB::sPathFileSprav = root + "/svorkel.sqmz";
    *PersoneSearchDockWindow::conditions() = Conditions();
}

void TestPersoneSearchDock::searchListsMatchesBelowTheDataRoot()
{
    // First in file order and the slowest to read: the other files are done before it.
    QDir().mkpath(root + "/0");
    {
        // 2000 tests make this the slowest file, and folder "0" makes it first in file order. The
        // results must still list it first.
        Inspection inspection(root + "/0/Большой.qmz");
        for (int i = 0; i < 2000; ++i)
            inspection.tests << recordedTest(QString("Тест %1").arg(i), 0);
        QCOMPARE(inspection.saveNewTestStructs(inspection.tests), StoreResult::Ok);
        InspectionPerson person;
        person.Comments = "шпион";
        QCOMPARE(inspection.savePerson(person), StoreResult::Ok);
    }
    subject(root + "/a/Иванов.qmz", "видел ШПИОНА");
    const QString petrov = subject(root + "/a/b/Петров.qmz", "шпион");
    subject(root + "/Сидоров.qmz", "никого");
    subject(root + "/.скрытая/Тайный.qmz", "шпион");
    // The rows of data_type 1 are overwritten with a single byte, so the subject cannot be read
    // although the file is a database.
    runStatement(subject(root + "/Повреждённый.qmz", "шпион"), "UPDATE inspection SET data = X'00' WHERE data_type = 1");
    writeFile(root + "/Не база.qmz", "это не база данных");
    for (auto kind : {HostileSubjects::Kind::Trigger, HostileSubjects::Kind::View, HostileSubjects::Kind::DeepNesting,
                      HostileSubjects::Kind::ShallowNesting}) {
        QVERIFY(HostileSubjects::make(root + QString("/Чужой%1.qmz").arg(int(kind)), kind));
    }
    // Subjects 00, 03, 06 … 18 (i % 3 == 0) carry the word: seven matches, rebuilt by the loop
    // below.
    for (int i = 0; i < 20; ++i)
        subject(root + QString("/b/Субъект%1.qmz").arg(i, 2, 10, QChar('0')), i % 3 ? "никого" : "шпион");

    // In file order, whichever thread read each file.
    QStringList found{"0/Большой", "a/b/Петров", "a/Иванов"};
    for (int i = 0; i < 20; i += 3)
        found << QString("b/Субъект%1").arg(i, 2, 10, QChar('0'));

    PersoneSearchDockWindow dock;
    {
        // Answers the one warning with Ok and records its text.
        MessageBoxAnswerer told({QMessageBox::Ok});
        search(dock, "шпион");
        QCOMPARE(told.asked().size(), 1);
        QVERIFY2(told.asked()[0].startsWith("Не удалось прочитать файлов обследуемых: 5\n"), qPrintable(told.asked()[0]));
    }
    QCOMPARE(resultTexts(dock), found);
    // The row's UserRole + 1 data holds the full path of the subject file.
    QCOMPARE(dock.listView()->model()->index(1, 0).data(Qt::UserRole + 1).toString(), petrov);
    // The search stores the folder it used in the shared conditions.
    QCOMPARE(PersoneSearchDockWindow::conditions()->sRootFolder, root);
}

void TestPersoneSearchDock::searchFolderLiesBelowTheDataRoot()
{
    subject(root + "/Иванов.qmz", "шпион");
    subject(root + "/a/b/Петров.qmz", "шпион");
    // A sibling folder whose path begins with the root's text. It is refused just like the temp
    // folder.
    subject(root + "_old/Старый.qmz", "шпион");
    PersoneSearchDockWindow dock;
    for (const QString &outside : {root + "_old", QDir::tempPath()}) {
        MessageBoxAnswerer told({QMessageBox::Ok});
        search(dock, "шпион", outside);
        QCOMPARE(told.asked(), QStringList({"Поиск возможен только из корневой папки обследуемых."}));
        QCOMPARE(resultTexts(dock), QStringList());
    }
    // Given no answers, so the final check can prove that no message box appeared at all.
    MessageBoxAnswerer told;
    // From a deeper folder the names stay relative to the data root.
    search(dock, "шпион", root + "/a/b");
    QCOMPARE(resultTexts(dock), QStringList({"a/b/Петров"}));
    // With its switch off the folder is not looked at: the data root is searched.
    PersoneSearchDockWindow::conditions()->sRootFolder = root + "_old";
    search(dock, "шпион");
    QCOMPARE(resultTexts(dock), QStringList({"a/b/Петров", "Иванов"}));
    // A search with results leaves the status bar empty.
    QCOMPARE(statusOf(dock), QString());
    // A search that finds nothing empties the list and says so.
    search(dock, "никого");
    QCOMPARE(resultTexts(dock), QStringList());
    QCOMPARE(statusOf(dock), QString("Не найдено ни одного обследуемого"));
    QCOMPARE(told.asked(), QStringList());
}

void TestPersoneSearchDock::unreadFilesAreNamedWithWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("why");  // of the first
    // Names the host written in the lock file below, "station-b".
    QTest::newRow("busy") << "busy" << 1 << "файл занят программой на компьютере «station-b»";
    QTest::newRow("a link") << "link" << 1 << "ссылка, а через ссылки программа ничего не читает и не изменяет";
    QTest::newRow("damaged") << "damaged" << 1 << "файл повреждён";
    // Twelve damaged files, more than the ten the warning names one by one.
    QTest::newRow("more than are named") << "damaged" << 12 << "файл повреждён";
}

// Each file the search could not read is named with why; nothing a link
// leads to is opened.
void TestPersoneSearchDock::unreadFilesAreNamedWithWhy()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(QString, why);
    subject(root + "/Иванов.qmz", "шпион");
    const QString elsewhere = QDir::homePath() + "/Чужие";
    subject(elsewhere + "/Чужой.qmz", "шпион");
    // Removes any station-lock folder beside the outside subject, so FolderWatch starts from the
    // subject file alone.
    QVERIFY(QDir(elsewhere + "/" + StationLockTerms::kFolder).removeRecursively());
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Zero-padded names (Плохой00, Плохой01 …) make file order the same as index order, so
        // names[i] must match line i + 1.
        names << QString("Группа/Плохой%1").arg(i, 2, 10, QChar('0'));
        const QString file = root + "/" + names.last() + ".qmz";
        if (kind == "link") {
            QDir().mkpath(QFileInfo(file).path());
            QVERIFY(QFile::link(elsewhere + "/Чужой.qmz", file));
        } else if (kind == "damaged") {
            runStatement(subject(file, "шпион"), "UPDATE inspection SET data = X'00' WHERE data_type = 1");
        } else {
            subject(file, "шпион");
            QDir().mkpath(QFileInfo(StationLock::lockPlaceOf(file)).path());
            // A lock file naming host station-b beside the subject makes it count as busy, and the
            // warning names that host.
            writeFile(StationLock::lockPlaceOf(file) + "@0123456789abcdef0123456789abcdef", "host=station-b\npid=1\n");
        }
    }
    const FolderWatch watch(elsewhere);
    QVERIFY(watch.isWatching());
    PersoneSearchDockWindow dock;
    MessageBoxAnswerer told({QMessageBox::Ok});
    search(dock, "шпион");
    QCOMPARE(resultTexts(dock), QStringList{"Иванов"});
    QCOMPARE(told.asked().size(), 1);
    const QStringList lines = told.asked()[0].split('\n');
    QCOMPARE(lines[0], QString("Не удалось прочитать файлов обследуемых: %1").arg(count));
    // For count 12: a header, ten named files and "… и ещё 2.", 12 lines in all. For count 1: two
    // lines.
    QCOMPARE(lines.size(), 1 + std::min(count, 10) + (count > 10));
    for (int i = 0; i < std::min(count, 10); ++i)
        QVERIFY2(lines[i + 1].startsWith("«" + names[i] + "»: ") && lines[i + 1].contains(why), qPrintable(lines[i + 1]));
    if (count > 10)
        QCOMPARE(lines.last(), QString("… и ещё %1.").arg(count - 10));
    // Nothing the link leads to was touched while searching.
    QVERIFY(watch.sawNothing());
}

// Cancels the search when the worker sends more once three results were taken in.
class CancelAtFourthResult : public QObject
{
public:
    // Installed on the application, so it sees every object's events until the filter is
    // destroyed.
    explicit CancelAtFourthResult(QWidget *dock) : m_dock(dock) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only queued calls whose target is a PersoneSearchWorker are looked at, and returning
        // false always passes the event on.
        if (event->type() != QEvent::MetaCall || !qobject_cast<PersoneSearchWorker *>(watched))
            return false;
        auto *progress = m_dock->findChild<QProgressDialog *>();
        // Acts once, when the progress value is 3 and no cancel has been made yet. It records the
        // dialog and status, then cancels.
        if (progress->value() != 3 || progress->wasCanceled())
            return false;
        shownRange = progress->maximum();
        label = progress->labelText();
        statusMeanwhile = m_dock->findChild<QStatusBar *>()->currentMessage();
        progress->cancel();
        return false;
    }

    int shownRange = 0;
    QString label;
    QString statusMeanwhile;

private:
    // Not owned: the dock outlives the filter in the case that uses it.
    QWidget *m_dock;
};

void TestPersoneSearchDock::cancelKeepsWhatWasFound()
{
    for (int i = 0; i < 6; ++i)
        subject(root + QString("/Субъект%1.qmz").arg(i), "шпион");
    PersoneSearchDockWindow dock;
    // Leaves the "nothing found" status, which the next search must clear as it starts.
    search(dock, "никого");
    QCOMPARE(statusOf(dock), QString("Не найдено ни одного обследуемого"));
    CancelAtFourthResult canceller(&dock);
    search(dock, "шпион");
    // The range is the six files to read.
    QCOMPARE(canceller.shownRange, 6);
    QCOMPARE(canceller.label, QString("Поиск обследуемых..."));
    QCOMPARE(canceller.statusMeanwhile, QString());  // the last search's word went as this one started
    // The three files done before the cancel, whichever they were, in file order.
    const QStringList found = resultTexts(dock);
    // The cancel keeps the three results read before it, in sorted file order, whichever three
    // they were.
    QCOMPARE(found.size(), 3);
    QStringList sorted = found;
    sorted.sort();
    QCOMPARE(found, sorted);
    for (const QString &text : found)
        QVERIFY(QRegularExpression("^Субъект[0-5]$").match(text).hasMatch());
    QCOMPARE(statusOf(dock), QString("Поиск прерван: проверено файлов 3 из 6, показаны найденные среди них"));
    // The wait cursor is removed once the cancelled search ends.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestPersoneSearchDock::resultsOpenInTheEditorAndSync()
{
    const QString petrov = subject(root + "/Петров.qmz", "шпион");
    {
        InspectionEditFancy editor;
        auto *dock = editor.findChild<PersoneSearchDockWindow *>();
        // Sync starts off, because init removed the saved settings.
        QVERIFY(!dock->isSyncEnabled());
        QSignalSpy opened(&editor, &InspectionEditFancy::notifyChangePersone);
        QSignalSpy synced(dock, &PersoneSearchDockWindow::notificationChangedPerosneSignal_ForSync);
        search(*dock, "шпион");
        // Making a row current opens it: one notifyChangePersone with the path and an Inspection
        // holding its one test. No sync signal is sent while sync is off.
        dock->listView()->setCurrentIndex(dock->listView()->model()->index(0, 0));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0][0].toString(), petrov);
        QCOMPARE(opened[0][1].value<Inspection *>()->tests.size(), 1);
        QCOMPARE(synced.size(), 0);

        dock->listView()->clearSelection();
        // Clearing the current row sends an empty path.
        dock->listView()->setCurrentIndex(QModelIndex());
        QCOMPARE(opened.last()[0].toString(), QString());
        // Turning sync on makes the next change of current row emit the sync signal with the path.
        dock->onActionMakeSync();
        dock->listView()->setCurrentIndex(dock->listView()->model()->index(0, 0));
        QCOMPARE(synced.size(), 1);
        QCOMPARE(synced[0][0].toString(), petrov);

        // "Создать ярлык" hands the found subject to the links dock.
        QListView *links = editor.findChild<PersoneLinkDockWindow *>()->listView();
        const int before = links->model()->rowCount();
        dock->createLinkAction()->trigger();
        QCOMPARE(links->model()->rowCount(), before + 1);
        // The new link is appended last and carries the path in UserRole + 1.
        QCOMPARE(links->model()->index(before, 0).data(Qt::UserRole + 1).toString(), petrov);
    }
    // Destroying the editor saved sync as on, and a new dock reads it back.
    auto settings = SettingsStore::open();
    QCOMPARE(settings->value("PersoneSearchDockWindow/bEnabledSync").toBool(), true);
    PersoneSearchDockWindow again;
    QVERIFY(again.isSyncEnabled());
}

void TestPersoneSearchDock::contextMenuAndItsActions()
{
    const QString petrov = subject(root + "/папка/Петров.qmz", "шпион");
    PersoneSearchDockWindow dock;
    dock.resize(300, 400);
    dock.show();
    search(dock, "шпион");
    const QPoint onItem = dock.listView()->visualRect(dock.listView()->model()->index(0, 0)).center();
    // Held in a unique_ptr, so it is deleted at the end of the case.
    std::unique_ptr<QMenu> menu(dock.createContextMenu(onItem));
    const QList<QAction *> entries = menu->actions();
    // Entry 0 copies with the Ctrl+C hint after a tab, entry 2 shows the folder, and entry 4 is
    // the sync switch, checkable and off.
    QCOMPARE(entries.size(), 5);
    QCOMPARE(entries[0]->text(), QString("Копировать ВЕСЬ ВОПРОСНИК в системный буфер\tCtrl+C"));
    QCOMPARE(entries[2]->text(), QString("Показать папку в Проводнике"));
    QVERIFY(entries[0]->isEnabled() && entries[2]->isEnabled());
    QVERIFY(entries[4]->isCheckable() && !entries[4]->isChecked());
    // A point below the only row: the entries that need a subject are disabled.
    std::unique_ptr<QMenu> below(dock.createContextMenu(QPoint(5, 390)));
    QVERIFY(!below->actions()[0]->isEnabled() && !below->actions()[2]->isEnabled());

    dock.listView()->setCurrentIndex(dock.listView()->model()->index(0, 0));
    UrlCatcher catcher;
    entries[2]->trigger();
    // The folder holding the subject is opened as a local file URL, not the file itself.
    QCOMPARE(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(root + "/папка")}));
    QVERIFY(catcher.urls[0].toString().startsWith("file:///"));

    // The menu runs as the program's open pop-up.
    bool menuWasOpen = false;
    // Fires inside the menu's own loop, since onCustomContextMenu blocks while the menu is open,
    // then closes the menu.
    QTimer::singleShot(50, [&] {
        auto *open = qobject_cast<QMenu *>(ActivePopupMenu::widget());
        menuWasOpen = open && open->actions().size() == 5;
        if (open)
            open->close();
    });
    dock.onCustomContextMenu(onItem);
    QVERIFY(menuWasOpen);
    // Once the menu closes, the open pop-up id is back to 0.
    QCOMPARE(activePopupMenuId, quintptr(0));
}

void TestPersoneSearchDock::linksRequestsMarkOrAddOrDrop()
{
    const QString first = subject(root + "/Первый.qmz", "шпион");
    const QString second = subject(root + "/Второй.qmz", "шпион");
    PersoneSearchDockWindow dock;
    search(dock, "шпион");
    // Rows are listed in sorted name order, so "Второй" comes first.
    QCOMPARE(resultTexts(dock), QStringList({"Второй", "Первый"}));

    // A path already listed only becomes the current row.
    dock.onCreatePersoneLinkAndVerify(first);
    QCOMPARE(dock.listView()->currentIndex().row(), 1);
    const QString elsewhere = subject(root + "/Другой.qmz", "");
    // A path not listed is appended, with its full path as tooltip.
    dock.onCreatePersoneLinkAndVerify(elsewhere);
    QCOMPARE(resultTexts(dock), QStringList({"Второй", "Первый", "Другой"}));
    QCOMPARE(dock.listView()->model()->index(2, 0).data(Qt::ToolTipRole).toString(), elsewhere);

    QSignalSpy link(&dock, &PersoneSearchDockWindow::notyfyCreatePersoneLinkAndVerifyFromSearch);
    dock.createLinkAction()->trigger();
    QCOMPARE(link.size(), 1);
    // The action emits the current subject, which the earlier call made "Первый".
    QCOMPARE(link[0][0].toString(), first);

    QFile::remove(second);
    QFile::remove(elsewhere);
    // An empty path drops the rows whose files are gone: both removed subjects.
    dock.onCreatePersoneLinkAndVerify(QString());
    QCOMPARE(resultTexts(dock), QStringList({"Первый", "Другой"}));
}

void TestPersoneSearchDock::controlCCopiesTheCurrentSubjectsTests()
{
    subject(root + "/Петров.qmz", "шпион");
    PersoneSearchDockWindow dock;
    search(dock, "шпион");
    QShortcut *copy = dock.findChild<QShortcut *>();
    QCOMPARE(copy->key(), QKeySequence("Ctrl+C"));
    QCOMPARE(copy->context(), Qt::WidgetWithChildrenShortcut);

    // With no current row, Ctrl+C leaves the clipboard as it was.
    QApplication::clipboard()->setText("было");
    emit copy->activated();
    QCOMPARE(QApplication::clipboard()->text(), QString("было"));

    dock.listView()->setCurrentIndex(dock.listView()->model()->index(0, 0));
    emit copy->activated();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // With a row current, the clipboard gets the subject format and a text starting with the
    // test's name.
    QVERIFY(copied->hasFormat(SubjectClipboard::subjectFormat));
    QVERIFY(copied->text().startsWith("Запись"));
}

VUG_TEST_MAIN(TestPersoneSearchDock, QApplication)
#include "tst_personesearchdock.moc"
