/*
 * Builds and runs the examination editor: a main window whose centre is an InspectionTreeView
 * showing the tests of m_inspection, with subject, link, search, reference-book and pre-test docks
 * on the right. The constructor's order matters: actions exist before the toolbar that holds them,
 * the tree before the dock signals that reach it, and the saved layout is applied last. A tree
 * selection stores m_contextIndex, which the edit, record and view slots read, and updateActions
 * runs after each change to enable the actions again. The two question-set toggles are read from
 * GenericSettings when the actions are made and written back when the window is destroyed.
 */
#include "InspectionEditFancy.h"

#include "InspectionTreeView.h"
#include "SpravMethodicsDockWindow.h"
#include "SpravQuestionsDockWindow.h"
#include "app/services/TreeViewExport.h"
#include "data/GenericSettings.h"
#include "data/QuestionKindPixmap.h"
#include "data/WaitCursor.h"
#include "data/WindowLayout.h"
#include "fancy/FontScale.h"
#include "resources/VugResources.h"
#include "subjects/PersoneDockWindow.h"
#include "subjects/PersoneLinkDockWindow.h"
#include "subjects/PersoneSearchDockWindow.h"
#include "subjects/PreTestCanversationDockWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <type_traits>

InspectionEditFancy::InspectionEditFancy(QWidget *parent)
    : Fancy::FancyMainWindow(parent)
{
    statusBar()->hide();
    setObjectName(QStringLiteral("InspectionEditFancy"));
    // The window filters its own events through its eventFilter override.
    installEventFilter(this);

    createActions();
    createToolBar();
    createDocks();

    // The layout is read here but applied only by restoreLayout at the end, once the toolbar,
    // docks and tree it arranges all exist.
    const WindowLayout layout = WindowLayout::load(layoutGroup());

    // Made without a parent; setCentralWidget reparents it, and the window then owns and deletes
    // it.
    m_tree = new InspectionTreeView(0);
    m_tree->setObjectName(QStringLiteral("Navigator"));
    setCentralWidget(m_tree);
    // With a custom policy the view builds no menu itself; it emits customContextMenuRequested
    // with a viewport position, which onCustomContextMenu takes.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &InspectionEditFancy::onCustomContextMenu);
    createShortcuts();
    createKindActions();
    // The subjects dock announces the data root once the window can take it.
    connectDocks();

    // Enabling starts from a window with no subject open, and the question-set actions follow the
    // toggles just restored from the settings.
    updateActions();
    updateRusUsaActions();
    restoreLayout(layout);
}

InspectionEditFancy::~InspectionEditFancy()
{
    // The settings are loaded before the two flags are set, so that save writes every other stored
    // value back unchanged.
    GenericSettings settings;
    settings.load();
    settings.bShowQuestionsRUS = m_showRus->isChecked();
    settings.bShowQuestionsUSA = m_showUsa->isChecked();
    settings.save();
}

