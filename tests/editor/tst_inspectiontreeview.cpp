/*
 * Tests InspectionTreeView against a small inspection store that is rebuilt before every test
 * slot. init writes two tests into a temporary file and saveRecording stores the second one as
 * recorded. load reads them back, fills a shown tree and expands it. Each slot then drives the
 * view through its model, Ctrl+arrow shifting, synthetic drag events, prepareDrag and the item
 * delegate. Results are checked in three places: the in-memory Inspection, the model, and the
 * store as read back by storedTests. Drags are fed in as events by dragTo, because QDrag::exec is
 * never run here; the Tree subclass exposes the protected members the slots need.
 */
#include "data/BinaryJson.h"
#include "data/Inspection.h"
#include "editor/InspectionTreeView.h"
#include "editor/MimeFormats.h"
#include "editor/_InspectionTreeView_StyledItemDelegate.h"
#include "tests/data/PlanFixtures.h"
#include "tests/data/StoreFixtures.h"
#include "tests/polygram/RecordingPaintDevice.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolTip>

#include <memory>

using PlanFixtures::addGroups;
using PlanFixtures::groupOrder;

namespace {

// Role under which every item carries the index the tests compare. The test items carry 0 and 1.
// Regular questions carry their position in themis. The null questions of the editable test are
// expected at 10000 and 10001.
constexpr int kIndexRole = Qt::UserRole + 1;

// The view with the drag's origin under the test's control: synthetic drag
// events carry no source, and QDrag::exec cannot run offscreen.
class Tree : public InspectionTreeView
{
public:
    // The mode goes straight to the base class: the fixture uses 0, and cursorInTheReorderingMode
    // builds its own tree with 1.
    explicit Tree(int mode) : InspectionTreeView(mode) {}
    using InspectionTreeView::prepareDrag;
    using InspectionTreeView::viewOptions;
    // Returned by isOwnDrag for every drop event. A slot sets it before feeding a prepareDrag
    // payload back into the view, so the view treats the drag as its own; left false, every
    // payload counts as coming from outside.
    bool ownDrag = false;

protected:
    bool isOwnDrag(const QDropEvent *) const override { return ownDrag; }
};

// Test 0: null n0, n1 and q0 (П), q1 (Н), r1 (R1) in three presentations, with a comment.
Inspection::_Test editableTest()
{
    // The themes are added regular first and null last, yet each presentation lists n0 and n1
    // above q0, q1 and r1, as columnsHeadersAndRoles expects. The comment later becomes the test
    // item's tool tip and its picture.
    Inspection::_Test test(QStringLiteral("Кража"));
    test.addTheme(QStringLiteral("q0"), QuestionKind::Test, 1, -1);
    test.addTheme(QStringLiteral("q1"), QuestionKind::Neutral, 1, -1);
    test.addTheme(QStringLiteral("r1"), QuestionKind::IntR, 1, -1);
    test.addTheme(QStringLiteral("n0"), QuestionKind::Null, 1, -1);
    test.addTheme(QStringLiteral("n1"), QuestionKind::Null, 1, -1);
    addGroups(test, 3);
    test.Comments = QStringLiteral("Комментарий");
    return test;
}

// Test 1: recorded in two of its three presentations.
Inspection::_Test recordedTest()
{
    // Only c0 is a regular question; z0 is null, so c0 ends up at row 1 under this test's item.
    Inspection::_Test test(QStringLiteral("Записанный"));
    test.addTheme(QStringLiteral("c0"), QuestionKind::Control, 1, -1);
    test.addTheme(QStringLiteral("z0"), QuestionKind::Null, 1, -1);
    addGroups(test, 3);
    test.DateTimeRecorded = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    test.dataGSR = QVector<qint16>(400, 1);
    for (int g = 1; g <= 2; ++g) {
        Inspection::_Label mark;
        mark.Group = qint16(g);
        mark.Theme = 0;
        mark.TickQStart = 100 * g;
        mark.TickQEnd = mark.TickQStart + 20;
        test.appendLabel(mark);
    }
    return test;
}

// The test structures as stored, read behind the store's back.
QVector<Inspection::_Test> storedTests(const QString &path)
{
    // Rows whose data fails to decode are skipped without a message, so a size check on the result
    // counts decodable rows only. Each test's fields are read from the document's "struct" object.
    QVector<Inspection::_Test> tests;
    for (const InspectionStore::Row &row : StoreFixtures::rowsOf(path, InspectionDataType::Struct)) {
        QJsonObject document;
        if (!BinaryJson::decode(row.data, document))
            continue;
        Inspection::_Test test;
        test.fromJson(document.value(QStringLiteral("struct")).toObject());
        tests.append(test);
    }
    return tests;
}

// Returns a pointer into the given vector, so it stays valid only while that vector lives. A call
// on a temporary storedTests result works because the temporary lasts to the end of the full
// expression. On a duplicate name the first match wins; with no match the result is null.
const Inspection::_Test *storedTest(const QVector<Inspection::_Test> &tests, const QString &name)
{
    for (const Inspection::_Test &test : tests) {
        if (test.name == name)
            return &test;
    }
    return nullptr;
}

// Holds what the move event decided, not the drop: a refusal shows up here even when no drop is
// sent.
struct DragResult {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Enter and move at a point and, when the move is accepted and drop is set, drop there.
DragResult dragTo(Tree &tree, const QMimeData *mime, const QPoint &point, bool drop)
{
    // Both actions are offered so the view's choice between copying and moving shows in
    // dropAction.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // The enter event comes first so the view starts tracking the drag; acceptance and the marker
    // are then decided by the move at the same point.
    QDragEnterEvent enter(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    DragResult result{move.isAccepted(), move.dropAction()};
    // A refused move sends no drop. Slots that only probe acceptance or the marker pass drop as
    // false.
    if (drop && result.accepted) {
        QDropEvent dropEvent(point, actions, mime, Qt::LeftButton, Qt::NoModifier);
        // The drop repeats the action the move chose, so the view handles the drop under the same
        // action it announced.
        dropEvent.setDropAction(move.dropAction());
        QApplication::sendEvent(tree.viewport(), &dropEvent);
    }
    return result;
}

enum Spot { Top, Middle, Bottom };

// Top and Bottom lie 3 px either side of the middle, just outside the 2 px band around it that the
// drop slots treat as the middle. Example: a row with top 40 and bottom 59 gives mid 49, so Top is
// y 46, Middle 49 and Bottom 52.
QPoint spotOf(const QRect &rect, Spot spot)
{
    const int mid = (rect.top() + rect.bottom()) / 2;
    return QPoint(rect.center().x(), spot == Top ? mid - 3 : spot == Bottom ? mid + 3 : mid);
}

}  // namespace

// Lets QVariant hold the test pointer that changeTest sends, so QSignalSpy can record it and
// value<Inspection::_Test *>() can read it back.
Q_DECLARE_METATYPE(Inspection::_Test *)

class TestInspectionTreeView : public QObject
{
    Q_OBJECT
private slots:
    // Registers the pointer type by name at run time, which QSignalSpy needs before it can record
    // queued arguments of that type.
    void initTestCase() { qRegisterMetaType<Inspection::_Test *>("Inspection::_Test*"); }
    void init();
    void cleanup();

