/*
 * Qt Test suite for the InspectionEditFancy window. init wipes the settings file and the data root
 * before each test, and makeSubject writes subject files into that root. open() chooses a subject
 * through onChangedPersone2 and keeps the Inspection that notifyChangePersone announces in
 * `announced`. From there the tests drive the tree, actions, shortcuts, context menus, docks and
 * media files, and check what reached disk through fixture helpers such as storedMarkOf and
 * storedKinds. MessageBoxAnswerer answers dialogs and records their texts, and LockHolder holds a
 * subject file locked so another program appears to be using it.
 */
#include "data/ActivePopupMenu.h"
#include "data/GenericSettings.h"
#include "data/InspectionMedia.h"
#include "data/SettingsStore.h"
#include "editor/EditorActionRules.h"
#include "editor/InspectionEditFancy.h"
#include "editor/InspectionTreeView.h"
#include "editor/MimeFormats.h"
#include "editor/SpravMethodicsDockWindow.h"
#include "editor/SpravQuestionsDockWindow.h"
#include "data/SpravDB.h"
#include "subjects/PersoneDockWindow.h"
#include "subjects/PersoneLinkDockWindow.h"
#include "subjects/PersonePropertyDlg.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/LockHolder.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/StoredKinds.h"
#include "tests/support/TestHome.h"
#include "tests/support/UrlCatcher.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QShortcut>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTabBar>
#include <QTextEdit>

#include <memory>

using namespace StoreFixtures;

// Needed so QSignalSpy arguments can be read back with value<Inspection *>(), and so the
// StandardButton column of a _data table can be fetched with QFETCH.
Q_DECLARE_METATYPE(Inspection *)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Loads the settings and returns their root folder. init deletes the settings file first, so this
// is the folder that load() yields when no settings file exists.
QString dataRoot()
{
    GenericSettings settings;
    settings.load();
    return settings.sRootFolder;
}

// Searches direct children only, so actions owned by docks or menus are not found. Returns the
// first action whose text matches exactly, or nullptr.
QAction *actionOf(QObject *owner, const QString &text)
{
    for (QAction *action : owner->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Matches the full entry text, including any tab-separated key suffix such as "\tF2". Returns the
// first match or nullptr.
QAction *entryOf(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Compares the whole key sequence against the editor's direct-child shortcuts and returns the
// first match or nullptr.
QShortcut *shortcutOf(InspectionEditFancy &editor, const QKeySequence &keys)
{
    for (QShortcut *key : editor.findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (key->key() == keys)
            return key;
    }
    return nullptr;
}

// Turns a menu into a list of texts with separators as "|", so a whole menu layout can be checked
// with one QCOMPARE.
QStringList entriesOf(const QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return entries;
}

// Lists files only, hidden ones included, without subfolders, and sorts them by name so the result
// can be compared with a sorted expected list.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// A subject file: "Запись" recorded with marks, "Пустой" not; questions of both sets.
QString makeSubject(const QString &path)
{
    Inspection inspection(path);
    // The two questions of "Пустой" are taken by contextMenus as row 0, a question of the Russian
    // set, and row 1, one of the international set.
    Inspection::_Test fresh(QStringLiteral("Пустой"));
    fresh.addTheme(QStringLiteral("Ваше имя?"), QuestionKind::Neutral, 1, -1);
    fresh.addTheme(QStringLiteral("Вы взяли?"), QuestionKind::IntR, 1, -1);
    // "Запись" comes first, so tests[0] is the recorded test whose first mark openAndMoveMark
    // moves.
    inspection.tests = {recordedTest(QStringLiteral("Запись"), 40), fresh};
    saveTests(inspection);
    // Returns the path so that callers can pass it straight to open().
    return path;
}

// What the examination's own diagnostics said while a test listened.
QStringList g_inspectionWarnings;

// Keeps every non-debug message of the "vug.inspection" category. While this handler is installed
// it does not pass anything to the previous handler, so all other output is dropped.
void collectInspectionWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && qstrcmp(context.category, "vug.inspection") == 0)
        g_inspectionWarnings << text;
}

// Creates any missing parent folders and writes one byte, so a media file exists wherever a test
// needs one.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, "x");
}

}  // namespace

// Each private slot is a Qt Test function run between init and cleanup. A slot with the _data
// suffix supplies the rows of the slot with the same name.
class TestInspectionEditFancy : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enablingRules_data();
    void enablingRules();
    void windowAppliesTheRules();
    void focusFilterLeavesKeysToTheDocks();
    void contextMenus();
    void contextMenuIsMarkedWhileItRuns();
    void folderSavesMovedMarksAndEmptiesTheTree_data();
    void folderSavesMovedMarksAndEmptiesTheTree();
    void renameMovesExactlyTheSubjectsRecordings();
    void testVideosFollowTheirIdentifier();
    void failedRenameIsReported();
    void doubleClicksAskForRecordOrView();
    void setTogglesAndSettings();
    void docksArePlacedAndRestored();
    void exportReadsBack();
    void pendingRecordingHoldsItsSubjectUntilSaved();
    void movedMarksOutliveTheQuestionnaireSave();
    void movedMarksAreNeverDroppedInSilence_data();
    void movedMarksAreNeverDroppedInSilence();
    void movedMarksWhoseFileIsGoneHoldTheSubject_data();
    void movedMarksWhoseFileIsGoneHoldTheSubject();
    void heldSubjectIsToldBusyAndShowsNoList();

private:
    // Chooses a subject the way the subjects dock does, and records the Inspection the editor
    // announces.
    void open(InspectionEditFancy &editor, const QString &path);
    // Opens the subject and moves its first test's first mark in memory, as
    // the review does: the mark's new start, or -1.
    int openAndMoveMark(InspectionEditFancy &editor, const QString &path);
    // Finds the top-level tree row of the named test, or an invalid index.
    QModelIndex testItem(InspectionEditFancy &editor, const QString &name);
    // The Inspection last announced through notifyChangePersone. It belongs to the editor and is
    // not owned here. If no announcement arrives, it keeps its previous value.
    Inspection *announced = nullptr;
    // Data root from the settings. It is emptied and recreated for each test.
    QString root;
};