// The action is parented to the window, which deletes it, and triggered's checked argument is
// dropped because a Slot takes none.
QAction *InspectionEditFancy::newAction(const QIcon &icon, const QString &text, Slot slot)
{
    auto *action = new QAction(icon, text, this);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void InspectionEditFancy::createActions()
{
    // The settings are read here only for the starting checked state of the two question-set
    // toggles.
    GenericSettings settings;
    settings.load();
    m_addTest = newAction(VugImages::icon(QStringLiteral("addTest.png")), tr("Добавить тест"), &InspectionEditFancy::action_AddTest);
    m_addGroup = newAction(VugImages::icon(QStringLiteral("addGroup.png")), tr("Добавить предъявление"), &InspectionEditFancy::action_AddGroup);
    // The order of this list is the order the toolbar shows; the codes 0, 2 and 1 are the ones
    // createKindActions gives the same three kinds.
    m_addRus = {
        newAction(addQuestionPixmap(10000), tr("Добавить НУЛЕВОЙ вопрос"), &InspectionEditFancy::action_AddQuest0),
        newAction(addQuestionPixmap(0), tr("Добавить НЕЙТРАЛЬНЫЙ вопрос"), &InspectionEditFancy::action_AddQuestN),
        newAction(addQuestionPixmap(2), tr("Добавить ПРОВЕРОЧНЫЙ вопрос"), &InspectionEditFancy::action_AddQuestP),
        newAction(addQuestionPixmap(1), tr("Добавить КОНТРОЛЬНЫЙ вопрос"), &InspectionEditFancy::action_AddQuestC),
    };
    m_addUsa = {
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_P")), tr("Добавить вводный вопрос (P)"), &InspectionEditFancy::onAddQuest_USA_P),
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_I")), tr("Добавить иррелевантный (I)"), &InspectionEditFancy::onAddQuest_USA_I),
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_C")), tr("Добавить контрольный вопрос (C)"), &InspectionEditFancy::onAddQuest_USA_C),
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_R")), tr("Добавить  релевантный вопрос (R)"), &InspectionEditFancy::onAddQuest_USA_R),
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_SR")), tr("Добавить жертвенный релевантный вопрос (SR)"),
                  &InspectionEditFancy::onAddQuest_USA_SR),
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_So")), tr("Добавить симптоматический вопрос (So)"),
                  &InspectionEditFancy::onAddQuest_USA_So),
        newAction(VugImages::icon(QStringLiteral("addQuest_Usa_GC")), tr("Добавить вопрос комплекса вины (GC)"),
                  &InspectionEditFancy::onAddQuest_USA_GC),
    };
    m_showRus = newAction(VugImages::icon(QStringLiteral("RU-Russia-Flag-icon")), tr("Включить российскую систему вопросов"),
                          &InspectionEditFancy::onShowRusQuests);
    m_showUsa = newAction(VugImages::icon(QStringLiteral("United-States-Flag-1-icon")), tr("Включить международную систему вопросов"),
                          &InspectionEditFancy::onShowUsaQuests);
    // Checkable, so their state can be kept: the destructor writes isChecked back to the settings.
    m_showRus->setCheckable(true);
    m_showRus->setChecked(settings.bShowQuestionsRUS);
    m_showUsa->setCheckable(true);
    m_showUsa->setChecked(settings.bShowQuestionsUSA);
    m_shiftDown = newAction(VugImages::icon(QStringLiteral("Down-2-2-icon.png")), tr("Переместить вниз (Ctrl+Down)"), &InspectionEditFancy::action_ShiftDown);
    m_shiftUp = newAction(VugImages::icon(QStringLiteral("Up-2-2-icon.png")), tr("Переместить вверх (Ctrl+Up)"), &InspectionEditFancy::action_ShiftUp);
    m_collapse = newAction(VugImages::icon(QStringLiteral("Collapse-Folder-icon.png")), tr("Свернуть все тесты"), &InspectionEditFancy::action_CollapseAll);
    m_expand = newAction(VugImages::icon(QStringLiteral("Plus-Folder-icon.png")), tr("Раскрыть все тесты"), &InspectionEditFancy::action_ExpandAll);
    m_talkYes = newAction(VugImages::icon(QStringLiteral("AnswerYes.png")), tr("Проговор теста: Да"), &InspectionEditFancy::action_TestTalkYes);
    m_talkNo = newAction(VugImages::icon(QStringLiteral("AnswerNo.png")), tr("Проговор теста: Нет"), &InspectionEditFancy::action_TestTalkNo);
    m_extraInfo = newAction(VugImages::icon(QStringLiteral("AnswerShow.png")), tr("Показывать дополнительную информацию"),
                            &InspectionEditFancy::action_TestTalkShow);
    m_extraInfo->setCheckable(true);
    m_excel = newAction(VugImages::icon(QStringLiteral("Microsoft-Excel-icon.png")), tr("Выгрузить в MS Excel"), &InspectionEditFancy::action_ToExcel);
    m_undo = newAction(VugImages::icon(QStringLiteral("undo-icon.png")), tr("Отменить изменения (Ctrl+Z)"), &InspectionEditFancy::onUndo);
    m_redo = newAction(VugImages::icon(QStringLiteral("redo-icon.png")), tr("Повторить изменения (Ctrl+Y)"), &InspectionEditFancy::onRedo);
    // These four have no text and run the same slots as the Ctrl+C, Ctrl+V, F2 and Delete
    // shortcuts.
    m_copy = newAction(VugImages::icon(QStringLiteral("iconCopy.png")), QString(), &InspectionEditFancy::action_Copy);
    m_paste = newAction(VugImages::icon(QStringLiteral("iconPaste.png")), QString(), &InspectionEditFancy::action_Paste);
    m_edit = newAction(VugImages::icon(QStringLiteral("edit")), QString(), &InspectionEditFancy::action_Edit);
    m_delete = newAction(VugImages::icon(QStringLiteral("iconDelete.png")), QString(), &InspectionEditFancy::action_Delete);
    m_deleteGroup = newAction(QIcon(), tr("Удалить группу"), &InspectionEditFancy::action_DeleteGroup);
    m_deletePolygram = newAction(VugImages::icon(QStringLiteral("iconDelete22222.png")), tr("Удалить полиграмму теста"),
                                 &InspectionEditFancy::action_DeletePoligramme);
}