    // Model layout: columns, headers, roles, widths and keeping the view's state across refills.
    void columnsHeadersAndRoles();
    void oneColumnWithoutPresentations();
    void elevenPresentations();
    void refillKeepsExpansionWidthsAndPosition();
    void rebuiltTestAndClampedPosition();
    void toolTipsOfTestsOnlyOverThePicture();

    // Shifting questions with Ctrl+arrows, and the cursor in mode 1.
    void shiftingStopsAtBlockEdges();
    void shiftingSavesWithUndo();
    void cursorInTheReorderingMode();

    // Drops of each MIME payload the view accepts or refuses, the drop marker, and the payloads of
    // started drags.
    void dropFromTheQuestionsDock();
    void dropWithinAColumn();
    void dropFromAnotherColumnCopies();
    void methodicOnlyOverEmptySpace();
    void damagedMethodicIsRefused();
    void recordedTestsRefuseDrops();
    void plainTextReplacesTheText();
    void markerEdges();
    void startedDrags();

    // Painting and editing through the item delegate.
    void delegateCaptions();
    void delegateExtraInformation();
    void nothingBeyondTheLastPresentation();
    void renamingTests();
    void editingQuestions();

private:
    // Row and column are taken under the item of the given test in column 0; question rows hang
    // only from that column.
    QModelIndex cell(int test, int row, int column) const;
    void load();

    // Owns the directory that holds the store file; a new one is made for each slot.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<Inspection> m_inspection;
    std::unique_ptr<Tree> m_tree;
};

void TestInspectionTreeView::init()
{
    // A fresh directory per slot means every slot starts from the same two stored tests, whatever
    // earlier slots saved.
    m_dir.reset(new QTemporaryDir);
    m_path = m_dir->filePath(QStringLiteral("Обследуемый.qmz"));
    Inspection written(m_path);
    written.appendTest(editableTest());
    written.appendTest(recordedTest());
    // Both structures are saved, but only the second test gets a recording, which is what makes it
    // the recorded one.
    written.saveTestStruct(&written.tests[0]);
    written.saveTestStruct(&written.tests[1]);
    QCOMPARE(written.saveRecording(&written.tests[1]), StoreResult::Ok);
    load();
}

// QCOMPARE and QVERIFY only return from this helper on failure; the test framework still records
// the failure.
void TestInspectionTreeView::load()
{
    m_inspection.reset(new Inspection);
    QCOMPARE(m_inspection->load(m_path), StoreResult::Ok);
    // Recorded tests sort first; keep the editable one at row 0.
    std::reverse(m_inspection->tests.begin(), m_inspection->tests.end());
    QCOMPARE(m_inspection->tests[0].name, QStringLiteral("Кража"));
    // Loads the recording of each test, including the one with none, before the model is filled.
    for (Inspection::_Test &test : m_inspection->tests)
        m_inspection->loadRecording(&test, true);
    m_tree.reset(new Tree(0));
    // The view's width sets the column widths that refillKeepsExpansionWidthsAndPosition and
    // elevenPresentations compute.
    m_tree->resize(900, 500);
    // Fills with a new model and no test to rebuild. expandAll follows because the slots address
    // question cells directly.
    m_tree->fillModel(m_inspection.get(), false, nullptr);
    m_tree->expandAll();
    // The view must be exposed for visualRect, indexAt and viewport grabs to give real geometry
    // and pixels.
    m_tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tree.get()));
}

void TestInspectionTreeView::cleanup()
{
    // Releases the view before the Inspection it was filled from, and the directory, which holds
    // the store file, last.
    m_tree.reset();
    m_inspection.reset();
    m_dir.reset();
}

QModelIndex TestInspectionTreeView::cell(int test, int row, int column) const
{
    return m_tree->model()->index(row, column, m_tree->model()->index(test, 0));
}