void TestInspectionEditFancy::init()
{
    // Registers the type at run time so QSignalSpy can store the pointer argument of
    // notifyChangePersone.
    qRegisterMetaType<Inspection *>();
    // With the settings file gone, the question sets, the dock layout and the data root start from
    // their defaults. setTogglesAndSettings and docksArePlacedAndRestored depend on this.
    QFile::remove(SettingsStore::filePath());
    root = dataRoot();
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    // Points the reference database into the root, so it is wiped together with the subject files.
    SpravDB::sPathFileSprav = root + "/svorkel.sqmz";
    // Paste enabling depends on what the clipboard holds, and contextMenus expects paste to be
    // disabled.
    QApplication::clipboard()->clear();
}

void TestInspectionEditFancy::cleanup()
{
    // The editor that owned the announced Inspection is destroyed when a test ends, so the pointer
    // must not carry over into the next test.
    announced = nullptr;
}

void TestInspectionEditFancy::open(InspectionEditFancy &editor, const QString &path)
{
    // UniqueConnection keeps repeated open() calls on one editor from stacking duplicate lambdas.
    connect(&editor, &InspectionEditFancy::notifyChangePersone, this,
            [this](const QString &, Inspection *inspection) { announced = inspection; }, Qt::UniqueConnection);
    // The same path as both old and new name means choosing a subject. Passing the root folder
    // instead, as folderSavesMovedMarksAndEmptiesTheTree does, leaves the subject.
    editor.onChangedPersone2(path, path, nullptr);
}

int TestInspectionEditFancy::openAndMoveMark(InspectionEditFancy &editor, const QString &path)
{
    open(editor, path);
    // Returns -1 when no subject was announced or its first recording fails to load. Callers check
    // for >= 0.
    if (!announced || announced->loadRecording(&announced->tests[0]) != StoreResult::Ok)
        return -1;
    Inspection::_Test &test = announced->tests[0];
    // The flag makes leaving the subject either save the marks or ask the examiner about them.
    test.labelsModified = true;
    // Returns the value after the shift. If the stored start were 100, the result would be 107,
    // which later tests compare with storedMarkOf.
    return test.labels[0].TickQStart += 7;
}

QModelIndex TestInspectionEditFancy::testItem(InspectionEditFancy &editor, const QString &name)
{
    // Scans top-level rows only. A missing model yields an invalid index, because the loop
    // condition fails at once.
    QAbstractItemModel *model = editor.treeView()->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex item = model->index(row, 0);
        // Each row carries its test's index in Qt::UserRole + 1, so the lookup goes through that
        // index rather than the row number.
        if (editor.inspection().tests[item.data(Qt::UserRole + 1).toInt()].name == name)
            return item;
    }
    return QModelIndex();
}

void TestInspectionEditFancy::enablingRules_data()
{
    // State: open, current, question, test, recorded, undo, redo, clipboard (t test, q question, x text).
    // Expected: add test, paste, copy, edit/delete, delete group, delete polygram, add questions,
    // talk, undo, redo, Ctrl+C, Ctrl+V, F2/Del.
    QTest::addColumn<QString>("state");
    // State layout: positions 0 to 4 are the flags, 6 is undo, 7 is redo, and any of t, q or x
    // from position 9 on marks the clipboard contents. Expected layout: twelve letters, a space,
    // then e for F2/Del.
    QTest::addColumn<QString>("expected");
    // With no subject open, every action stays off even when the clipboard holds all three kinds
    // of content.
    QTest::newRow("no subject, clipboard full") << "----- -- tqx" << "------------ -";
    QTest::newRow("no current") << "o---- --" << "o----------- -";
    // A test on the clipboard enables paste even when no item is current.
    QTest::newRow("no current, test copied") << "o---- -- t" << "op---------- -";
    QTest::newRow("no current, question copied") << "o---- -- qx" << "o----------- -";
    QTest::newRow("test") << "oc-t- --" << "o-ce--at--c- e";
    // Compared with the "test" row, text on the clipboard turns on both paste (p) and the Ctrl+V
    // key (v).
    QTest::newRow("test, text copied") << "oc-t- -- x" << "opce--at--cv e";
    // A question on the clipboard turns on only the Ctrl+V key here, not the paste action.
    QTest::newRow("test, question copied") << "oc-t- -- q" << "o-ce--at--cv e";
    QTest::newRow("test with history") << "oc-t- ur" << "o-ce--aturc- e";
    // On a recorded test only copy and polygram deletion remain. Editing, adding questions, talk
    // and the undo history are all off.
    QTest::newRow("recorded test, all copied") << "oc-tr ur tqx" << "o-c--d----c- -";
    QTest::newRow("question") << "ocqt- --" << "o-ceg-at--c- e";
    QTest::newRow("question of a recorded test") << "ocqtr -- x" << "o-c--d----c- -";
    // A current item that is neither a test nor a question allows copying only.
    QTest::newRow("item without its test") << "oc--r --" << "o-c-------c- -";
}

void TestInspectionEditFancy::enablingRules()
{
    QFETCH(QString, state);
    QFETCH(QString, expected);
    // Pads short states to twelve characters so that state[6], state[7] and mid(9) exist. For
    // example, "o---- --" becomes "o---- --    ", so undo, redo and the clipboard all read as
    // absent.
    state = state.leftJustified(12, ' ');
    EditorActionState given;
    given.open = state[0] == 'o';
    given.current = state[1] == 'c';
    given.question = state[2] == 'q';
    given.test = state[3] == 't';
    given.recorded = state[4] == 'r';
    given.canUndo = state[6] == 'u';
    // The letter 'r' means redo at position 7 and recorded at position 4; the position decides.
    given.canRedo = state[7] == 'r';
    given.testOnClipboard = state.mid(9).contains('t');
    given.questionOnClipboard = state.mid(9).contains('q');
    given.textOnClipboard = state.mid(9).contains('x');
    const EditorActionRules rules = editorActionRules(given);
    QString got;
    // 'o' appears only when all four rules are on. A row therefore cannot tell which of them
    // failed.
    got += rules.addTest && rules.excel && rules.collapseExpand && rules.extraInfo ? 'o' : '-';
    got += rules.paste ? 'p' : '-';
    got += rules.copy ? 'c' : '-';
    got += rules.edit && rules.remove ? 'e' : '-';
    got += rules.deleteGroup ? 'g' : '-';
    got += rules.deletePolygram ? 'd' : '-';
    got += rules.addQuestions ? 'a' : '-';
    got += rules.talk ? 't' : '-';
    got += rules.undo ? 'u' : '-';
    got += rules.redo ? 'r' : '-';
    got += rules.copyKey ? 'c' : '-';
    got += rules.pasteKey ? 'v' : '-';
    // Mirrors the space in the expected strings before the key flag.
    got += ' ';
    got += rules.editKey && rules.deleteKey ? 'e' : '-';
    QCOMPARE(got, expected);
}