void InspectionEditFancy::createKindActions()
{
    // Each kind action is checkable and keeps its kind code beside it, so a question's code can be
    // matched to the action to check.
    const auto kind = [this](int code, const QString &text, Slot slot) {
        QAction *action = newAction(QIcon(), text, slot);
        action->setCheckable(true);
        return KindAction{code, action};
    };
    // The Russian codes (0 to 2) and the international codes (101 to 107) never coincide, so both
    // lists can share one exclusive group.
    m_kindsRus = {kind(0, tr("НЕЙТРАЛЬНЫЙ вопрос"), &InspectionEditFancy::action_ChangeQuestN),
                  kind(2, tr("ПРОВЕРОЧНЫЙ вопрос"), &InspectionEditFancy::action_ChangeQuestP),
                  kind(1, tr("КОНТРОЛЬНЫЙ вопрос"), &InspectionEditFancy::action_ChangeQuestC)};
    // Made here with the kind actions but not a kind: it stays outside the exclusive group.
    m_reorder = newAction(QIcon(), tr("Перестроить порядок"), &InspectionEditFancy::action_ReorderQuests);
    m_kindsUsa = {kind(101, tr("ВВОДНЫЙ вопрос (P)"), &InspectionEditFancy::action_ChangeQuest_UsaP),
                  kind(102, tr("ИРРЕЛЕВАНТНЫЙ (I)"), &InspectionEditFancy::action_ChangeQuest_UsaI),
                  kind(103, tr("КОНТРОЛЬНЫЙ вопрос (C)"), &InspectionEditFancy::action_ChangeQuest_UsaC),
                  kind(104, tr("РЕЛЕВАНТНЫЙ вопрос (R)"), &InspectionEditFancy::action_ChangeQuest_UsaR),
                  kind(105, tr("ЖЕРТВЕННЫЙ РЕЛЕВАНТНЫЙ вопрос (SR)"), &InspectionEditFancy::action_ChangeQuest_UsaSR),
                  kind(106, tr("СИМПТОМАТИЧЕСКИЙ вопрос (So)"), &InspectionEditFancy::action_ChangeQuest_UsaSo),
                  kind(107, tr("вопрос КОМПЛЕКСА ВИНЫ (GC)"), &InspectionEditFancy::action_ChangeQuest_UsaGC)};
    // One exclusive group: a question has one kind, whichever set names it.
    m_kindGroup = new QActionGroup(this);
    // Pointers to the two lists, so the actions are added without copying the lists.
    for (const QList<KindAction> *set : {&m_kindsRus, &m_kindsUsa}) {
        for (const KindAction &each : *set)
            m_kindGroup->addAction(each.action);
    }
}