void TestInspectionTreeView::columnsHeadersAndRoles()
{
    QAbstractItemModel *model = m_tree->model();
    QCOMPARE(model->columnCount(), 3);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), QStringList({"I", "II", "III"})[column]);
    QVERIFY(m_tree->isFirstColumnSpanned(0, QModelIndex()));
    QVERIFY(m_tree->isFirstColumnSpanned(1, QModelIndex()));

    const QModelIndex editable = model->index(0, 0);
    QCOMPARE(editable.data().toString(), QStringLiteral("Кража"));
    QVERIFY(editable.data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(editable.data(kIndexRole).toInt(), 0);
    QCOMPARE(editable.data(Qt::ToolTipRole).toString(), QStringLiteral("Комментарий"));
    QVERIFY(!editable.data(Qt::BackgroundRole).isValid());
    QVERIFY(model->flags(editable) & Qt::ItemIsEditable);

    const QModelIndex recorded = model->index(1, 0);
    // A recorded test shows its recording time after its name and is grey, selectable and not
    // editable.
    QCOMPARE(recorded.data().toString(), QStringLiteral("Записанный (05.03.2024 14:07)"));
    QCOMPARE(recorded.data(kIndexRole).toInt(), 1);
    QCOMPARE(recorded.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(200, 200, 200));
    QVERIFY(!(model->flags(recorded) & Qt::ItemIsEditable));
    QVERIFY(model->flags(recorded) & Qt::ItemIsSelectable);
    // Its row is grey up to its last recorded presentation.
    QCOMPARE(model->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(200, 200, 200));
    QVERIFY(!model->index(1, 2).data(Qt::BackgroundRole).isValid());

    // Expected per row in every column: the two null questions first, then the regular ones in the
    // order they were added. The colours follow each question's kind.
    const QStringList texts = {"n0", "n1", "q0", "q1", "r1"};
    const QVector<int> indexes = {10000, 10001, 0, 1, 2};
    const QVector<QColor> colours = {QColor(127, 127, 127), QColor(127, 127, 127), QColor(127, 0, 0),
                                     QColor(0, 127, 0), QColor(127, 0, 0)};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 5; ++row) {
            const QModelIndex question = cell(0, row, column);
            QCOMPARE(question.data().toString(), texts[row]);
            QCOMPARE(question.data(Qt::ToolTipRole).toString(), texts[row]);
            QCOMPARE(question.data(kIndexRole).toInt(), indexes[row]);
            QCOMPARE(question.data(Qt::ForegroundRole).value<QBrush>().color(), colours[row]);
            QVERIFY(!question.data(Qt::BackgroundRole).isValid());
            QVERIFY(model->flags(question) & Qt::ItemIsEditable);
            QVERIFY(model->flags(question) & Qt::ItemIsDropEnabled);
        }
    }
    // The recorded presentations' cells are grey; none can be edited.
    for (int column = 0; column < 3; ++column) {
        // Row 1 of the recorded test is c0 because its null question z0 takes row 0.
        const QModelIndex question = cell(1, 1, column);
        QCOMPARE(question.data().toString(), QStringLiteral("c0"));
        QCOMPARE(question.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 127));
        QCOMPARE(question.data(Qt::BackgroundRole).isValid(), column < 2);
        if (column < 2)
            QCOMPARE(question.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(240, 240, 240));
        QVERIFY(!(model->flags(question) & (Qt::ItemIsEditable | Qt::ItemIsDropEnabled)));
    }
}

// The tree here is never shown; only the model is inspected.
void TestInspectionTreeView::oneColumnWithoutPresentations()
{
    Inspection empty;
    empty.appendTest(Inspection::_Test(QStringLiteral("Пустой")));
    Tree tree(0);
    tree.fillModel(&empty, false, nullptr);
    QCOMPARE(tree.model()->columnCount(), 1);
    QCOMPARE(tree.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("I"));
    QCOMPARE(tree.model()->rowCount(tree.model()->index(0, 0)), 0);

    Inspection none;
    // An inspection with no tests still leaves one column, with no rows, even when the model is
    // kept.
    tree.fillModel(&none, true, nullptr);
    QCOMPARE(tree.model()->rowCount(), 0);
    QCOMPARE(tree.model()->columnCount(), 1);
}

void TestInspectionTreeView::elevenPresentations()
{
    addGroups(m_inspection->tests[0], 11);
    // Wide enough that the shares hold the questions' words.
    m_tree->resize(1600, m_tree->height());
    m_tree->fillModel(m_inspection.get(), true, nullptr);
    QAbstractItemModel *model = m_tree->model();
    QCOMPARE(model->columnCount(), 11);
    // Headers use Roman numerals up to X, and from the eleventh column on they switch to digits.
    QCOMPARE(model->headerData(8, Qt::Horizontal).toString(), QStringLiteral("IX"));
    QCOMPARE(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("X"));
    QCOMPARE(model->headerData(10, Qt::Horizontal).toString(), QStringLiteral("11"));
    QCOMPARE(cell(0, 4, 10).data().toString(), QStringLiteral("r1"));
    // The column count changed: the widths are shared out again.
    const int width = (m_tree->width() - 60) / 11;
    QCOMPARE(m_tree->columnWidth(0), width + 40);
    QCOMPARE(m_tree->columnWidth(5), width);
}

void TestInspectionTreeView::refillKeepsExpansionWidthsAndPosition()
{
    QAbstractItemModel *model = m_tree->model();
    const int width = (m_tree->width() - 60) / 3;
    QCOMPARE(m_tree->columnWidth(0), width + 40);
    QCOMPARE(m_tree->columnWidth(1), width);

    m_tree->collapse(model->index(1, 0));
    m_tree->setColumnWidth(1, 123);
    m_tree->setCurrentIndex(cell(0, 3, 1));
    m_inspection->tests[0].name = QStringLiteral("Кража 2");
    // ignoreMessage makes these two debug lines required, not just silenced. With the model kept,
    // the view reports the top level (two tests) and the current cell's parent (five questions) as
    // it restores its position.
    QTest::ignoreMessage(QtDebugMsg, "InspectionTreeView: row 0 column 0 rows 2");
    QTest::ignoreMessage(QtDebugMsg, "InspectionTreeView: row 3 column 1 rows 5");
    // With the model kept, the same model object is reused. The rename shows, and the collapsed
    // recorded test, the hand-set width and the current cell all survive.
    m_tree->fillModel(m_inspection.get(), true, nullptr);
    QCOMPARE(m_tree->model(), model);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Кража 2"));
    QVERIFY(m_tree->isExpanded(model->index(0, 0)));
    QVERIFY(!m_tree->isExpanded(model->index(1, 0)));
    QCOMPARE(m_tree->columnWidth(1), 123);
    QCOMPARE(m_tree->currentIndex(), cell(0, 3, 1));

    // Without keep: a new model, the widths shared out again, the position kept.
    m_tree->fillModel(m_inspection.get(), false, nullptr);
    QVERIFY(m_tree->model() != model);
    QCOMPARE(m_tree->columnWidth(1), width);
    QCOMPARE(m_tree->currentIndex(), cell(0, 3, 1));
}

void TestInspectionTreeView::rebuiltTestAndClampedPosition()
{
    Inspection::_Test &test = m_inspection->tests[0];
    m_tree->setCurrentIndex(cell(0, 4, 2));
    // The test loses question r1; the current position stays within what is left.
    test.themis.removeLast();
    test.orders.erase(std::remove_if(test.orders.begin(), test.orders.end(),
                                     [](const Inspection::_Order &entry) { return entry.Theme == 2; }),
                      test.orders.end());
    QCOMPARE(test.planFault(), QString());
    // Without a test to rebuild, the kept model still shows five rows for test 0.
    m_tree->fillModel(m_inspection.get(), true, nullptr);
    QCOMPARE(m_tree->model()->rowCount(m_tree->model()->index(0, 0)), 5);  // not rebuilt
    // Passing the test rebuilds its rows. The current cell, at row 4 of column III, is pulled back
    // to row 3, the last one left, which now holds q1.
    m_tree->fillModel(m_inspection.get(), true, &test);
    QCOMPARE(m_tree->model()->rowCount(m_tree->model()->index(0, 0)), 4);
    QCOMPARE(cell(0, 3, 2).data().toString(), QStringLiteral("q1"));
    QCOMPARE(m_tree->currentIndex(), cell(0, 3, 2));
}