void TestInspectionEditFancy::windowAppliesTheRules()
{
    InspectionEditFancy editor;
    const QString folder = root;
    // Toolbar actions plus several actions that only appear in menus.
    QList<QAction *> actions = editor.findChild<QToolBar *>()->actions();
    for (const char *text : {"Удалить группу", "Удалить полиграмму теста", "Перестроить порядок", "НЕЙТРАЛЬНЫЙ вопрос",
                             "РЕЛЕВАНТНЫЙ вопрос (R)"})
        actions << actionOf(&editor, text);
    // With no subject open, only the question-set switches (texts starting with "Включить") may be
    // enabled. Separators are skipped.
    for (QAction *action : actions) {
        if (action->text().startsWith("Включить"))
            QVERIFY(action->isEnabled());
        else if (!action->isSeparator())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    for (QShortcut *key : editor.findChildren<QShortcut *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY(!key->isEnabled());

    auto *links = editor.findChild<PersoneLinkDockWindow *>("PersoneLinkDockWindow");
    bool recorded = true;
    // The editor answers through the bool pointer. Starting the flag at true shows that the editor
    // actively writes false when no subject is open.
    emit links->notificationIsRecordedTest(&recorded);
    QVERIFY(!recorded);

    open(editor, makeSubject(folder + "/Иванов.qmz"));
    emit links->notificationIsRecordedTest(&recorded);
    QVERIFY(recorded);
    QVERIFY(actionOf(&editor, "Добавить тест")->isEnabled());
    QVERIFY(!actionOf(&editor, "Добавить предъявление")->isEnabled());
    // Making the fresh test current enables adding a presentation and the Del key. The recorded
    // test swaps these for polygram deletion, while Ctrl+C stays on.
    editor.treeView()->setCurrentIndex(testItem(editor, "Пустой"));
    QVERIFY(actionOf(&editor, "Добавить предъявление")->isEnabled());
    QVERIFY(!actionOf(&editor, "Удалить полиграмму теста")->isEnabled());
    QVERIFY(shortcutOf(editor, QKeySequence(Qt::Key_Delete))->isEnabled());
    editor.treeView()->setCurrentIndex(testItem(editor, "Запись"));
    QVERIFY(!actionOf(&editor, "Добавить предъявление")->isEnabled());
    QVERIFY(actionOf(&editor, "Удалить полиграмму теста")->isEnabled());
    QVERIFY(!shortcutOf(editor, QKeySequence(Qt::Key_Delete))->isEnabled());
    QVERIFY(shortcutOf(editor, QKeySequence(Qt::CTRL + Qt::Key_C))->isEnabled());
}

void TestInspectionEditFancy::focusFilterLeavesKeysToTheDocks()
{
    InspectionEditFancy editor;
    editor.show();
    editor.activateWindow();
    // Shortcuts fire from keyClick only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    open(editor, makeSubject(root + "/Иванов.qmz"));
    QShortcut *copy = shortcutOf(editor, QKeySequence(Qt::CTRL + Qt::Key_C));
    QShortcut *remove = shortcutOf(editor, QKeySequence(Qt::Key_Delete));
    QSignalSpy copied(copy, &QShortcut::activated);
    QSignalSpy removed(remove, &QShortcut::activated);

    // In a dock: the dock's own keys act, the editor's do not.
    auto *subjects = editor.findChild<PersoneDockWindow *>("PersoneDockWindow");
    QShortcut *dockCopy = nullptr;
    // The dock's Ctrl+C may sit deeper in the tree, so all descendants are searched, not only
    // direct children.
    for (QShortcut *key : subjects->findChildren<QShortcut *>()) {
        if (key->key() == QKeySequence(Qt::CTRL + Qt::Key_C))
            dockCopy = key;
    }
    QVERIFY(dockCopy);
    QSignalSpy dockKey(dockCopy, &QShortcut::activated);
    // With the fresh test current, the rules would allow Del. Del still being off while focus is
    // in the dock shows that focus, not the rules, turns it off.
    editor.treeView()->setCurrentIndex(testItem(editor, "Пустой"));
    subjects->treeView()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), subjects->treeView());
    QTest::keyClick(subjects->treeView(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(dockKey.size(), 1);
    QCOMPARE(copied.size(), 0);
    QVERIFY(!remove->isEnabled());

    // In the tree the rules decide: Del stays off on a recorded test.
    editor.treeView()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor.treeView());
    editor.treeView()->setCurrentIndex(testItem(editor, "Запись"));
    QTest::keyClick(editor.treeView(), Qt::Key_Delete);
    QCOMPARE(removed.size(), 0);
    QVERIFY(!remove->isEnabled());
    QVERIFY(copy->isEnabled());
    editor.treeView()->setCurrentIndex(testItem(editor, "Пустой"));
    // Answering No keeps the test. The recorded question shows that Del reached the delete path.
    MessageBoxAnswerer keep({QMessageBox::No});
    QTest::keyClick(editor.treeView(), Qt::Key_Delete);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(keep.asked(), QStringList{"Вы действительно хотите удалить тест 'Пустой' ?"});
}

void TestInspectionEditFancy::contextMenus()
{
    InspectionEditFancy editor;
    // The size gives the rows real visual rectangles, which menuAt uses as click points.
    editor.resize(1200, 700);
    editor.show();
    open(editor, makeSubject(root + "/Иванов.qmz"));
    InspectionTreeView *tree = editor.treeView();
    tree->expandAll();
    const QModelIndex fresh = testItem(editor, "Пустой");
    const QModelIndex recorded = testItem(editor, "Запись");
    // A valid index becomes current and is clicked at its centre. An invalid one is clicked near
    // the bottom-left of the viewport, below the rows. The shared pointer deletes each menu once
    // it is replaced.
    const auto menuAt = [&](const QModelIndex &index) {
        if (index.isValid())
            tree->setCurrentIndex(index);
        const QPoint pos = index.isValid() ? tree->visualRect(index).center() : QPoint(5, tree->viewport()->height() - 5);
        return QSharedPointer<QMenu>(editor.createContextMenu(pos));
    };

    auto menu = menuAt(fresh);
    QCOMPARE(entriesOf(menu.data()),
             (QStringList{"Запись полиграммы", "|", "Копировать TECT в системный буфер\tCtrl+C",
                          "Вставить ТЕСТ из системного буфера\tCtrl+V", "|", "Изменить ТЕСТ\tF2", "Удалить ТЕСТ\tDel",
                          "|", "Комментарий к тесту...", "|", "Удалить полиграмму теста", "|",
                          "Показать в проводнике файл видо-аудио записи", "|",
                          "Показывать ВСЕ вопросы на втором мониторе"}));
    // For a fresh test the first entry, recording, is the default action.
    QCOMPARE(menu->defaultAction(), menu->actions()[0]);
    QVERIFY(entryOf(menu.data(), "Изменить ТЕСТ\tF2")->isEnabled());
    QVERIFY(!entryOf(menu.data(), "Вставить ТЕСТ из системного буфера\tCtrl+V")->isEnabled());
    QVERIFY(!entryOf(menu.data(), "Удалить полиграмму теста")->isEnabled());
    QVERIFY(!entryOf(menu.data(), "Показать в проводнике файл видо-аудио записи")->isEnabled());

    // Creating the recorded test's video file is what enables the entry that shows the file. The
    // fresh test has no such file, so that entry stayed off above.
    touch(InspectionMedia::testVideoPath(editor.inspection(), editor.inspection().tests[recorded.row()]));
    menu = menuAt(recorded);
    // A recorded test's menu opens with viewing instead of recording.
    QCOMPARE(entriesOf(menu.data()).mid(0, 2), (QStringList{"Просмотр полиграммы", "|"}));
    QCOMPARE(menu->defaultAction()->text(), QStringLiteral("Просмотр полиграммы"));
    QVERIFY(!entriesOf(menu.data()).contains("Показывать ВСЕ вопросы на втором мониторе"));
    QVERIFY(entryOf(menu.data(), "Удалить полиграмму теста")->isEnabled());
    QVERIFY(!entryOf(menu.data(), "Удалить ТЕСТ\tDel")->isEnabled());
    QVERIFY(entryOf(menu.data(), "Копировать TECT в системный буфер\tCtrl+C")->isEnabled());
    QVERIFY(entryOf(menu.data(), "Показать в проводнике файл видо-аудио записи")->isEnabled());

    // Questions of the Russian and the international set.
    const QModelIndex neutral = tree->model()->index(0, 0, fresh);
    const QModelIndex relevant = tree->model()->index(1, 0, fresh);
    menu = menuAt(neutral);
    QCOMPARE(entriesOf(menu.data()),
             (QStringList{"Копировать ВОПРОС в системный буфер\tCtrl+C", "Вставить ВОПРОС из системного буфера\tCtrl+V",
                          "|", "Изменить ВОПРОС\tF2", "Удалить ВОПРОС\tDel", "|", "НЕЙТРАЛЬНЫЙ вопрос",
                          "ПРОВЕРОЧНЫЙ вопрос", "КОНТРОЛЬНЫЙ вопрос", "|", "Перестроить порядок", "|", "Удалить группу",
                          "|", "Второй монитор"}));
    QVERIFY(entryOf(menu.data(), "НЕЙТРАЛЬНЫЙ вопрос")->isChecked());
    QVERIFY(entryOf(menu.data(), "ПРОВЕРОЧНЫЙ вопрос")->isEnabled());
    QVERIFY(entryOf(menu.data(), "Удалить группу")->isEnabled());
    // The last entry is a submenu. Loading a photo is allowed, but viewing one is not, because
    // none exists yet.
    QMenu *second = menu->actions().last()->menu();
    QCOMPARE(entriesOf(second), (QStringList{"Загрузить фотографию...", "Просмотреть фотографию...",
                                             "Удалить фотографию", "|", "Показывать вопрос"}));
    QVERIFY(second->actions()[0]->isEnabled() && !second->actions()[1]->isEnabled());

    menu = menuAt(relevant);
    // mid(6, 8) takes the eight entries from position 6: the international set's kinds, followed
    // by a separator.
    QCOMPARE(entriesOf(menu.data()).mid(6, 8),
             (QStringList{"ВВОДНЫЙ вопрос (P)", "ИРРЕЛЕВАНТНЫЙ (I)", "КОНТРОЛЬНЫЙ вопрос (C)", "РЕЛЕВАНТНЫЙ вопрос (R)",
                          "ЖЕРТВЕННЫЙ РЕЛЕВАНТНЫЙ вопрос (SR)", "СИМПТОМАТИЧЕСКИЙ вопрос (So)",
                          "вопрос КОМПЛЕКСА ВИНЫ (GC)", "|"}));
    QVERIFY(entryOf(menu.data(), "РЕЛЕВАНТНЫЙ вопрос (R)")->isChecked());
    // The editor's own Russian kind action is unchecked while an international question is
    // current, so the check marks follow the current item.
    QVERIFY(!actionOf(&editor, "НЕЙТРАЛЬНЫЙ вопрос")->isChecked());

    // Questions of a recorded test cannot change kind, be reordered or be deleted as a group.
    menu = menuAt(tree->model()->index(0, 0, recorded));
    QVERIFY(!actionOf(&editor, "НЕЙТРАЛЬНЫЙ вопрос")->isEnabled());
    QVERIFY(!entryOf(menu.data(), "Перестроить порядок")->isEnabled());
    QVERIFY(!entryOf(menu.data(), "Удалить группу")->isEnabled());

    // Clicking an empty area clears the current item. The menu then has no default action, starts
    // with a separator and disables copying.
    menu = menuAt(QModelIndex());
    QCOMPARE(entriesOf(menu.data()).first(), QStringLiteral("|"));
    QVERIFY(!menu->defaultAction());
    QVERIFY(!tree->currentIndex().isValid());
    QVERIFY(!entryOf(menu.data(), "Копировать TECT в системный буфер\tCtrl+C")->isEnabled());
    QVERIFY(!entriesOf(menu.data()).contains("Показывать ВСЕ вопросы на втором мониторе"));
}

void TestInspectionEditFancy::contextMenuIsMarkedWhileItRuns()
{
    InspectionEditFancy editor;
    editor.show();
    open(editor, makeSubject(root + "/Иванов.qmz"));
    bool marked = false;
    // The menu runs inside onCustomContextMenu, so this timer fires while it is open. It records
    // whether ActivePopupMenu reports a QMenu, then closes the menu so the call returns.
    QTimer::singleShot(50, [&marked] {
        marked = qobject_cast<QMenu *>(ActivePopupMenu::widget()) != nullptr;
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    editor.onCustomContextMenu(QPoint(5, 5));
    QVERIFY(marked);
    // Once the menu is gone, the marker is back to zero.
    QCOMPARE(activePopupMenuId, quintptr(0));
}

void TestInspectionEditFancy::folderSavesMovedMarksAndEmptiesTheTree_data()
{
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::newRow("saved") << false;
    QTest::newRow("another program moved them too") << true;
}

void TestInspectionEditFancy::folderSavesMovedMarksAndEmptiesTheTree()
{
    QFETCH(bool, changedMeanwhile);
    InspectionEditFancy editor;
    const QString path = makeSubject(root + "/Иванов.qmz");
    // For the "saved" row, kept is the mark moved in memory.
    int kept = openAndMoveMark(editor, path);
    QVERIFY(kept >= 0);
    const QString name = announced->tests[0].name;
    // Another Inspection moves the same mark by 3 from the file's value and writes it. If the
    // stored start were 100, the editor would hold 107 while the file gets 103, and 103 must
    // remain on disk.
    if (changedMeanwhile) {
        Inspection other;
        QCOMPARE(other.load(path), StoreResult::Ok);
        QCOMPARE(other.loadRecording(&other.tests[0]), StoreResult::Ok);
        kept = other.tests[0].labels[0].TickQStart += 3;
        QCOMPARE(other.saveRecordingHeader(&other.tests[0]), StoreResult::Ok);
    }

    QSignalSpy changes(&editor, &InspectionEditFancy::notifyChangePersone);
    MessageBoxAnswerer answers({QMessageBox::Ok});
    // Choosing the root folder leaves the subject, which must either save the moved marks or
    // refuse.
    editor.onChangedPersone2(root, root, nullptr);
    // A refusal names the test whose marks were not saved.
    QCOMPARE(answers.asked().size(), changedMeanwhile ? 1 : 0);
    if (changedMeanwhile)
        QVERIFY(answers.asked()[0].contains(QStringLiteral("Не сохранено: отметки теста «%1»").arg(name)));
    // A refused subject is shown as the file holds it before it is left.
    QCOMPARE(changes.size(), changedMeanwhile ? 2 : 1);
    QCOMPARE(changes.last()[0].toString(), QString());
    QCOMPARE(changes.last()[1].value<Inspection *>(), nullptr);
    QVERIFY(!editor.treeView()->model());
    QVERIFY(editor.inspection().path.isEmpty() && editor.inspection().tests.isEmpty());

    // The file ends with the mark the editor saved, or with the other program's mark when the save
    // was refused.
    QCOMPARE(storedMarkOf(path), kept);
}

// The questionnaire dialog writes the subject the editor holds, read anew
// (as after a polygram's deletion) with marks moved since: the program's own
// write refuses nothing, and leaving the subject saves the marks.
void TestInspectionEditFancy::movedMarksOutliveTheQuestionnaireSave()
{
    InspectionEditFancy editor;
    const QString path = makeSubject(root + "/Иванов.qmz");
    const QString other = makeSubject(root + "/Петров.qmz");
    const int moved = openAndMoveMark(editor, path);
    QVERIFY(moved >= 0);
    // The subject is read anew, yet the move made in memory must still be saved later.
    QCOMPARE(announced->reread(), StoreResult::Ok);

    MessageBoxAnswerer answers({QMessageBox::Ok});
    PersonePropertyDlg dialog(&editor, path);
    dialog.findChild<QTextEdit *>(QStringLiteral("Comments"))->setPlainText(QStringLiteral("Примечание"));
    // Accepting the dialog writes the questionnaire into the same subject file.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // As the subjects dock announces the saved questionnaire, then another subject is chosen.
    editor.onChangedPersone2(path, path, nullptr);
    editor.onChangedPersone2(other, other, nullptr);
    // Neither announcement may raise a question, because a write by the program itself does not
    // count as a change by another program.
    QVERIFY2(answers.asked().isEmpty(), qPrintable(answers.asked().join(QLatin1Char('\n'))));
    QCOMPARE(storedMarkOf(path), moved);
}

void TestInspectionEditFancy::movedMarksAreNeverDroppedInSilence_data()
{
    QTest::addColumn<QString>("road");
    // A non-empty value is text the single question must contain.
    QTest::addColumn<QString>("told");  // empty: nothing asked, the marks saved
    QTest::newRow("read anew after another edit's refusal") << "reread" << QString();
    QTest::newRow("their own save refused and let go") << "busy" << "занят";
    QTest::newRow("their test deleted by another program, read anew")
        << "deleted" << "Тест «Запись» изменён другой программой";
}

// Marks moved, then the subject read anew, or their save refused while
// another program holds the file and let go by the examiner, then another
// subject chosen: the marks reach the file, or are dropped as the examiner
// chose; no examination goes with a move it cannot save.
void TestInspectionEditFancy::movedMarksAreNeverDroppedInSilence()
{
    QFETCH(QString, road);
    QFETCH(QString, told);
    const QString path = makeSubject(root + "/Иванов.qmz");
    const QString other = makeSubject(root + "/Петров.qmz");
    // The mark as written by makeSubject, which must survive when the examiner discards the move.
    const int stored = storedMarkOf(path);
    g_inspectionWarnings.clear();
    // Warnings are collected from here until the editor has been destroyed at the end of the block
    // below.
    const QtMessageHandler previous = qInstallMessageHandler(collectInspectionWarning);
    int moved = -1;
    QStringList asked;
    {
        InspectionEditFancy editor;
        moved = openAndMoveMark(editor, path);
        // The other program lets the file go while the examiner is asked.
        std::unique_ptr<LockHolder> holder;
        if (road == "busy")
            holder = std::make_unique<LockHolder>(path, QStringLiteral("BEGIN EXCLUSIVE"));
        Inspection another;
        if (road == "deleted" && another.load(path) == StoreResult::Ok)
            another.deleteTest(announced->tests[0].id);
        MessageBoxAnswerer answers({QMessageBox::Discard});
        // The lock is released while the dialog is up, so after Discard the file is free, yet the
        // move must still be dropped.
        answers.whileAsking = [&holder] { holder.reset(); };
        // The busy road chooses the other subject directly. The other roads reread first, and if
        // the reread fails nothing is asked and the row fails its count.
        if (holder || announced->reread() == StoreResult::Ok)
            open(editor, other);
        asked = answers.asked();
    }
    qInstallMessageHandler(previous);
    QVERIFY(moved >= 0);
    QCOMPARE(asked.size(), told.isEmpty() ? 0 : 1);
    QVERIFY(told.isEmpty() || (asked[0].contains(told) && asked[0].contains("Не сохранено: отметки теста «Запись»")));
    QVERIFY2(g_inspectionWarnings.isEmpty(), qPrintable(g_inspectionWarnings.join(QLatin1Char('\n'))));
    // In the deleted road the test is gone from the file, so there is no stored mark to compare.
    if (road != "deleted")
        QCOMPARE(storedMarkOf(path), road == "busy" ? stored : moved);
}

void TestInspectionEditFancy::movedMarksWhoseFileIsGoneHoldTheSubject_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("kept open") << QMessageBox::Cancel;
    QTest::newRow("closed by the examiner") << QMessageBox::Close;
}

// Another program moved the subject file away while marks were moved: leaving
// says the file is gone, and the marks stay in memory only with their subject.
void TestInspectionEditFancy::movedMarksWhoseFileIsGoneHoldTheSubject()
{
    QFETCH(QMessageBox::StandardButton, answer);
    InspectionEditFancy editor;
    const QString path = makeSubject(root + "/Иванов.qmz");
    const QString other = makeSubject(root + "/Петров.qmz");
    QVERIFY(openAndMoveMark(editor, path) >= 0);
    // Moving the file away makes the subject's path point at nothing while its marks are still
    // unsaved.
    QVERIFY(QDir().mkpath(root + "/moved") && QFile::rename(path, root + "/moved/Иванов.qmz"));

    MessageBoxAnswerer answers({answer});
    editor.onChangedPersone2(other, other, nullptr);
    QCOMPARE(answers.asked().size(), 1);
    QVERIFY(answers.asked()[0].contains(QStringLiteral("не найден")));
    const bool kept = answer == QMessageBox::Cancel;
    QCOMPARE(editor.inspection().path, kept ? path : other);
    // When the subject is kept, its test must still carry the unsaved marks. When it is closed,
    // the expression is false on both sides.
    QCOMPARE(kept && editor.inspection().tests[0].labelsModified, kept);
}

// A recording whose save failed keeps its subject open while its file is
// held; once the file is free, leaving the subject saves it without a word.
void TestInspectionEditFancy::pendingRecordingHoldsItsSubjectUntilSaved()
{
    InspectionEditFancy editor;
    const QString path = makeSubject(root + "/Иванов.qmz");
    const QString other = makeSubject(root + "/Петров.qmz");
    open(editor, path);
    QVERIFY(announced);
    Inspection::_Test &test = announced->tests[0];
    QCOMPARE(announced->loadRecording(&test), StoreResult::Ok);
    // The stored data is removed and the recording is flagged as pending, so leaving the subject
    // has to write it again.
    QCOMPARE(announced->deleteTestData(test.id), StoreResult::Ok);
    announced->setRecordingPending(test.id, true);
    test.labelsModified = true;
    const QString rowId = test.rowId();
    {
        LockHolder holder(path, "BEGIN EXCLUSIVE");
        MessageBoxAnswerer answers({QMessageBox::Cancel});
        open(editor, other);
        QCOMPARE(answers.asked().size(), 1);
        // Cancel keeps the held subject open instead of switching to the other one.
        QVERIFY(answers.asked()[0].contains("занят другой программой"));
        QCOMPARE(editor.inspection().path, path);
    }
    // The stored kinds for the row are still "1" after the lock is released. They become "1,2"
    // only after the second leave, so the first leave wrote nothing.
    QCOMPARE(storedKinds(path, rowId), QStringLiteral("1"));
    MessageBoxAnswerer none;
    open(editor, other);
    QCOMPARE(none.asked().size(), 0);
    QCOMPARE(editor.inspection().path, other);
    QCOMPARE(storedKinds(path, rowId), QStringLiteral("1,2"));
}

void TestInspectionEditFancy::heldSubjectIsToldBusyAndShowsNoList()
{
    InspectionEditFancy editor;
    const QString path = makeSubject(root + "/Иванов.qmz");
    {
        LockHolder holder(path, "BEGIN EXCLUSIVE");
        MessageBoxAnswerer answers({QMessageBox::Cancel});
        open(editor, path);
        QCOMPARE(answers.asked().size(), 1);
        QVERIFY(answers.asked()[0].contains("файл занят другой программой"));
        // A subject that cannot be read leaves the tree without a model and the editor without
        // tests.
        QVERIFY(!editor.treeView()->model());
        QVERIFY(editor.inspection().tests.isEmpty());
    }
    Inspection stored;
    QCOMPARE(stored.load(path), StoreResult::Ok);
    open(editor, path);
    QVERIFY(editor.treeView()->model());
    // Once the file is free, the same open shows every stored test.
    QCOMPARE(editor.inspection().tests.size(), stored.tests.size());
}

void TestInspectionEditFancy::renameMovesExactlyTheSubjectsRecordings()
{
    // The base names include one made of digits and one containing brackets and a star, to check
    // that matching treats them as plain text.
    for (const QString &base : {QStringLiteral("Ivan"), QStringLiteral("1"), QStringLiteral("Иван [1]*")}) {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        InspectionEditFancy editor;
        const QString oldPath = makeSubject(root + "/" + base + ".qmz");
        const QString media = root + "/__1__/";
        const QStringList own = {base + ".01022024101010.avi", base + ".01022024101011.AVI", base + ".01022024101012.aac"};
        // These must stay behind: a longer dotted name, a base with an extra letter, another
        // subject, and a stamp one digit short.
        const QStringList others = {base + ".Petrov.01022024101010.avi", base + "x.01022024101010.avi",
                                    "Другой.01022024101010.avi", base + ".0102202410101.avi"};
        for (const QString &name : own + others)
            touch(media + name);
        open(editor, oldPath);
        const Inspection::_Test recorded = announced->tests[0];
        // The recorded test's own video joins the stamped files that must move.
        touch(InspectionMedia::testVideoPath(*announced, recorded));
        QCOMPARE(announced->loadRecording(&announced->tests[0]), StoreResult::Ok);
        // A moved mark must reach the renamed file, not the old one.
        announced->tests[0].labels[0].TickAEnd += 3;
        announced->tests[0].labelsModified = true;
        const int moved = announced->tests[0].labels[0].TickAEnd;

        // Renamed and moved into a subfolder, as the subjects dock reports it.
        QDir().mkpath(root + "/Отдел");
        const QString newPath = root + "/Отдел/Пётр.qmz";
        QVERIFY(QFile::rename(oldPath, newPath));
        // Old and new paths differ, which tells the editor the subject was renamed and moved.
        editor.onChangedPersone2(oldPath, newPath, nullptr);

        QCOMPARE(editor.inspection().path, newPath);
        QStringList movedNames = {"Пётр.01022024101010.avi", "Пётр.01022024101011.AVI", "Пётр.01022024101012.aac",
                                  QFileInfo(InspectionMedia::testVideoPath(editor.inspection(), recorded)).fileName()};
        movedNames.sort();
        QCOMPARE(filesIn(root + "/Отдел/__1__"), movedNames);
        QStringList left = others;
        left.sort();
        QCOMPARE(filesIn(media), left);
        QVERIFY(!QFileInfo::exists(oldPath));

        Inspection reread;
        reread.load(newPath);
        reread.loadRecording(reread.test(reread.indexOfTest(recorded.id)), true);
        QCOMPARE(reread.test(reread.indexOfTest(recorded.id))->labels[0].TickAEnd, moved);

        // The same file again renames nothing.
        editor.onChangedPersone2(newPath, newPath, nullptr);
        QCOMPARE(filesIn(root + "/Отдел/__1__"), movedNames);
    }
}

void TestInspectionEditFancy::testVideosFollowTheirIdentifier()
{
    InspectionEditFancy editor;
    const QString oldPath = root + "/Сидоров.qmz";
    {
        Inspection inspection(oldPath);
        inspection.tests = {Inspection::_Test(QStringLiteral("Первый")), Inspection::_Test(QStringLiteral("Второй"))};
        saveTests(inspection);
    }
    open(editor, oldPath);
    // The second test is recorded after loading; a reload puts it first.
    Inspection::_Test &second = announced->tests[1];
    QCOMPARE(second.name, QStringLiteral("Второй"));
    const Inspection::_Test sample = recordedTest(QStringLiteral("x"), 20);
    second.dataGSR = sample.dataGSR;
    QCOMPARE(announced->saveRecording(&second), StoreResult::Ok);
    const QUuid secondId = second.id;
    touch(InspectionMedia::testVideoPath(*announced, second));

    const QString newPath = root + "/Сидоров А.qmz";
    QVERIFY(QFile::rename(oldPath, newPath));
    editor.onChangedPersone2(oldPath, newPath, nullptr);
    // After the rename reload, the recorded test is found first by its id, not by its old
    // position.
    QCOMPARE(editor.inspection().indexOfTest(secondId), 0);
    const QString expected = InspectionMedia::testVideoPath(editor.inspection(), editor.inspection().tests[0]);
    // Exactly one file remains, with the name derived for the test at its new position, so the
    // video followed the id.
    QCOMPARE(filesIn(root + "/__1__"), QStringList{QFileInfo(expected).fileName()});
}

void TestInspectionEditFancy::failedRenameIsReported()
{
    InspectionEditFancy editor;
    const QString oldPath = makeSubject(root + "/A.qmz");
    touch(root + "/__1__/A.01022024101010.avi");
    // A file with the target name already exists, so moving this .avi must fail.
    touch(root + "/__1__/B.01022024101010.avi");  // in the way
    touch(root + "/__1__/A.01022024101011.aac");
    open(editor, oldPath);
    QVERIFY(QFile::rename(oldPath, root + "/B.qmz"));
    MessageBoxAnswerer answers({QMessageBox::Ok});
    editor.onChangedPersone2(oldPath, root + "/B.qmz", nullptr);
    QCOMPARE(answers.asked().size(), 1);
    // The message names the source file that could not be renamed.
    QVERIFY2(answers.asked()[0].contains(root + "/__1__/A.01022024101010.avi"), qPrintable(answers.asked()[0]));
    QCOMPARE(filesIn(root + "/__1__"),
             (QStringList{"A.01022024101010.avi", "B.01022024101010.avi", "B.01022024101011.aac"}));
    QCOMPARE(editor.inspection().path, root + "/B.qmz");
}

void TestInspectionEditFancy::doubleClicksAskForRecordOrView()
{
    InspectionEditFancy editor;
    open(editor, makeSubject(root + "/Иванов.qmz"));
    QSignalSpy views(&editor, &InspectionEditFancy::notifyDefViewPoligramme);
    QSignalSpy records(&editor, &InspectionEditFancy::notifyDefRecordPoligramme);
    const QModelIndex recorded = testItem(editor, "Запись");
    const QModelIndex fresh = testItem(editor, "Пустой");
    editor.onDoubleClick(recorded);
    editor.onDoubleClick(fresh);
    QCOMPARE(views.size(), 1);
    // Signals carry the test index from Qt::UserRole + 1. Double-clicking a recorded test asks to
    // view it, and a fresh test asks to record.
    QCOMPARE(views[0][0].toInt(), recorded.data(Qt::UserRole + 1).toInt());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0][0].toInt(), fresh.data(Qt::UserRole + 1).toInt());
}