void InspectionEditFancy::createToolBar()
{
    QToolBar *bar = addToolBar(tr("Опросник"));
    // Qt can save and restore a toolbar's state only when it has an object name.
    bar->setObjectName(QStringLiteral("InspectionEditFancyToolBar"));
    bar->addActions({m_undo, m_redo});
    bar->addSeparator();
    bar->addActions({m_showRus, m_showUsa});
    bar->addSeparator();
    bar->addAction(m_addTest);
    bar->addSeparator();
    bar->addActions(m_addRus);
    // Kept so the separator between the two sets of add actions can be reached after the toolbar
    // is built.
    m_setsSeparator = bar->addSeparator();
    bar->addActions(m_addUsa);
    bar->addSeparator();
    bar->addAction(m_addGroup);
    bar->addSeparator();
    bar->addActions({m_shiftDown, m_shiftUp});
    bar->addSeparator();
    bar->addActions({m_collapse, m_expand});
    bar->addSeparator();
    bar->addActions({m_talkYes, m_talkNo, m_extraInfo});
    bar->addSeparator();
    bar->addAction(m_excel);
}

void InspectionEditFancy::createDocks()
{
    // Every dock is parented to the window and lives as long as it does.
    m_subjects = new PersoneDockWindow(this);
    m_links = new PersoneLinkDockWindow(this);
    m_search = new PersoneSearchDockWindow(this);
    m_questions = new SpravQuestionsDockWindow(this);
    m_methodics = new SpravMethodicsDockWindow(this);
    m_preTest = new PreTestCanversationDockWindow(this);
    // All six docks start in the right area; the tabify calls below then stack them into two tab
    // groups, one led by m_subjects and one by m_preTest.
    for (QDockWidget *dock : std::initializer_list<QDockWidget *>{m_subjects, m_search, m_methodics, m_questions,
                                                                  m_preTest, m_links})
        addDockWidget(Qt::RightDockWidgetArea, dock);
    for (QDockWidget *dock : std::initializer_list<QDockWidget *>{m_methodics, m_questions, m_search})
        tabifyDockWidget(m_subjects, dock);
    tabifyDockWidget(m_preTest, m_links);
    // A link goes with its subject through a rename of the subject or of its folder.
    connect(m_subjects, &PersoneDockWindow::notificationChangedPerosneSignal, m_links,
            &PersoneLinkDockWindow::followRename);
}

void InspectionEditFancy::connectDocks()
{
    // The three subject docks name their signals alike, each in its own class.
    const auto followChoice = [this](auto *dock) {
        using Dock = std::remove_pointer_t<decltype(dock)>;
        connect(dock, &Dock::notificationChangedPerosneSignal, this, &InspectionEditFancy::onChangedPersone2);
        // The other docks' choices move the subjects dock along when they sync.
        if constexpr (!std::is_same_v<Dock, PersoneDockWindow>)
            connect(dock, &Dock::notificationChangedPerosneSignal_ForSync, m_subjects,
                    &PersoneDockWindow::onChangedPerosneSignal_ForSync);
    };
    followChoice(m_links);
    followChoice(m_subjects);
    followChoice(m_search);
    // The subjects dock and the search dock both ask the links dock to create and verify a link,
    // through the same slot.
    connect(m_subjects, &PersoneDockWindow::notyfyCreatePersoneLinkAndVerify, m_links,
            &PersoneLinkDockWindow::onCreatePersoneLinkAndVerify);
    connect(m_search, &PersoneSearchDockWindow::notyfyCreatePersoneLinkAndVerifyFromSearch, m_links,
            &PersoneLinkDockWindow::onCreatePersoneLinkAndVerify);
    connect(this, &InspectionEditFancy::notifyChangePersone, m_preTest, &PreTestCanversationDockWindow::onChangedPersone);
    // The links dock passes a bool pointer that onIsRecordedTest fills in before the emit returns.
    connect(m_links, &PersoneLinkDockWindow::notificationIsRecordedTest, this, &InspectionEditFancy::onIsRecordedTest);
    connect(m_subjects, &PersoneDockWindow::exportingSubject, this, &InspectionEditFancy::onExportingSubject);
    // Both reference books follow the two question-set toggles through the same signal.
    for (SpravDockWindow *book : std::initializer_list<SpravDockWindow *>{m_questions, m_methodics})
        connect(this, &InspectionEditFancy::notifyChangeRusUsaQuests, book, &SpravDockWindow::onChangeRusUsaQuests);
    // Run after every connection above: a signal emitted before its connect would reach no slot.
    m_subjects->initModel();
}

