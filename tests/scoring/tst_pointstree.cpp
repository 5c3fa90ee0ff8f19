/*
 * Qt Test cases for the scoring tree: a _QTreeViewExpand view over a QStandardItemModel, drawn by
 * a _GridDelegate that asks a FakeHost for the input mode and the examination. Each case builds a
 * Tree fixture in Navigator or Expert mode, whose constructor gives the examination three tests
 * and fills the model with the matching row layout. The cases then check mouse presses, finding a
 * test through QuestKey::Role, hover, weight text, the selection frame, the absent focus rectangle
 * and sign brushes. The delegate holds the host by pointer, so changing host.mode or
 * host.examination later in a case changes what the delegate and testOfTreeIndex see. Cases that
 * need real events call show() first, which waits until the window is exposed.
 */
#include "MetricFixtures.h"
#include "scoring/points/QuestKey.h"
#include "scoring/points/ScoringTreeHost.h"
#include "scoring/points/SignBrushes.h"
#include "scoring/points/Style_tweaks.h"
#include "scoring/points/_GridDelegate.h"
#include "scoring/points/_QTreeViewExpand.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>

using MetricFixtures::presentedTest;

namespace {

// Host with public fields that the cases overwrite mid-test; inputMode and inspection return them
// as they stand, so each call sees the latest values.
class FakeHost : public ScoringTreeHost
{
public:
    // Overwritten by the Tree constructor with the mode that Tree was built for.
    int mode = Navigator;
    // Left null or set to null by cases that check what happens without an examination.
    Inspection *examination = nullptr;
    int inputMode() const override { return mode; }
    Inspection *inspection() const override { return examination; }
};

// The test row's name cell carries the examination's test index in QuestKey::Role, and the lookup
// reads that rather than the row number. NoItemFlags leaves it neither selectable nor enabled.
QStandardItem *testItem(const QString &name, int testIndex)
{
    auto *item = new QStandardItem(name);
    item->setData(testIndex, QuestKey::Role);
    item->setFlags(Qt::NoItemFlags);
    return item;
}

// Column 0 names the row; columns 1..columns are scoring cells.
QList<QStandardItem *> scoringRow(const QString &name, int columns)
{
    // With columns 4 the row has five items, the name followed by "1".."4". Only the name cell
    // loses its flags, so the scoring cells keep the default flags and can be selected.
    QList<QStandardItem *> row{new QStandardItem(name)};
    row.first()->setFlags(Qt::NoItemFlags);
    for (int column = 1; column <= columns; ++column)
        row.append(new QStandardItem(QString::number(column)));
    return row;
}

// Navigator: test rows with three channel rows each. The model's first row
// stands for the examination's second test, as when the first has no recording.
void fillNavigator(QStandardItemModel &model, int columns)
{
    // One extra column for the names: 4 scoring columns give a 5-column model.
    model.setColumnCount(columns + 1);
    // Model row 0 carries index 1 and row 1 carries index 2, so model row n stands for
    // examination.tests[n + 1].
    for (int testIndex : {1, 2}) {
        QStandardItem *test = testItem(QStringLiteral("тест %1").arg(testIndex), testIndex);
        for (int channel = 0; channel < 3; ++channel)
            test->appendRow(scoringRow(QStringLiteral("канал %1").arg(channel), columns));
        model.appendRow(test);
    }
}

// Expert: a test row, two question rows, three channel rows under each.
void fillExpert(QStandardItemModel &model, int columns)
{
    model.setColumnCount(columns + 1);
    // The single test row stands for examination.tests[1], as in the Navigator layout.
    QStandardItem *test = testItem(QStringLiteral("тест"), 1);
    for (int quest = 0; quest < 2; ++quest) {
        // Question rows have scoring cells of their own, and their channel rows hang from the
        // question's name item.
        QList<QStandardItem *> question = scoringRow(QStringLiteral("вопрос %1").arg(quest), columns);
        for (int channel = 0; channel < 3; ++channel)
            question.first()->appendRow(scoringRow(QStringLiteral("канал %1").arg(channel), columns));
        test->appendRow(question);
    }
    model.appendRow(test);
}

// Members are built in declaration order, so host and view already exist when delegate is built
// with their addresses.
struct Tree {
    Inspection examination;
    FakeHost host;
    QStandardItemModel model;
    _QTreeViewExpand view;
    _GridDelegate delegate{&host, &view};
    Style_tweaks style;