void TestInspectionEditFancy::setTogglesAndSettings()
{
    {
        InspectionEditFancy editor;
        QSignalSpy sets(&editor, &InspectionEditFancy::notifyChangeRusUsaQuests);
        QAction *rus = actionOf(&editor, "Включить российскую систему вопросов");
        QAction *usa = actionOf(&editor, "Включить международную систему вопросов");
        QVERIFY(rus->isChecked() && !usa->isChecked());  // the defaults
        QToolBar *bar = editor.findChild<QToolBar *>();
        const QList<QAction *> items = bar->actions();
        const int nullAt = items.indexOf(actionOf(&editor, "Добавить НУЛЕВОЙ вопрос"));
        // The toolbar order is fixed: the null-question action, then a separator four places after
        // it, then the first international action one place later.
        QAction *separator = items[nullAt + 4];
        QVERIFY(separator->isSeparator());
        QCOMPARE(items[nullAt + 5], actionOf(&editor, "Добавить вводный вопрос (P)"));

        // Each book shows the root of every set switched on.
        auto *questions = editor.findChild<SpravQuestionsDockWindow *>("SpravQuestionsDockWindow");
        auto *methodics = editor.findChild<SpravMethodicsDockWindow *>("SpravMethodicsDockWindow");
        const auto roots = [&] { return QVector<int>{questions->model()->rowCount(), methodics->model()->rowCount()}; };
        // With the default sets, each reference dock shows one root.
        QCOMPARE(roots(), (QVector<int>{1, 1}));
        usa->trigger();
        // The signal arguments are the Russian and international flags, in that order.
        QCOMPARE(sets.last(), (QVariantList{true, true}));
        QCOMPARE(roots(), (QVector<int>{2, 2}));
        QVERIFY(separator->isVisible() && items[nullAt + 5]->isVisible() && items[nullAt]->isVisible());
        rus->trigger();
        QCOMPARE(sets.last(), (QVariantList{false, true}));
        // Switching the Russian set off hides its actions and the separator, while the
        // international actions stay.
        QVERIFY(!separator->isVisible() && !items[nullAt]->isVisible() && items[nullAt + 5]->isVisible());
        usa->trigger();
        QCOMPARE(sets.last(), (QVariantList{false, false}));
        QCOMPARE(roots(), (QVector<int>{0, 0}));
        for (QAction *action : bar->actions()) {
            // With both sets off, every add action is hidden except those for tests and
            // presentations.
            if (action->text().startsWith("Добавить") && action->text() != "Добавить тест"
                && action->text() != "Добавить предъявление")
                QVERIFY(!action->isVisible());
        }
        // Leaves the Russian set off and the international set on. A new editor must read this
        // back from the settings.
        usa->trigger();
    }
    GenericSettings settings;
    settings.load();
    QVERIFY(!settings.bShowQuestionsRUS);
    QVERIFY(settings.bShowQuestionsUSA);
    InspectionEditFancy again;
    QVERIFY(!actionOf(&again, "Включить российскую систему вопросов")->isChecked());
    QVERIFY(actionOf(&again, "Включить международную систему вопросов")->isChecked());
}