void InspectionEditFancy::createShortcuts()
{
    const auto shortcut = [this](const QKeySequence &keys, Slot slot) {
        // The shortcut is built without a member slot and connected below to a member-function
        // pointer instead.
        auto *key = new QShortcut(keys, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, slot);
        return key;
    };
    // Undo and redo keep the window-wide context; only copy, paste, edit and delete are narrowed
    // in the loop below.
    m_copyKey = shortcut(QKeySequence(Qt::CTRL + Qt::Key_C), &InspectionEditFancy::action_Copy);
    m_pasteKey = shortcut(QKeySequence(Qt::CTRL + Qt::Key_V), &InspectionEditFancy::action_Paste);
    m_editKey = shortcut(QKeySequence(Qt::Key_F2), &InspectionEditFancy::action_Edit);
    m_deleteKey = shortcut(QKeySequence(Qt::Key_Delete), &InspectionEditFancy::action_Delete);
    m_undoKey = shortcut(QKeySequence(Qt::CTRL + Qt::Key_Z), &InspectionEditFancy::onUndo);
    m_redoKey = shortcut(QKeySequence(Qt::CTRL + Qt::Key_Y), &InspectionEditFancy::onRedo);
    // The docks hold their own copy, paste and delete keys.
    for (QShortcut *key : {m_copyKey, m_pasteKey, m_editKey, m_deleteKey})
        key->setContext(Qt::WidgetWithChildrenShortcut);
}

void InspectionEditFancy::restoreLayout(const WindowLayout &layout)
{
    // An empty state means no layout was saved under layoutGroup, so the docks are given a first
    // arrangement.
    if (layout.state.isEmpty()) {
        // The first dock of each tab group is the one shown; the layout takes
        // that only once it runs.
        QTimer::singleShot(0, this, [this] {
            m_subjects->raise();
            m_preTest->raise();
            keepTreeShare();
        });
    }
    // Runs whether or not a state was saved, before the deferred lambda above.
    layout.restore(*this);
}

// A larger font widens the docks' tab titles: the docks keep the share of the
// window they have at scale 1.0, their titles elide, and the tree keeps its room.
void InspectionEditFancy::keepTreeShare()
{
    // At scale 1.0 or below nothing is widened, so there is nothing to correct.
    const double factor = Fancy::FontScale::factor();
    if (factor <= 1.0)
        return;
    int titles = 0;
    // Only the window's direct-child tab bars are measured, and the widest sets the width; for
    // example, 600 pixels at factor 1.5 gives lround(600 / 1.5) = 400 for both dock groups.
    for (const QTabBar *bar : findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        titles = std::max(titles, bar->sizeHint().width());
    const int width = int(std::lround(titles / factor));
    resizeDocks({m_subjects, m_preTest}, {width, width}, Qt::Horizontal);
}

void InspectionEditFancy::updateView()
{
    // With no subject open (an empty path) the tree is left as it is and only the actions are
    // updated.
    if (isOpen()) {
        reloadTree(true, nullptr);
        // The extra-info flag is set on the tree again after the refill.
        m_tree->setShowExtraInfo(m_showExtraInfo);
    }
    updateActions();
}

void InspectionEditFancy::reloadTree(bool keep, Inspection::_Test *test)
{
    // keep is passed through to the tree's refill; test is handed to fillModel alongside the
    // examination.
    m_tree->fillModel(&m_inspection, keep, test);
    // Unique connections: a refill may hand over the same view and selection model again.
    connect(m_tree, &InspectionTreeView::changeTest, this, &InspectionEditFancy::onChangeTest, Qt::UniqueConnection);
    connect(m_tree, &InspectionTreeView::saveRefused, this, &InspectionEditFancy::onSaveRefused, Qt::UniqueConnection);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &InspectionEditFancy::onTreeViewSelectionChanged, Qt::UniqueConnection);
    connect(m_tree, &QAbstractItemView::doubleClicked, this, &InspectionEditFancy::onDoubleClick, Qt::UniqueConnection);
}

// A two-level tree: a question row 3 under test row 1 gives 1, a test row 2 gives 2, and an
// invalid index gives -1.
int InspectionEditFancy::testRowOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    return index.parent().isValid() ? index.parent().row() : index.row();
}