    explicit Tree(int mode)
    {
        // Test 0 has no recording, test 1 three presentations, test 2 two.
        examination.tests = {presentedTest(2, 0), presentedTest(2, 3), presentedTest(2, 2)};
        // Gives channel 1 of tests[1] the weight 1.5. In Navigator mode that channel is model row
        // {0, 1}, which weightBesideChannelRows expects to see drawn as "(x1.5)  ".
        examination.tests[1].valuationBall_ChannelK[1] = 1.5f;
        host.mode = mode;
        // The host points at this fixture's own examination, which lives as long as the Tree.
        host.examination = &examination;
        if (mode == ScoringTreeHost::Navigator)
            fillNavigator(model, 4);
        else
            fillExpert(model, 4);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setStyle(&style);
        // Single cells rather than whole rows are selected, and several can be, so the selection
        // checks compare against one cell.
        view.setSelectionBehavior(QAbstractItemView::SelectItems);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Fixed sizes keep the pressed and grabbed cells inside the 800-pixel viewport, with 300
        // pixels left to the name column.
        view.resize(800, 400);
        view.header()->resizeSection(0, 300);
    }

    // Returns false if the window is not exposed in time, so callers wrap it in QVERIFY.
    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Every row number but the last is followed through column 0, where children hang, and only
    // the last uses the given column. For example {0, 1, 2} with column 3 gives test row 0, its
    // question 1, that question's channel 2, column 3. {0} gives top-level row 0 directly.
    QModelIndex index(std::initializer_list<int> rows, int column = 0) const
    {
        QModelIndex index;
        auto it = rows.begin();
        for (size_t level = 0; level + 1 < rows.size(); ++level, ++it)
            index = model.index(*it, 0, index);
        return model.index(*it, column, index);
    }

    // Paints one cell straight through the given delegate into a white 160×24 image, outside the
    // view, so _GridDelegate's output can be compared pixel for pixel with a plain
    // QStyledItemDelegate's.
    QImage paintCell(const QModelIndex &index, QStyle::State extra, const QAbstractItemDelegate &painterDelegate)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        // Setting widget makes the delegate draw with the view's style. That is why changing the
        // view's style in noFocusRectangle changes the images.
        option.widget = &view;
        option.rect = QRect(0, 0, 160, 24);
        // Enabled is always set, and extra adds the states under test, such as focus.
        option.state |= QStyle::State_Enabled | extra;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painterDelegate.paint(&painter, option, index);
        return image;
    }

    // Renders the viewport as it is on screen, selection included, for pixel checks.
    QImage grabViewport()
    {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.viewport()->render(&image);
        return image;
    }
};

// Press and release go straight to the viewport at the cell's centre.
// otherButtonsLeaveSelectionAndCurrent goes through the window instead.
void pressOn(QTreeView &view, const QModelIndex &index, Qt::MouseButton button)
{
    QTest::mousePress(view.viewport(), button, {}, view.visualRect(index).center());
    QTest::mouseRelease(view.viewport(), button, {}, view.visualRect(index).center());
}

}  // namespace

class TestPointsTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pressOnTestNameOpensAndClosesTogether();
    void otherButtonsLeaveSelectionAndCurrent();
    void testOfTreeIndexReadsTheTestRow();
    void hoverOnlyOnScoringCells();
    void weightBesideChannelRows();
    void selectedCellsFramedInDarkBlue();
    void noFocusRectangle();
    void signBrushes();
};