void TestInspectionEditFancy::docksArePlacedAndRestored()
{
    const QStringList names = {"PersoneDockWindow",        "PersoneLinkDockWindow",    "PersoneSearchDockWindow",
                               "SpravQuestionsDockWindow", "SpravMethodicsDockWindow", "PreTestCanversationDockWindow"};
    {
        InspectionEditFancy editor;
        editor.show();
        for (const QString &name : names) {
            auto *dock = editor.findChild<QDockWidget *>(name);
            QVERIFY2(dock, qPrintable(name));
            // Every dock starts in the right area.
            QCOMPARE(editor.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        }
        auto *subjects = editor.findChild<QDockWidget *>("PersoneDockWindow");
        auto *preTest = editor.findChild<QDockWidget *>("PreTestCanversationDockWindow");
        for (const char *name : {"PersoneSearchDockWindow", "SpravQuestionsDockWindow", "SpravMethodicsDockWindow"})
            QVERIFY(editor.tabifiedDockWidgets(subjects).contains(editor.findChild<QDockWidget *>(name)));
        QVERIFY(editor.tabifiedDockWidgets(preTest).contains(editor.findChild<QDockWidget *>("PersoneLinkDockWindow")));
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QStringList shown;
        // Only tab bars with tabs count. Their current tabs show which dock of each group is in
        // front.
        for (const QTabBar *bar : editor.findChildren<QTabBar *>()) {
            if (bar->count())
                shown << bar->tabText(bar->currentIndex());
        }
        shown.sort();
        QCOMPARE(shown, (QStringList{"Обследуемые", "Предтестовая беседа"}));
        preTest->hide();
        auto settings = SettingsStore::open();
        // Stores the layout under the key the next editor reads on start, with this dock hidden.
        settings->setValue("InspectionEditFancy_v3/layout_data", editor.saveState(0));
    }
    InspectionEditFancy again;
    again.show();
    // The restored layout keeps the hidden dock hidden and the others visible.
    QVERIFY(!again.findChild<QDockWidget *>("PreTestCanversationDockWindow")->isVisible());
    QVERIFY(again.findChild<QDockWidget *>("PersoneDockWindow")->isVisible());
}

void TestInspectionEditFancy::exportReadsBack()
{
    InspectionEditFancy editor;
    open(editor, makeSubject(root + "/Иванов.qmz"));
    // The catcher receives the URL the export would open, so no external program is launched.
    UrlCatcher catcher;
    actionOf(&editor, "Выгрузить в MS Excel")->trigger();
    QCOMPARE(catcher.urls.size(), 1);
    QProcess reader;
    // An external Python script reads the spreadsheet and prints its cells as JSON. Both paths
    // come from build macros.
    reader.start(QStringLiteral(VUG_PYTHON), {QStringLiteral(VUG_XLSX_READER), catcher.urls[0].toLocalFile()});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    const QJsonObject cells = QJsonDocument::fromJson(reader.readAllStandardOutput()).object()["cells"].toObject();
    QStringList texts;
    for (const QJsonValue &cell : cells)
        texts << cell.toObject()["value"].toVariant().toString();
    QVERIFY2(texts.join('|').contains("Пустой"), qPrintable(texts.join('|')));
    QVERIFY(texts.join('|').contains("Ваше имя?"));
    // No busy cursor may remain after the export.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
VUG_TEST_MAIN(TestInspectionEditFancy, QApplication)
#include "tst_inspectioneditfancy.moc"