Inspection::_Test *InspectionEditFancy::testOf(const QModelIndex &index)
{
    const int row = testRowOf(index);
    if (row < 0 || !m_tree->model())
        return nullptr;
    // The test is looked up by the number stored under UserRole + 1 on the test's row, not by the
    // row itself; without a model or with an invalid index the result is null.
    const QModelIndex testItem = m_tree->model()->index(row, 0);
    return m_inspection.test(testItem.data(Qt::UserRole + 1).toInt());
}

// --- slots with small bodies ---

// A test dropped into the tree grew the test list.
void InspectionEditFancy::onChangeTest(Inspection::_Test *pTest)
{
    Q_UNUSED(pTest);
    // The test list is announced again only when its size differs from the count last announced.
    if (m_inspection.tests.size() != m_announcedTests)
        announceInspection();
    updateActions();
}

void InspectionEditFancy::onTreeViewSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    Q_UNUSED(deselected);
    // An emptied selection leaves m_contextIndex on the last item chosen.
    if (!selected.isEmpty())
        m_contextIndex = m_tree->currentIndex();
    updateActions();
}

void InspectionEditFancy::onDoubleClick(const QModelIndex &index)
{
    // A question item opens for inline editing; only test items go on to recording.
    if (isQuestionItem(index)) {
        m_tree->edit(index);
        return;
    }
    // The number stored under UserRole + 1, not the view row, is what the two signals carry.
    const int row = index.data(Qt::UserRole + 1).toInt();
    const Inspection::_Test *test = testOf(index);
    if (!test)
        return;
    // A recorded test asks for its polygram to be viewed; a test not yet recorded asks for one to
    // be recorded.
    if (test->recorded)
        emit notifyDefViewPoligramme(row);
    else
        emit notifyDefRecordPoligramme(row);
}

void InspectionEditFancy::action_DefViewPoligramme()
{
    // With no context item, testRowOf gives -1, and that value is emitted unchanged.
    emit notifyDefViewPoligramme(testRowOf(m_contextIndex));
}

void InspectionEditFancy::action_DefRecordPoligramme()
{
    emit notifyDefRecordPoligramme(testRowOf(m_contextIndex));
}

void InspectionEditFancy::action_Edit()
{
    if (m_contextIndex.isValid())
        m_tree->edit(m_contextIndex);
}

void InspectionEditFancy::action_TestTalkShow()
{
    // The flag is kept here so that updateView can set it on the tree again after a refill; the
    // viewport update repaints it at once.
    m_showExtraInfo = !m_showExtraInfo;
    m_tree->setShowExtraInfo(m_showExtraInfo);
    m_tree->viewport()->update();
}

void InspectionEditFancy::action_CollapseAll()
{
    m_tree->collapseAll();
}

void InspectionEditFancy::action_ExpandAll()
{
    m_tree->expandAll();
}

void InspectionEditFancy::action_ShiftDown()
{
    // A posted Ctrl+Down key press, which Qt owns and deletes, reaches the tree through the event
    // queue after this slot returns, and the tree moves the item as it would for the keys
    // themselves.
    QApplication::postEvent(m_tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier));
}

void InspectionEditFancy::action_ShiftUp()
{
    QApplication::postEvent(m_tree, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier));
}

void InspectionEditFancy::action_ToExcel()
{
    // The wait cursor stays up while the export runs and goes when wait leaves scope.
    const WaitCursor wait;
    exportTreeViewToExcel(m_tree);
}

void InspectionEditFancy::onIsRecordedTest(bool *recorded)
{
    // A null pointer is ignored; with no tests, any_of writes false.
    if (!recorded)
        return;
    *recorded = std::any_of(m_inspection.tests.cbegin(), m_inspection.tests.cend(),
                            [](const Inspection::_Test &test) { return test.recorded; });
}

void InspectionEditFancy::onShowRusQuests()
{
    // Both toggles run the same update, which reads the checked state of each of them.
    updateRusUsaActions();
}

void InspectionEditFancy::onShowUsaQuests()
{
    updateRusUsaActions();
}