void TestPointsTree::initTestCase()
{
    // Fusion is the application style, so the pixels do not depend on the platform's style.
    // noFocusRectangle falls back to it once the view's own style is removed.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestPointsTree::pressOnTestNameOpensAndClosesTogether()
{
    Tree tree(ScoringTreeHost::Expert);
    QVERIFY(tree.show());
    const QModelIndex test = tree.index({0});
    const QModelIndex first = tree.index({0, 0}), second = tree.index({0, 1});

    // The first press on the test's name opens the test and both of its questions.
    pressOn(tree.view, test, Qt::LeftButton);
    QVERIFY(tree.view.isExpanded(test));
    QVERIFY(tree.view.isExpanded(first) && tree.view.isExpanded(second));

    // A second press keeps the test open but closes its questions.
    pressOn(tree.view, test, Qt::LeftButton);
    QVERIFY(tree.view.isExpanded(test));
    QVERIFY(!tree.view.isExpanded(first) && !tree.view.isExpanded(second));

    // One open question is enough to close them all.
    tree.view.expand(second);
    pressOn(tree.view, test, Qt::LeftButton);
    QVERIFY(tree.view.isExpanded(test));
    QVERIFY(!tree.view.isExpanded(first) && !tree.view.isExpanded(second));

    // A left press elsewhere is the normal one: it selects the cell.
    tree.view.expandAll();
    // Channel 1 of question 0, column 2: a scoring cell, reachable only after expandAll.
    const QModelIndex cell = tree.index({0, 0, 1}, 2);
    pressOn(tree.view, cell, Qt::LeftButton);
    QCOMPARE(tree.view.currentIndex(), cell);
    QVERIFY(tree.view.selectionModel()->isSelected(cell));
}

void TestPointsTree::otherButtonsLeaveSelectionAndCurrent()
{
    Tree tree(ScoringTreeHost::Navigator);
    // A right press should then emit customContextMenuRequested, which the spy counts.
    tree.view.setContextMenuPolicy(Qt::CustomContextMenu);
    QVERIFY(tree.show());
    tree.view.expandAll();
    // The first cell is channel 1 of model row 0 in column 1. The other is channel 2 of model row
    // 1 in column 2, which is pressed but must not become current.
    const QModelIndex selected = tree.index({0, 1}, 1);
    const QModelIndex other = tree.index({1, 2}, 2);
    pressOn(tree.view, selected, Qt::LeftButton);
    QCOMPARE(tree.view.currentIndex(), selected);

    QSignalSpy menu(&tree.view, &QWidget::customContextMenuRequested);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // Through the window, as the platform delivers it, so the context menu event follows a right press.
        const QPoint point = tree.view.viewport()->mapTo(&tree.view, tree.view.visualRect(other).center());
        QTest::mousePress(tree.view.windowHandle(), button, {}, point);
        QTest::mouseRelease(tree.view.windowHandle(), button, {}, point);
        QCOMPARE(tree.view.currentIndex(), selected);
        // After each button only the left-pressed cell is still selected.
        QCOMPARE(tree.view.selectionModel()->selectedIndexes(), QModelIndexList{selected});
    }
    // QTRY waits, since the menu request may come after the release. The count is 1 because only
    // the right press asks for a menu and the middle press does not.
    QTRY_COMPARE(menu.count(), 1);
}