void TestInspectionTreeView::toolTipsOfTestsOnlyOverThePicture()
{
    const QRect row = m_tree->visualRect(m_tree->model()->index(0, 0));
    // A point 5 px into the row lies off the comment picture, so no tool tip appears.
    QHelpEvent offPicture(QEvent::ToolTip, QPoint(row.left() + 5, row.center().y()),
                          m_tree->viewport()->mapToGlobal(QPoint(row.left() + 5, row.center().y())));
    QApplication::sendEvent(m_tree->viewport(), &offPicture);
    QVERIFY(!QToolTip::isVisible());

    // The comment picture is a square of the row's height at the right end, so right minus half
    // the height hits its centre.
    const QPoint onPicture(row.right() - row.height() / 2, row.center().y());
    QHelpEvent over(QEvent::ToolTip, onPicture, m_tree->viewport()->mapToGlobal(onPicture));
    QApplication::sendEvent(m_tree->viewport(), &over);
    // QTRY_VERIFY waits because the tool tip can appear after the event returns. hideText keeps it
    // from carrying into the next slot.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Комментарий"));
    QToolTip::hideText();
}

void TestInspectionTreeView::shiftingStopsAtBlockEdges()
{
    const QVector<Inspection::_Order> before = m_inspection->tests[0].orders;
    // The first regular question cannot go up, the last null one not down.
    m_tree->setCurrentIndex(cell(0, 2, 0));
    QVERIFY(!m_tree->canShift(-1));
    QVERIFY(m_tree->canShift(1));
    QTest::keyClick(m_tree.get(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(m_tree->currentIndex(), cell(0, 2, 0));
    m_tree->setCurrentIndex(cell(0, 1, 0));
    QVERIFY(!m_tree->canShift(1));
    QVERIFY(m_tree->canShift(-1));
    QTest::keyClick(m_tree.get(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(m_tree->currentIndex(), cell(0, 1, 0));
    m_tree->setCurrentIndex(cell(0, 4, 0));
    QVERIFY(!m_tree->canShift(1));
    // None of the refused shifts changed presentation I.
    QCOMPARE(groupOrder(m_inspection->tests[0], 1), (QVector<int>{10000, 10001, 0, 1, 2}));
    // Neither test items nor recorded questions move.
    m_tree->setCurrentIndex(m_tree->model()->index(0, 0));
    QVERIFY(!m_tree->canShift(1));
    m_tree->setCurrentIndex(cell(1, 0, 2));
    QVERIFY(!m_tree->canShift(1));
    QVERIFY(!m_inspection->canUndo(&m_inspection->tests[0]));
}

void TestInspectionTreeView::shiftingSavesWithUndo()
{
    m_tree->setCurrentIndex(cell(0, 3, 1));
    QTest::keyClick(m_tree.get(), Qt::Key_Up, Qt::ControlModifier);
    const Inspection::_Test &test = m_inspection->tests[0];
    QCOMPARE(groupOrder(test, 2), (QVector<int>{10000, 10001, 1, 0, 2}));
    QCOMPARE(groupOrder(test, 1), (QVector<int>{10000, 10001, 0, 1, 2}));
    // The cursor follows the moved question to row 2.
    QCOMPARE(m_tree->currentIndex(), cell(0, 2, 1));
    QCOMPARE(cell(0, 2, 1).data().toString(), QStringLiteral("q1"));
    QVERIFY(m_inspection->canUndo(&test));
    // The shift is saved at once, so the store read back already holds the new order of
    // presentation II.
    const QVector<Inspection::_Test> stored = storedTests(m_path);
    QCOMPARE(groupOrder(*storedTest(stored, QStringLiteral("Кража")), 2), (QVector<int>{10000, 10001, 1, 0, 2}));

    // Inside the null block, Ctrl+Down on n0 swaps 10000 and 10001.
    m_tree->setCurrentIndex(cell(0, 0, 1));
    QTest::keyClick(m_tree.get(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(groupOrder(test, 2), (QVector<int>{10001, 10000, 1, 0, 2}));
    QCOMPARE(m_tree->currentIndex(), cell(0, 1, 1));
}

void TestInspectionTreeView::cursorInTheReorderingMode()
{
    // A separate tree in mode 1, filled from the same Inspection. Here plain arrows move the
    // cursor and Ctrl+arrows move questions.
    Tree tree(1);
    tree.fillModel(m_inspection.get(), false, nullptr);
    tree.expandAll();
    auto at = [&tree](int row, int column) {
        return tree.model()->index(row, column, tree.model()->index(0, 0));
    };
    tree.setCurrentIndex(at(3, 1));
    QTest::keyClick(&tree, Qt::Key_Up);
    QCOMPARE(tree.currentIndex(), at(2, 1));
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Down);
    QCOMPARE(tree.currentIndex(), at(4, 1));
    QTest::keyClick(&tree, Qt::Key_Left);
    QCOMPARE(tree.currentIndex(), at(4, 0));
    // Ctrl+Up moves the question and the cursor stays on it.
    QTest::keyClick(&tree, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(tree.currentIndex(), at(3, 0));
    QCOMPARE(at(3, 0).data().toString(), QStringLiteral("r1"));
    QCOMPARE(groupOrder(m_inspection->tests[0], 1), (QVector<int>{10000, 10001, 0, 2, 1}));
    // At the block's edge the cursor stays.
    tree.setCurrentIndex(at(2, 0));
    QTest::keyClick(&tree, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(tree.currentIndex(), at(2, 0));
}

void TestInspectionTreeView::dropFromTheQuestionsDock()
{
    const Inspection::_Test &test = m_inspection->tests[0];
    QSignalSpy changes(m_tree.get(), &InspectionTreeView::changeTest);
    // A dock payload for a new question with the text used below; the other two arguments are
    // passed as they stand.
    std::unique_ptr<QMimeData> mime(MimeFormats::questionsDockDrag(2, QStringLiteral("Новый"), 77));

    // More than 2 px above the middle of row 2 of column II: a new question there.
    DragResult result = dragTo(*m_tree, mime.get(), spotOf(m_tree->visualRect(cell(0, 2, 1)), Top), true);
    QVERIFY(result.accepted);
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(test.themis.size(), 4);
    QCOMPARE(test.themis[3].Theme, QStringLiteral("Новый"));
    QCOMPARE(groupOrder(test, 2), (QVector<int>{10000, 10001, 3, 0, 1, 2}));
    QCOMPARE(groupOrder(test, 1), (QVector<int>{10000, 10001, 0, 1, 2, 3}));
    QCOMPARE(groupOrder(test, 3), (QVector<int>{10000, 10001, 0, 1, 2, 3}));
    QCOMPARE(cell(0, 2, 1).data().toString(), QStringLiteral("Новый"));
    QVERIFY(m_inspection->canUndo(&test));
    QCOMPARE(storedTest(storedTests(m_path), QStringLiteral("Кража"))->themis.size(), 4);

    // Below the middle of row 2: a new question at row 3.
    dragTo(*m_tree, mime.get(), spotOf(m_tree->visualRect(cell(0, 2, 1)), Bottom), true);
    QCOMPARE(groupOrder(test, 2), (QVector<int>{10000, 10001, 3, 4, 0, 1, 2}));

    // Within 2 px of the middle: the question there takes text and kind.
    std::unique_ptr<QMimeData> relevant(MimeFormats::questionsDockDrag(104, QStringLiteral("Переписан"), 78));
    // Middle of row 5 in column II, which after the two insertions holds q1, overwrites q1's text
    // and kind in place. No theme is added and changeTest is not emitted.
    result = dragTo(*m_tree, relevant.get(), spotOf(m_tree->visualRect(cell(0, 5, 1)), Middle), true);
    QVERIFY(result.accepted);
    QCOMPARE(test.themis.size(), 5);
    QCOMPARE(test.themis[1].Theme, QStringLiteral("Переписан"));
    QCOMPARE(int(test.themis[1].Type), 2);
    QCOMPARE(int(test.themis[1].SubType), 104);
    QCOMPARE(int(test.themis[1].Number), 2);
    QCOMPARE(changes.count(), 0);

    // A question with a kind never goes onto a null question.
    QVERIFY(!dragTo(*m_tree, relevant.get(), spotOf(m_tree->visualRect(cell(0, 0, 1)), Top), false).accepted);
    // A malformed payload is refused.
    QMimeData threeLines;
    // The dock payload must have exactly two lines, as the started drags in startedDrags show;
    // three lines are refused.
    threeLines.setData(MimeFormats::questionDragFormat, QByteArray("1\na\nb"));
    QVERIFY(!dragTo(*m_tree, &threeLines, spotOf(m_tree->visualRect(cell(0, 2, 1)), Top), false).accepted);
}

void TestInspectionTreeView::dropWithinAColumn()
{
    const Inspection::_Test &test = m_inspection->tests[0];
    m_tree->ownDrag = true;
    m_tree->setCurrentIndex(cell(0, 4, 0));
    std::unique_ptr<QDrag> drag(m_tree->prepareDrag());
    QVERIFY(drag);

    // On the top edge of row 2: r1 moves there, in presentation I only.
    DragResult result = dragTo(*m_tree, drag->mimeData(), spotOf(m_tree->visualRect(cell(0, 2, 0)), Top), true);
    QVERIFY(result.accepted);
    QCOMPARE(result.action, Qt::MoveAction);
    QCOMPARE(groupOrder(test, 1), (QVector<int>{10000, 10001, 2, 0, 1}));
    QCOMPARE(groupOrder(test, 2), (QVector<int>{10000, 10001, 0, 1, 2}));
    QCOMPARE(test.themis[0].Theme, QStringLiteral("q0"));

    // On the middle of another question: text and kind are copied onto it.
    m_tree->setCurrentIndex(cell(0, 2, 0));
    drag.reset(m_tree->prepareDrag());
    // An own drag onto the middle of another question copies r1's text and kind onto q1 at themis
    // index 1. The order stays the same, and the plan still passes planFault.
    result = dragTo(*m_tree, drag->mimeData(), spotOf(m_tree->visualRect(cell(0, 4, 0)), Middle), true);
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(test.themis[1].Theme, QStringLiteral("r1"));
    QCOMPARE(int(test.themis[1].SubType), 104);
    QCOMPARE(groupOrder(test, 1), (QVector<int>{10000, 10001, 2, 0, 1}));
    QCOMPARE(test.planFault(), QString());
}

void TestInspectionTreeView::dropFromAnotherColumnCopies()
{
    const Inspection::_Test &test = m_inspection->tests[0];
    m_tree->ownDrag = true;
    m_tree->setCurrentIndex(cell(0, 2, 0));
    std::unique_ptr<QDrag> drag(m_tree->prepareDrag());
    const DragResult result
        = dragTo(*m_tree, drag->mimeData(), spotOf(m_tree->visualRect(cell(0, 3, 1)), Top), true);
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(test.themis[1].Theme, QStringLiteral("q0"));
    QCOMPARE(int(test.themis[1].Type), 2);
    QCOMPARE(groupOrder(test, 2), (QVector<int>{10000, 10001, 0, 1, 2}));
}

void TestInspectionTreeView::methodicOnlyOverEmptySpace()
{
    QSignalSpy changes(m_tree.get(), &InspectionTreeView::changeTest);
    std::unique_ptr<QMimeData> mime(MimeFormats::methodicsDockDrag(editableTest(), 5));
    // A whole-test payload is refused over a question and over a test item.
    QVERIFY(!dragTo(*m_tree, mime.get(), spotOf(m_tree->visualRect(cell(0, 2, 0)), Middle), false).accepted);
    QVERIFY(!dragTo(*m_tree, mime.get(), spotOf(m_tree->visualRect(m_tree->model()->index(0, 0)), Middle), false)
                 .accepted);

    // 5 px above the viewport's bottom lies below both test rows; indexAt confirms no item is
    // there.
    const QPoint empty(20, m_tree->viewport()->height() - 5);
    QVERIFY(!m_tree->indexAt(empty).isValid());
    const DragResult result = dragTo(*m_tree, mime.get(), empty, true);
    QVERIFY(result.accepted);
    QCOMPARE(result.action, Qt::CopyAction);
    // The dropped test is appended as a third test with an id of its own. It is shown as a new
    // row, reported once through changeTest with the address of the new element, and saved.
    QCOMPARE(m_inspection->tests.size(), 3);
    QVERIFY(m_inspection->tests[2].id != m_inspection->tests[0].id);
    QCOMPARE(m_tree->model()->rowCount(), 3);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<Inspection::_Test *>(), &m_inspection->tests[2]);
    QCOMPARE(storedTests(m_path).size(), 3);
}

void TestInspectionTreeView::damagedMethodicIsRefused()
{
    Inspection::_Test damaged = editableTest();
    // Moves presentation 3's order entries to group 30000; the view rejects the damaged test, as
    // the checks below show.
    for (Inspection::_Order &entry : damaged.orders)
        entry.Group = entry.Group == 3 ? 30000 : entry.Group;
    std::unique_ptr<QMimeData> mime(MimeFormats::treeTestDrag(damaged));
    // Answers the single message box with Ok; whileAsking runs while the box is open, which is the
    // only time its title can be read.
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    QString title;
    answerer.whileAsking = [&title] { title = QApplication::activeModalWidget()->windowTitle(); };
    QSignalSpy changes(m_tree.get(), &InspectionTreeView::changeTest);
    dragTo(*m_tree, mime.get(), QPoint(20, m_tree->viewport()->height() - 5), true);
    QCOMPARE(answerer.asked().size(), 1);
    QCOMPARE(title, QStringLiteral("Воркел"));
    // After the refusal nothing is added, the column count is unchanged, no signal is sent and the
    // store still has two tests.
    QCOMPARE(m_inspection->tests.size(), 2);
    QCOMPARE(m_tree->model()->columnCount(), 3);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(storedTests(m_path).size(), 2);
}

void TestInspectionTreeView::recordedTestsRefuseDrops()
{
    const QVector<Inspection::_Order> before = m_inspection->tests[1].orders;
    std::unique_ptr<QMimeData> question(MimeFormats::questionsDockDrag(1, QStringLiteral("x"), 1));
    QMimeData plain;
    plain.setText(QStringLiteral("plain"));
    for (const QMimeData *mime : {static_cast<const QMimeData *>(question.get()), static_cast<const QMimeData *>(&plain)}) {
        for (Spot spot : {Top, Middle, Bottom}) {
            // Column III of the recorded test has no recorded presentation, yet its c0 cell still
            // refuses both payloads at every spot.
            const QPoint point = spotOf(m_tree->visualRect(cell(1, 1, 2)), spot);
            QVERIFY(!dragTo(*m_tree, mime, point, false).accepted);
            // Even a drop that arrives anyway changes nothing.
            QDropEvent drop(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_tree->viewport(), &drop);
        }
    }
    const Inspection::_Test &test = m_inspection->tests[1];
    QCOMPARE(test.themis.size(), 1);
    QCOMPARE(test.themis[0].Theme, QStringLiteral("c0"));
    QCOMPARE(test.orders.size(), before.size());
    QVERIFY(!m_inspection->canUndo(&test));
}

void TestInspectionTreeView::plainTextReplacesTheText()
{
    QMimeData plain;
    // Tab and newline are stripped from dropped text, and the drop replaces the text of the
    // question under the point; it adds none.
    plain.setData(MimeFormats::plainTextFormat, QByteArray("Из\tдругой\nпрограммы"));
    const DragResult result = dragTo(*m_tree, &plain, spotOf(m_tree->visualRect(cell(0, 3, 2)), Top), true);
    QVERIFY(result.accepted);
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(m_inspection->tests[0].themis[1].Theme, QStringLiteral("Издругойпрограммы"));
    QCOMPARE(m_inspection->tests[0].themis.size(), 3);
    QCOMPARE(cell(0, 3, 0).data().toString(), QStringLiteral("Издругойпрограммы"));
    QVERIFY(m_inspection->canUndo(&m_inspection->tests[0]));
    // Not over a test item.
    QVERIFY(!dragTo(*m_tree, &plain, spotOf(m_tree->visualRect(m_tree->model()->index(0, 0)), Middle), false)
                 .accepted);
}

void TestInspectionTreeView::markerEdges()
{
    std::unique_ptr<QMimeData> mime(MimeFormats::questionsDockDrag(2, QStringLiteral("m"), 1));
    const QRect rect = m_tree->visualRect(cell(0, 3, 1));
    // Each grab repaints the viewport, so the pixels show the marker for the latest drag event.
    auto pixel = [this](int x, int y) { return m_tree->viewport()->grab().toImage().pixelColor(x, y); };
    const QColor black(Qt::black);
    const int x = rect.center().x();

    // Top draws the marker along the row's top edge only and Bottom along its bottom edge only.
    // Middle draws both edges and the right side, boxing the row.
    dragTo(*m_tree, mime.get(), spotOf(rect, Top), false);
    QCOMPARE(pixel(x, rect.top()), black);
    QVERIFY(pixel(x, rect.bottom()) != black);
    dragTo(*m_tree, mime.get(), spotOf(rect, Bottom), false);
    QCOMPARE(pixel(x, rect.bottom()), black);
    QVERIFY(pixel(x, rect.top()) != black);
    dragTo(*m_tree, mime.get(), spotOf(rect, Middle), false);
    QCOMPARE(pixel(x, rect.top()), black);
    QCOMPARE(pixel(x, rect.bottom()), black);
    QCOMPARE(pixel(rect.right(), rect.center().y()), black);

    // Leaving the viewport clears the marker.
    QDragLeaveEvent leave;
    QApplication::sendEvent(m_tree->viewport(), &leave);
    QVERIFY(pixel(x, rect.top()) != black);
    QVERIFY(pixel(x, rect.bottom()) != black);
}

void TestInspectionTreeView::startedDrags()
{
    Inspection::_Test &test = m_inspection->tests[0];
    // With SubType at -1, q1's payload starts with 0 rather than its own value.
    test.themis[1].SubType = -1;  // a question with no chosen kind travels with its class
    m_tree->fillModel(m_inspection.get(), true, nullptr);
    // Each pair is a row in column III and the payload expected from it: a number line, then the
    // question's text. text/plain carries only the text after the newline.
    const QVector<QPair<int, QByteArray>> questions = {{2, "2\nq0"}, {3, "0\nq1"}, {4, "104\nr1"}, {0, "10000\nn0"}};
    for (const auto &question : questions) {
        m_tree->setCurrentIndex(cell(0, question.first, 2));
        std::unique_ptr<QDrag> drag(m_tree->prepareDrag());
        QVERIFY(drag);
        QStringList formats = drag->mimeData()->formats();
        formats.sort();
        QStringList expected = {MimeFormats::questionDragFormat, MimeFormats::plainTextFormat};
        expected.sort();
        QCOMPARE(formats, expected);
        QCOMPARE(drag->mimeData()->data(MimeFormats::questionDragFormat), question.second);
        QCOMPARE(drag->mimeData()->text(), QString::fromUtf8(question.second.mid(question.second.indexOf('\n') + 1)));

        // Both drag cursors are 120 px wide with a black corner. They differ at pixel (2, 2),
        // white for copy and cyan for move, and are as tall as the drag picture.
        const QPixmap copy = drag->dragCursor(Qt::CopyAction);
        const QPixmap move = drag->dragCursor(Qt::MoveAction);
        QCOMPARE(copy.width(), 120);
        QCOMPARE(move.width(), 120);
        QCOMPARE(copy.toImage().pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(copy.toImage().pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(move.toImage().pixelColor(2, 2), QColor(Qt::cyan));
        const QPixmap picture = drag->pixmap();
        QVERIFY(!picture.isNull());
        QCOMPARE(copy.height(), picture.height());
        // The hot spot is the picture's centre, and its top-right pixel is transparent.
        QCOMPARE(drag->hotSpot(), QPoint(picture.width() / 2, picture.height() / 2));
        QCOMPARE(picture.toImage().pixelColor(picture.width() - 1, 0).alpha(), 0);
    }

    m_tree->setCurrentIndex(m_tree->model()->index(0, 0));
    std::unique_ptr<QDrag> drag(m_tree->prepareDrag());
    // A test item's drag carries only the whole-test format, which decodes back to a test with the
    // same name and number of order entries.
    QCOMPARE(drag->mimeData()->formats(), QStringList({MimeFormats::methodicDragFormat}));
    Inspection::_Test copy;
    QCOMPARE(MimeFormats::decodeTest(drag->mimeData()->data(MimeFormats::methodicDragFormat), copy), QString());
    QCOMPARE(copy.name, QStringLiteral("Кража"));
    QCOMPARE(copy.orders.size(), test.orders.size());

    // With no current index there is nothing to drag and prepareDrag returns null.
    m_tree->setCurrentIndex(QModelIndex());
    QVERIFY(!m_tree->prepareDrag());
}

void TestInspectionTreeView::delegateCaptions()
{
    QAbstractItemDelegate *delegate = m_tree->itemDelegate();
    QStyleOptionViewItem option = m_tree->viewOptions();
    option.rect = QRect(0, 0, 300, 20);
    // The width of five zeros marks where question text starts; captions must be drawn left of it
    // and texts at or beyond it.
    const int shift = option.fontMetrics.horizontalAdvance(QStringLiteral("00000"));
    struct Row {
        int row;
        QString caption;
        QColor colour;
    };
    const QVector<Row> rows = {{2, QStringLiteral("01 П"), QColor(127, 0, 0)},
                               {3, QStringLiteral("02 Н"), QColor(0, 127, 0)},
                               {4, QStringLiteral("R1"), QColor(127, 0, 0)}};
    // Rows 2 to 4 of column II are q0, q1 and r1. The caption colour matches the question's
    // foreground colour in columnsHeadersAndRoles.
    for (const Row &row : rows) {
        RecordingPaintDevice device(QSize(300, 20));
        QPainter painter(&device);
        delegate->paint(&painter, option, cell(0, row.row, 1));
        painter.end();
        const RecordedText *caption = device.findText(row.caption);
        QVERIFY2(caption, qPrintable(device.textStrings().join('|')));
        QCOMPARE(caption->color, row.colour);
        QVERIFY(caption->pos.x() < shift);
        const RecordedText *text = device.findText(cell(0, row.row, 1).data().toString());
        QVERIFY(text);
        QVERIFY(text->pos.x() >= shift);
    }
    // Null questions have no caption; their text is shifted all the same.
    RecordingPaintDevice device(QSize(300, 20));
    QPainter painter(&device);
    delegate->paint(&painter, option, cell(0, 0, 1));
    painter.end();
    QCOMPARE(device.textStrings(), QStringList({"n0"}));
    QVERIFY(device.texts().first().pos.x() >= shift);

    // A test with comments gets the comment picture at the right end of its
    // first line, a square of the line's height, and keeps the height of a
    // test without.
    const int line = delegate->sizeHint(option, m_tree->model()->index(1, 0)).height();
    QCOMPARE(delegate->sizeHint(option, m_tree->model()->index(0, 0)).height(), line);
    RecordingPaintDevice testRow(QSize(300, 20));
    QPainter testPainter(&testRow);
    delegate->paint(&testPainter, option, m_tree->model()->index(0, 0));
    testPainter.end();
    QCOMPARE(testRow.images().size(), 1);
    QCOMPARE(testRow.images().first().target, QRectF(300 - line, 0, line, line));
    RecordingPaintDevice recordedRow(QSize(300, 20));
    QPainter recordedPainter(&recordedRow);
    delegate->paint(&recordedPainter, option, m_tree->model()->index(1, 0));
    recordedPainter.end();
    QVERIFY(recordedRow.images().isEmpty());
}

void TestInspectionTreeView::delegateExtraInformation()
{
    Inspection::_Test &test = m_inspection->tests[0];
    test.themis[0].Answer = 1;
    test.themis[1].Answer = 0;
    test.themis[0].PhotoImage4 = QByteArray("png");
    test.themis[0].ShowQuestToSecondMonitor = true;
    test.themis[1].PhotoImage4 = QByteArray("png");
    test.themis[2].ShowQuestToSecondMonitor = true;
    QStyleOptionViewItem option = m_tree->viewOptions();
    option.rect = QRect(0, 0, 300, 20);
    // Extra information is laid out in fields the width of four zeros, counted from the row's
    // right end.
    const int field = option.fontMetrics.horizontalAdvance(QStringLiteral("0000"));
    auto paint = [&](int row) {
        auto device = std::make_shared<RecordingPaintDevice>(QSize(300, 20));
        QPainter painter(device.get());
        m_tree->itemDelegate()->paint(&painter, option, cell(0, row, 0));
        return device;
    };
    // With extra information off, row 2 shows only its caption and text.
    QCOMPARE(paint(2)->textStrings(), QStringList({"01 П", "q0"}));

    m_tree->setShowExtraInfo(true);
    // The answer word sits in the last field; the photo and second-monitor marker starts exactly
    // two fields from the right.
    auto first = paint(2);
    QVERIFY(first->findText(QStringLiteral("Да")));
    QCOMPARE(first->findText(QStringLiteral("Да"))->color, QColor(Qt::black));
    QVERIFY(first->findText(QStringLiteral("Да"))->pos.x() >= 300 - field);
    QVERIFY(first->findText(QStringLiteral("ФВ")));
    QCOMPARE(first->findText(QStringLiteral("ФВ"))->color, QColor(Qt::magenta));
    QCOMPARE(first->findText(QStringLiteral("ФВ"))->pos.x(), qreal(300 - 2 * field));
    // q1 has an answer and a photo but no second-monitor flag, so it gets a different answer word
    // and a shorter marker.
    auto second = paint(3);
    QVERIFY(second->findText(QStringLiteral("Нет")));
    QVERIFY(second->findText(QStringLiteral("Ф")));
    // r1 has only the second-monitor flag and no answer set, so no answer word is drawn.
    auto third = paint(4);
    QVERIFY(third->findText(QStringLiteral("В")));
    QVERIFY(!third->findText(QStringLiteral("Да")) && !third->findText(QStringLiteral("Нет")));
    // Shown on the second monitor by the test's own flag.
    test.ShowAllQuestSecondMonitor = true;
    QVERIFY(paint(0)->findText(QStringLiteral("В")));
    QVERIFY(paint(3)->findText(QStringLiteral("ФВ")));
}

void TestInspectionTreeView::nothingBeyondTheLastPresentation()
{
    // The third presentation goes; the kept model still has its cells.
    Inspection::_Test &test = m_inspection->tests[0];
    test.orders.erase(std::remove_if(test.orders.begin(), test.orders.end(),
                                     [](const Inspection::_Order &entry) { return entry.Group == 3; }),
                      test.orders.end());
    // Presentation III is gone from the orders, but the kept model still has its column, so row 2
    // of column III is a valid index.
    m_tree->fillModel(m_inspection.get(), true, nullptr);
    QVERIFY(cell(0, 2, 2).isValid());
    QStyleOptionViewItem option = m_tree->viewOptions();
    option.rect = QRect(0, 0, 300, 20);
    RecordingPaintDevice device(QSize(300, 20));
    QPainter painter(&device);
    // The delegate draws nothing for a presentation the test no longer has, whether the question
    // is regular or null.
    m_tree->itemDelegate()->paint(&painter, option, cell(0, 2, 2));
    m_tree->itemDelegate()->paint(&painter, option, cell(0, 0, 2));
    painter.end();
    QVERIFY(device.textStrings().isEmpty());
    QVERIFY(device.rects().isEmpty());
}

void TestInspectionTreeView::renamingTests()
{
    QAbstractItemModel *model = m_tree->model();
    auto *delegate = static_cast<_InspectionTreeView_StyledItemDelegate *>(m_tree->itemDelegate());
    QLineEdit editor;
    // An editor holding no text leaves the name, the model and the undo state as they were.
    delegate->setModelData(&editor, model, model->index(0, 0));
    QCOMPARE(m_inspection->tests[0].name, QStringLiteral("Кража"));
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Кража"));
    QVERIFY(!m_inspection->canUndo(&m_inspection->tests[0]));

    // A real name is applied to the test and the model, can be undone, and is saved under the new
    // name.
    editor.setText(QStringLiteral("Хищение"));
    delegate->setModelData(&editor, model, model->index(0, 0));
    QCOMPARE(m_inspection->tests[0].name, QStringLiteral("Хищение"));
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Хищение"));
    QVERIFY(m_inspection->canUndo(&m_inspection->tests[0]));
    QVERIFY(storedTest(storedTests(m_path), QStringLiteral("Хищение")));
}

void TestInspectionTreeView::editingQuestions()
{
    QAbstractItemModel *model = m_tree->model();
    auto *delegate = static_cast<_InspectionTreeView_StyledItemDelegate *>(m_tree->itemDelegate());
    QSignalSpy changes(m_tree.get(), &InspectionTreeView::changeTest);
    // q0 sits at row 2 of column I and, after a move, at row 3 of column II.
    m_tree->setCurrentIndex(cell(0, 2, 1));
    QTest::keyClick(m_tree.get(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(cell(0, 3, 1).data(kIndexRole).toInt(), 0);

    QLineEdit editor(QStringLiteral("Вы\tвзяли\nденьги?\r"));
    // Tab, newline and carriage return are stripped, and the cleaned text is also written back
    // into the editor.
    delegate->setModelData(&editor, model, cell(0, 3, 1));
    const QString cleaned = QStringLiteral("Вывзялиденьги?");
    QCOMPARE(editor.text(), cleaned);
    QCOMPARE(m_inspection->tests[0].themis[0].Theme, cleaned);
    for (const QModelIndex &shown : {cell(0, 2, 0), cell(0, 3, 1), cell(0, 2, 2)}) {
        QCOMPARE(shown.data().toString(), cleaned);
        QCOMPARE(shown.data(Qt::ToolTipRole).toString(), cleaned);
    }
    QCOMPARE(cell(0, 2, 1).data().toString(), QStringLiteral("q1"));
    // Editing a question emits changeTest once with the edited test, and the edit is saved.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<Inspection::_Test *>(), &m_inspection->tests[0]);
    QCOMPARE(storedTest(storedTests(m_path), QStringLiteral("Кража"))->themis[0].Theme, cleaned);

    // Null questions keep what was typed.
    editor.setText(QStringLiteral("пауза\tдлинная"));
    delegate->setModelData(&editor, model, cell(0, 1, 0));
    QCOMPARE(m_inspection->tests[0].themisNULL[1].Theme, QStringLiteral("пауза\tдлинная"));
    QCOMPARE(cell(0, 1, 2).data().toString(), QStringLiteral("пауза\tдлинная"));
}

VUG_TEST_MAIN(TestInspectionTreeView, QApplication)
#include "tst_inspectiontreeview.moc"