void TestPointsTree::testOfTreeIndexReadsTheTestRow()
{
    Tree tree(ScoringTreeHost::Expert);
    // The first row carries test index 1: the row number would give the test without recording.
    QCOMPARE(tree.host.testOfTreeIndex(tree.index({0, 1, 2}, 3)), &tree.examination.tests[1]);
    QCOMPARE(tree.host.testOfTreeIndex(tree.index({0}, 2)), &tree.examination.tests[1]);
    // An invalid index gives no test.
    QCOMPARE(tree.host.testOfTreeIndex(QModelIndex()), nullptr);

    // Index 7 is past the three tests, so no test is returned.
    tree.model.item(0)->setData(7, QuestKey::Role);
    QCOMPARE(tree.host.testOfTreeIndex(tree.index({0, 0})), nullptr);
    // A row without a role value gives no test either. The value is put back before the
    // null-examination check, so that check is the only cause.
    tree.model.item(0)->setData(QVariant(), QuestKey::Role);
    QCOMPARE(tree.host.testOfTreeIndex(tree.index({0, 0})), nullptr);
    tree.model.item(0)->setData(1, QuestKey::Role);
    tree.host.examination = nullptr;
    QCOMPARE(tree.host.testOfTreeIndex(tree.index({0, 0})), nullptr);
}

void TestPointsTree::hoverOnlyOnScoringCells()
{
    // Test 1 has three presentations, test 2 two.
    Tree navigator(ScoringTreeHost::Navigator);
    // Model row 0 stands for tests[1] with three presentations: columns 1 to 3 keep hover and
    // column 4 does not. A channel row's name column 0 also keeps it.
    QVERIFY(navigator.delegate.keepsHover(navigator.index({0, 2}, 3)));
    QVERIFY(navigator.delegate.keepsHover(navigator.index({0, 0}, 0)));
    QVERIFY(!navigator.delegate.keepsHover(navigator.index({0, 2}, 4)));
    // Model row 1 stands for tests[2] with two presentations, so column 3 loses hover while column
    // 2 keeps it. Test rows never keep it.
    QVERIFY(!navigator.delegate.keepsHover(navigator.index({1, 0}, 3)));
    QVERIFY(navigator.delegate.keepsHover(navigator.index({1, 0}, 2)));
    QVERIFY(!navigator.delegate.keepsHover(navigator.index({0}, 0)));
    QVERIFY(!navigator.delegate.keepsHover(navigator.index({0}, 1)));

    Tree expert(ScoringTreeHost::Expert);
    // In Expert mode the test row's scoring column keeps hover, as does a channel within the
    // presentation count. A question row does not, in any column shown.
    QVERIFY(expert.delegate.keepsHover(expert.index({0}, 1)));
    QVERIFY(expert.delegate.keepsHover(expert.index({0, 1, 2}, 3)));
    QVERIFY(!expert.delegate.keepsHover(expert.index({0, 1, 2}, 4)));
    QVERIFY(!expert.delegate.keepsHover(expert.index({0, 1}, 2)));
    QVERIFY(!expert.delegate.keepsHover(expert.index({0, 1}, 0)));

    // A later change of mode is seen; without an examination hover is left alone.
    expert.host.mode = ScoringTreeHost::Navigator;
    // With the mode switched to Navigator, the same second-level row counts as a channel row and
    // hovers, and the test row no longer does.
    QVERIFY(expert.delegate.keepsHover(expert.index({0, 1}, 2)));
    QVERIFY(!expert.delegate.keepsHover(expert.index({0}, 1)));
    expert.host.examination = nullptr;
    // With no examination, keepsHover returns true even where it returned false just before.
    QVERIFY(expert.delegate.keepsHover(expert.index({0}, 1)));
}

void TestPointsTree::weightBesideChannelRows()
{
    // One decimal after "(x", then a closing bracket and two spaces. Zero still gets a text.
    QCOMPARE(_GridDelegate::weightText(1.5f), QStringLiteral("(x1.5)  "));
    QCOMPARE(_GridDelegate::weightText(0.0f), QStringLiteral("(x0.0)  "));

    Tree tree(ScoringTreeHost::Navigator);
    const QModelIndex channel = tree.index({0, 1});  // ПГ of test 1, weight 1.5
    const QImage drawn = tree.paintCell(channel, {}, tree.delegate);

    // The plain cell with the text written at its top right.
    QImage expected = tree.paintCell(channel, {}, QStyledItemDelegate());
    QStyleOptionViewItem option;
    option.initFrom(&tree.view);
    QPainter painter(&expected);
    painter.setPen(option.palette.color(QPalette::Text));
    painter.setFont(option.font);
    painter.drawText(QRect(0, 0, 160, 24), Qt::AlignRight | Qt::AlignTop, QStringLiteral("(x1.5)  "));
    painter.end();
    QCOMPARE(drawn, expected);

    // No weight on a test row or a scoring cell, nor without an examination.
    const QModelIndex testRow = tree.index({0});
    QCOMPARE(tree.paintCell(testRow, {}, tree.delegate), tree.paintCell(testRow, {}, QStyledItemDelegate()));
    const QModelIndex cell = tree.index({0, 1}, 1);
    QCOMPARE(tree.paintCell(cell, {}, tree.delegate), tree.paintCell(cell, {}, QStyledItemDelegate()));
    tree.host.examination = nullptr;
    QCOMPARE(tree.paintCell(channel, {}, tree.delegate), tree.paintCell(channel, {}, QStyledItemDelegate()));
}

void TestPointsTree::selectedCellsFramedInDarkBlue()
{
    Tree tree(ScoringTreeHost::Navigator);
    QVERIFY(tree.show());
    tree.view.expandAll();
    // Both cells are in column 2 under model row 0. Only the first is selected, and it is not made
    // current.
    const QModelIndex selected = tree.index({0, 0}, 2), other = tree.index({0, 2}, 2);
    tree.view.selectionModel()->select(selected, QItemSelectionModel::Select);
    const QImage image = tree.grabViewport();
    const QColor blue(Qt::darkBlue);

    const QRect rect = tree.view.visualRect(selected);
    // The frame is inset one pixel from the visual rect. Its corners must be dark blue, while the
    // rect's own corners and centre must not, so the outline is one pixel inside the cell edge.
    const QRect frame(QPoint(rect.left() + 1, rect.top() + 1), QPoint(rect.right() - 1, rect.bottom() - 1));
    for (const QPoint &corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        QCOMPARE(image.pixelColor(corner), blue);
    QVERIFY(image.pixelColor(rect.topLeft()) != blue);
    QVERIFY(image.pixelColor(rect.bottomRight()) != blue);
    QVERIFY(image.pixelColor(rect.center()) != blue);

    const QRect unselected = tree.view.visualRect(other);
    // The same inset pixel of an unselected cell stays free of blue.
    QVERIFY(image.pixelColor(unselected.topLeft() + QPoint(1, 1)) != blue);
}

void TestPointsTree::noFocusRectangle()
{
    Tree tree(ScoringTreeHost::Navigator);
    const QModelIndex cell = tree.index({0, 1}, 2);
    // The focus states for which a style would draw a focus rectangle.
    const QStyle::State focus = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // With the fixture's Style_tweaks on the view, focus changes nothing in the painted cell.
    QCOMPARE(tree.paintCell(cell, focus, tree.delegate), tree.paintCell(cell, {}, tree.delegate));

    // The application style does draw one, so the comparison above can fail.
    tree.view.setStyle(nullptr);
    QVERIFY(tree.paintCell(cell, focus, tree.delegate) != tree.paintCell(cell, {}, tree.delegate));
}

void TestPointsTree::signBrushes()
{
    // Negative values give red, zero gives black and positive values give green, all as solid
    // brushes.
    QCOMPARE(signBrush(-0.5).color(), QColor(198, 0, 0));
    QCOMPARE(signBrush(0).color(), QColor(0, 0, 0));
    QCOMPARE(signBrush(3).color(), QColor(0, 198, 0));
    QCOMPARE(signBrush(-3).style(), Qt::SolidPattern);
    // Addresses are compared: two different positive values get the same brush object, not just
    // equal brushes.
    QCOMPARE(&signBrush(2), &signBrush(0.1));
}

VUG_TEST_MAIN(TestPointsTree, QApplication)
#include "tst_pointstree.moc"
