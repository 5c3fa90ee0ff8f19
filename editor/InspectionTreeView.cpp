/*
 * Shows an inspection's tests as a tree and lets them be edited by keyboard and by drag and drop.
 * Each test is a bold top-level row; its questions are child cells placed in the column of their
 * presentation group. fillModel builds or refills a QStandardItemModel from the Inspection,
 * keeping the current position and, where the column count holds, the column widths. Key shifts
 * and drops change a test, save it through saveTest and refill the tree. m_dragSource remembers
 * the dragged cell from dragData until the drop, and m_marker holds the drop mark that paintEvent
 * draws; resetDragState clears both after each drag and each drop.
 */
#include "InspectionTreeView.h"

#include "MimeFormats.h"
#include "QuestionDrop.h"
#include "SubjectGrowth.h"
#include "_InspectionTreeView_StyledItemDelegate.h"
#include "data/Diagnostics.h"
#include "data/QuestTypeColor.h"
#include "data/SharedHelpers.h"

#include <QDrag>
#include <QTimer>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>

namespace {

// On a test row this holds the test's index in inspection->tests, which testForIndex reads back;
// on a question cell it holds the theme index passed to test.theme().
constexpr int kIndexRole = Qt::UserRole + 1;
// Only the first ten columns get a Roman-numeral header item here; any further columns are left
// without one.
constexpr int kNamedHeaders = 10;

// Background of a recorded test's own row and of the filler cells beside it; the static brush is
// built on first use and shared after that.
const QBrush &recordedTestBrush()
{
    static const QBrush brush(QColor(200, 200, 200));
    return brush;
}

// Lighter background for question cells whose group lies within the recorded presentations.
const QBrush &recordedCellBrush()
{
    static const QBrush brush(QColor(240, 240, 240));
    return brush;
}

// Text colour for null questions, used in place of their type colour.
const QBrush &nullQuestionBrush()
{
    static const QBrush brush(QColor(127, 127, 127));
    return brush;
}

// An item of the model at (row, column) under parent, made when missing.
QStandardItem *itemAt(QStandardItemModel *model, QStandardItem *parent, int row, int column)
{
    // A child of parent, or a top-level item when parent is null; an existing item is reused, so a
    // refill with keep overwrites items in place.
    QStandardItem *item = parent ? parent->child(row, column) : model->item(row, column);
    if (item)
        return item;
    // A new item is handed to the model or parent, which then owns it.
    item = new QStandardItem;
    if (parent)
        parent->setChild(row, column, item);
    else
        model->setItem(row, column, item);
    return item;
}

void setEditable(QStandardItem *item, bool editable, bool dropTarget)
{
    // Every item is selectable, enabled and draggable; only editable items take edits, and only
    // editable drop targets take drops.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    if (editable && dropTarget)
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
}

// The picture a cursor shows while a drag copies or moves.
QPixmap dragCursor(int height, const QColor &fill, const QString &text)
{
    // The height is at least 1 so that a zero height still yields a usable pixmap.
    QPixmap picture(120, qMax(height, 1));
    picture.fill(fill);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // Shrunk by one pixel so the border falls inside the picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

}  // namespace

InspectionTreeView::InspectionTreeView(int mode)
    : m_mode(mode)
{
}

void InspectionTreeView::fillModel(Inspection *inspection, bool keep, Inspection::_Test *test)
{
    // The current index as (row, column) per level from the top down; a question at row 2, column
    // 1 under test 3 gives [(3,0),(2,1)], which restorePosition walks after the refill.
    QVector<QPair<int, int>> chain;
    for (QModelIndex index = currentIndex(); index.isValid(); index = index.parent())
        chain.prepend({index.row(), index.column()});
    m_inspection = inspection;

    // Without keep, or before any model exists, a new model is filled; the old one is deleted only
    // once the view has switched to the new one.
    const bool fresh = !keep || !m_model;
    QStandardItemModel *previous = fresh ? m_model : nullptr;
    if (fresh)
        m_model = new QStandardItemModel(this);
    // Widths are read before the refill so they can be restored when the column count stays the
    // same.
    const int oldColumns = m_model->columnCount();
    QVector<int> widths;
    for (int column = 0; column < oldColumns; ++column)
        widths.append(columnWidth(column));

    const int testCount = inspection ? inspection->tests.size() : 0;
    m_model->setRowCount(testCount);
    // At least one column even with no tests; otherwise the widest lastGroup of any test sets the
    // count.
    int columns = 1;
    for (int i = 0; i < testCount; ++i) {
        Inspection::_Test &each = inspection->tests[i];
        columns = qMax(columns, each.lastGroup());
        // Only the test passed in has its question rows removed and rebuilt; the others are
        // overwritten in place.
        fillTest(i, each, &each == test);
    }
    m_model->setColumnCount(columns);
    for (int column = 0; column < qMin(columns, kNamedHeaders); ++column)
        m_model->setHorizontalHeaderItem(column, new QStandardItem(romanNumeral(column + 1)));

    // The model is installed only after it is filled, so the view first sees it complete.
    if (fresh)
        installModel(previous);
    // Told again on each fill, since with keep the delegate stays and may still hold an older
    // inspection.
    m_delegate->setInspection(inspection);
    // Spanned first, so the rows are measured at the row's width as the columns are set.
    for (int i = 0; i < testCount; ++i)
        setFirstColumnSpanned(i, QModelIndex(), true);
    // Widths are recomputed for a new model or a changed column count; otherwise the saved ones
    // are put back.
    setColumnWidths(fresh || columns != oldColumns, widths);
    restorePosition(chain);
    emit modelFilled();
}

// The new model and a new delegate replace the old ones, which are deleted.
void InspectionTreeView::installModel(QStandardItemModel *previous)
{
    // Taken before setModel, which gives the view a new selection model and leaves the old one to
    // be deleted here.
    QItemSelectionModel *previousSelection = selectionModel();
    _InspectionTreeView_StyledItemDelegate *previousDelegate = m_delegate;
    m_delegate = new _InspectionTreeView_StyledItemDelegate(m_inspection, this);
    setItemDelegate(m_delegate);
    setModel(m_model);
    // Deleted only after the view holds the new model and delegate, so it never points at freed
    // objects.
    delete previousSelection;
    delete previousDelegate;
    delete previous;
    setUpView();
}

void InspectionTreeView::setUpView()
{
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDefaultDropAction(Qt::CopyAction);
    setIndentation(30);
    setAlternatingRowColors(true);
}

void InspectionTreeView::fillTest(int index, Inspection::_Test &test, bool rebuild)
{
    QStandardItem *item = itemAt(m_model, nullptr, index, 0);
    item->setText(test.headerText());
    QFont font = item->font();
    font.setWeight(QFont::Bold);
    item->setFont(font);
    // Lets testForIndex find this test from the row or any of its cells.
    item->setData(index, kIndexRole);
    // An empty comment clears the tooltip, which makes viewportEvent hide it.
    item->setData(test.Comments.isEmpty() ? QVariant() : test.Comments, Qt::ToolTipRole);
    item->setData(test.recorded ? recordedTestBrush() : QVariant(), Qt::BackgroundRole);
    // A recorded test's row takes no edits; test rows are never drop targets.
    setEditable(item, !test.recorded, false);
    // Without this, questions removed from the test would linger as stale child rows.
    if (rebuild)
        item->removeRows(0, item->rowCount());

    // Groups numbered up to this count are shaded as recorded; zero for a test not recorded.
    const int recordedCount = test.recorded ? test.presentationCount() : 0;
    int position = 0;
    for (const Inspection::_Order &entry : test.orders) {
        // An entry with a negative theme or group adds no cell; it sends the entries after it back
        // to row 0.
        if (entry.Theme < 0 || entry.Group < 0) {
            position = 0;
            continue;
        }
        // Group 1 lands in column 0; each entry takes the next row.
        QStandardItem *cell = itemAt(m_model, item, position++, entry.Group - 1);
        const Inspection::_Theme &question = test.theme(entry.Theme);
        // Theme indices at or past QuestionKind::Null are null questions and are drawn grey.
        const bool isNull = entry.Theme >= QuestionKind::Null;
        cell->setText(question.Theme);
        cell->setData(question.Theme, Qt::ToolTipRole);
        cell->setData(entry.Theme, kIndexRole);
        cell->setForeground(isNull ? nullQuestionBrush() : QBrush(questTypeColor(question.Type)));
        cell->setData(entry.Group <= recordedCount ? recordedCellBrush() : QVariant(), Qt::BackgroundRole);
        setEditable(cell, !test.recorded, true);
    }
    // Shades the test's own row beside its recorded columns: with three recorded presentations,
    // columns 1 and 2 get filler cells that take no edits.
    for (int column = 1; column < recordedCount; ++column) {
        QStandardItem *filler = itemAt(m_model, nullptr, index, column);
        filler->setBackground(recordedTestBrush());
        setEditable(filler, false, false);
    }
}

void InspectionTreeView::setColumnWidths(bool fresh, const QVector<int> &widths)
{
    const int columns = m_model->columnCount();
    // Restores saved widths, skipping any column that had none.
    if (!fresh) {
        for (int column = 0; column < columns && column < widths.size(); ++column)
            setColumnWidth(column, widths[column]);
        return;
    }
    // The view width less 60 is split evenly and column 0 gets 40 more: at width 660 with three
    // columns, 200 each and 240 for the first. fillModel always sets at least one column, so the
    // division is never by zero.
    const int width = (this->width() - 60) / columns;
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, std::max(column == 0 ? width + 40 : width, leastWidth(column)));
}

// A presentation's column holds its questions' captions and longest words: the
// texts wrap within it and the tree scrolls sideways.
int InspectionTreeView::leastWidth(int column) const
{
    // Takes the largest width the delegate asks for among every test's question cells in this
    // column.
    const QStyleOptionViewItem option = viewOptions();
    int least = 0;
    for (int test = 0; test < m_model->rowCount(); ++test) {
        const QModelIndex parent = m_model->index(test, 0);
        for (int row = 0; row < m_model->rowCount(parent); ++row)
            least = std::max(least, m_delegate->leastWidth(option, m_model->index(row, column, parent)));
    }
    return least;
}

// The current position again, level by level, each row and column held within what is there now.
void InspectionTreeView::restorePosition(const QVector<QPair<int, int>> &chain)
{
    QModelIndex index;
    for (const auto &level : chain) {
        const int rows = m_model->rowCount(index);
        // Each level is clamped to what exists now; an empty level gives row -1, an invalid index,
        // and the walk stops there.
        const int row = qMin(level.first, rows - 1);
        const int column = qMin(level.second, m_model->columnCount(index) - 1);
        qCDebug(vugEditor) << "InspectionTreeView: row" << row << "column" << column << "rows" << rows;
        const QModelIndex next = m_model->index(row, column, index);
        if (!next.isValid())
            break;
        index = next;
    }
    // With an empty chain nothing is made current.
    if (index.isValid())
        setCurrentIndex(index);
}

void InspectionTreeView::setShowExtraInfo(bool show)
{
    if (m_delegate)
        m_delegate->setShowExtraInfo(show);
    viewport()->update();
}

// Called after every drag and drop so a later drag starts with no source cell and no marker.
void InspectionTreeView::resetDragState()
{
    clearMarker();
    m_dragSource = DragSource();
}

void InspectionTreeView::clearMarker()
{
    m_marker = QRect();
    m_markerAbove = false;
    m_markerBelow = false;
}

Inspection::_Test *InspectionTreeView::testForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || !m_inspection)
        return nullptr;
    // A question cell resolves through its parent test row.
    const QModelIndex testIndex = index.parent().isValid() ? index.parent() : index;
    return m_inspection->test(testIndex.data(kIndexRole).toInt());
}

bool InspectionTreeView::canShift(int direction) const
{
    const QModelIndex current = currentIndex();
    const Inspection::_Test *test = testForIndex(current);
    if (!current.parent().isValid() || !test || test->recorded)
        return false;
    // The first themisNULL.size() rows form one block and the rest another; a shift never crosses
    // between them. With two null rows, row 1 cannot move down and row 2 cannot move up.
    const int nullCount = test->themisNULL.size();
    const int row = current.row();
    const bool inBlock = row < nullCount ? (direction < 0 ? row >= 1 : row < nullCount - 1)
                                         : (direction < 0 ? row > nullCount : row < model()->rowCount(current.parent()) - 1);
    // Neither the current cell nor the one it would swap with may be locked.
    return inBlock && !isLocked(current) && !isLocked(current.sibling(row + direction, current.column()));
}

bool InspectionTreeView::isLocked(const QModelIndex &index)
{
    // An invalid index never counts as locked.
    return index.isValid() && !(index.flags() & Qt::ItemIsEnabled);
}

void InspectionTreeView::swapQuests(const QModelIndex &src, const QModelIndex &dest)
{
    Inspection::_Test *test = testForIndex(src);
    if (!test || !src.parent().isValid())
        return;
    // The group number is the column plus one; the two cells are swapped by their theme indices.
    test->swapOrderThemes(src.column() + 1, src.data(kIndexRole).toInt(), dest.data(kIndexRole).toInt());
    saveAndRefill(test);
}

void InspectionTreeView::saveAndRefill(Inspection::_Test *test)
{
    // The test is saved before the refill, which rebuilds only this test's rows.
    saveTest(test);
    fillModel(m_inspection, true, test);
}

void InspectionTreeView::saveTest(Inspection::_Test *test)
{
    const StoreResult result = m_inspection->saveTestStruct(test, true);
    if (result == StoreResult::Ok)
        return;
    // On failure the test is named by id rather than by pointer, since the tests vector may change
    // before a retry; the retry reports NotWritten when the test is gone.
    Inspection *inspection = m_inspection;
    const QUuid id = test->id;
    // Deferred to the event loop so the refusal is raised after the current key or drop handling
    // and the refill are done; the path kept lets the receiver tell whether the same subject is
    // still open.
    QTimer::singleShot(0, this, [this, result, inspection, id, path = inspection->path] {
        emit saveRefused(result, path, [inspection, id] {
            Inspection::_Test *again = inspection->testWithId(id);
            return again ? inspection->saveTestStruct(again, true) : StoreResult(StoreResult::NotWritten);
        });
    });
}

QModelIndex InspectionTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const bool up = cursorAction == MoveUp;
    if (up || cursorAction == MoveDown) {
        const int step = up ? -1 : 1;
        // Ctrl+Up or Ctrl+Down swaps the question with its neighbour; an invalid index keeps the
        // cursor where it is when the swap is not allowed.
        if (modifiers == Qt::ControlModifier) {
            if (!canShift(step))
                return QModelIndex();
            swapQuests(current, current.sibling(current.row() + step, current.column()));
        }
        // In mode 1, up and down step to the sibling in the same column instead of QTreeView's own
        // move.
        if (m_mode == 1) {
            const QModelIndex now = currentIndex();
            return now.sibling(now.row() + step, now.column());
        }
        return QTreeView::moveCursor(cursorAction, modifiers);
    }
    // Left moves one column within the row until column 0, where QTreeView's own move applies.
    if (cursorAction == MoveLeft && current.column() != 0)
        return current.sibling(current.row(), current.column() - 1);
    return QTreeView::moveCursor(cursorAction, modifiers);
}

bool InspectionTreeView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect rect = visualRect(index);
    const bool empty = index.data(Qt::ToolTipRole).toString().isEmpty();
    // A test's comments show only over the comment picture at the row's right end.
    const bool offPicture = !index.parent().isValid() && help->pos().x() <= rect.right() - rect.height();
    if (empty || offPicture) {
        QToolTip::hideText();
        event->accept();
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void InspectionTreeView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (!m_marker.isValid())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // A line on the top or bottom edge marks an insertion above or below; a full rectangle marks
    // an overwrite.
    if (m_markerAbove)
        painter.drawLine(m_marker.topLeft(), m_marker.topRight());
    else if (m_markerBelow)
        painter.drawLine(m_marker.bottomLeft(), m_marker.bottomRight());
    else
        painter.drawRect(m_marker);
}

bool InspectionTreeView::isOwnDrag(const QDropEvent *event) const
{
    return event->source() == this;
}

bool InspectionTreeView::hasAcceptedFormat(const QMimeData *mime) const
{
    return mime->hasFormat(MimeFormats::plainTextFormat) || mime->hasFormat(MimeFormats::methodicDragFormat)
           || mime->hasFormat(MimeFormats::questionDragFormat);
}

bool InspectionTreeView::isRecordedTestItem(const QModelIndex &index) const
{
    const Inspection::_Test *test = testForIndex(index);
    return test && test->recorded;
}

void InspectionTreeView::startDrag(Qt::DropActions supportedActions)
{
    // Only copy and move are offered, with copy as the default.
    Q_UNUSED(supportedActions);
    QDrag *drag = prepareDrag();
    if (!drag)
        return;
    // exec blocks until the drag ends, after which the drag state is cleared whatever the outcome.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    drag->deleteLater();
    resetDragState();
}

QDrag *InspectionTreeView::prepareDrag()
{
    const QModelIndex index = currentIndex();
    QMimeData *mime = index.isValid() ? dragData(index) : nullptr;
    if (!mime)
        return nullptr;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture = dragPicture(index);
    drag->setPixmap(picture);
    // The hotspot is the picture's centre.
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    drag->setDragCursor(dragCursor(picture.height(), Qt::white, tr(" + копирование ")), Qt::CopyAction);
    drag->setDragCursor(dragCursor(picture.height(), Qt::cyan, tr(" -> перемещение ")), Qt::MoveAction);
    return drag;
}

QMimeData *InspectionTreeView::dragData(const QModelIndex &index)
{
    Inspection::_Test *test = testForIndex(index);
    if (!test)
        return nullptr;
    // A test row drags the whole test; the source cell is not recorded for it.
    if (!index.parent().isValid())
        return MimeFormats::treeTestDrag(*test);
    // Remembered before the entry lookup; dropQuestion uses it to find the moved cell and
    // questionDecision to tell a move within one column.
    m_dragSource = {index.column(), index.row(), index.parent().row()};
    const Inspection::_Order *entry = test->orderTheme(index.column() + 1, index.row());
    if (!entry)
        return nullptr;
    const Inspection::_Theme &question = test->theme(entry->Theme);
    // The subtype is carried when it is non-negative, else the type.
    const int kind = question.SubType >= 0 ? question.SubType : question.Type;
    return MimeFormats::treeQuestionDrag(kind, question.Theme);
}

QPixmap InspectionTreeView::dragPicture(const QModelIndex &index) const
{
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualRect(index);
    // A transparent picture sized by the delegate, showing the cell's text in its own foreground
    // colour.
    QPixmap picture(itemDelegate()->sizeHint(option, index));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
    painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    return picture;
}

void InspectionTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!hasAcceptedFormat(event->mimeData())) {
        event->ignore();
        return;
    }
    // A drag from this view proposes a move, one from elsewhere a copy.
    event->setDropAction(isOwnDrag(event) ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    viewport()->update();
}

void InspectionTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeView::dragMoveEvent(event);
    const QMimeData *mime = event->mimeData();
    // Refused and unmarked first; each branch below accepts on its own terms.
    event->ignore();
    clearMarker();
    viewport()->update();
    if (!hasAcceptedFormat(mime))
        return;
    const QModelIndex index = indexAt(event->pos());
    if (isRecordedTestItem(index) || isLocked(index))
        return;
    const QRect rect = visualRect(index);
    if (mime->hasFormat(MimeFormats::methodicDragFormat)) {
        // A test may be dropped only on empty space below the rows, and not while only moves are
        // taken.
        if (!index.isValid() && !takesOnlyMoves())
            event->acceptProposedAction();
        return;
    }
    // Test rows take no question or text drops.
    if (!index.parent().isValid())
        return;
    if (!mime->hasFormat(MimeFormats::questionDragFormat)) {
        if (takesOnlyMoves())
            return;
        // Plain text is marked over the whole cell and always copies.
        m_marker = rect;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    MimeFormats::Question question;
    if (!MimeFormats::decodeQuestion(mime->data(MimeFormats::questionDragFormat), question))
        return;
    const QuestionDrop::Decision decision = questionDecision(event, index, question);
    if (!decision.accepted || (takesOnlyMoves() && !decision.move))
        return;
    m_marker = rect;
    m_markerAbove = decision.edge == QuestionDrop::Above;
    m_markerBelow = decision.edge == QuestionDrop::Below;
    event->setDropAction(decision.move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

QuestionDrop::Decision InspectionTreeView::questionDecision(const QDropEvent *event, const QModelIndex &target,
                                                            const MimeFormats::Question &question) const
{
    // The drag counts as one within a column when its source test row and column match the
    // target's.
    const bool sameColumn = m_dragSource.testRow == target.parent().row() && m_dragSource.column == target.column();
    const Inspection::_Theme &theme = testForIndex(target)->theme(target.data(kIndexRole).toInt());
    const QRect rect = visualRect(target);
    return QuestionDrop::decide(question.kind, theme.Type, isOwnDrag(event), sameColumn, event->pos().y(),
                                rect.top(), rect.bottom());
}

void InspectionTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeView::dragLeaveEvent(event);
    clearMarker();
    viewport()->update();
}

void InspectionTreeView::dropEvent(QDropEvent *event)
{
    QTreeView::dropEvent(event);
    const QMimeData *mime = event->mimeData();
    const QModelIndex index = indexAt(event->pos());
    // Locked targets refuse every drop; while only moves are taken, anything but a question drag
    // is refused.
    const bool refused = isLocked(index) || (takesOnlyMoves() && !mime->hasFormat(MimeFormats::questionDragFormat));
    if (m_inspection && !refused) {
        // Formats are tried in this order, so a payload carrying several is handled as the first
        // it has.
        if (mime->hasFormat(MimeFormats::methodicDragFormat))
            dropTest(mime->data(MimeFormats::methodicDragFormat), index);
        else if (mime->hasFormat(MimeFormats::questionDragFormat))
            dropQuestion(event, index);
        else if (mime->hasFormat(MimeFormats::plainTextFormat))
            dropPlainText(mime->data(MimeFormats::plainTextFormat), index);
    }
    resetDragState();
    viewport()->update();
}

void InspectionTreeView::dropTest(const QByteArray &payload, const QModelIndex &target)
{
    Inspection::_Test test;
    // A test is added only on empty space and only when SubjectGrowth allows it.
    if (target.isValid() || !MimeFormats::acceptTest(payload, test, this)
        || !SubjectGrowth::allows(this, *m_inspection, test, tr("тест не добавлен")))
        return;
    m_inspection->appendTest(test);
    // appendTest adds the test at the end of the list.
    Inspection::_Test *added = &m_inspection->tests.last();
    saveTest(added);
    fillModel(m_inspection, true, nullptr);
    // Growing the test list may have moved every test: the editor announces them again.
    emit changeTest(added);
}

void InspectionTreeView::dropQuestion(QDropEvent *event, const QModelIndex &target)
{
    MimeFormats::Question question;
    Inspection::_Test *test = testForIndex(target);
    if (!target.parent().isValid() || !test || test->recorded
        || !MimeFormats::decodeQuestion(event->mimeData()->data(MimeFormats::questionDragFormat), question))
        return;
    const QuestionDrop::Decision decision = questionDecision(event, target, question);
    // The source is looked up within the target's test, by the row and column kept from dragData.
    const QModelIndex source = target.sibling(m_dragSource.row, m_dragSource.column);
    // While only moves are taken, a copy or a move from a locked source is refused.
    if (!decision.accepted || (takesOnlyMoves() && (!decision.move || isLocked(source))))
        return;
    const bool fromTree = isOwnDrag(event);
    // The change to apply to the test: a middle drop overwrites the target, a move takes the
    // source row to the chosen edge, anything else inserts at that edge.
    const auto land = [&](Inspection::_Test &changed) {
        QuestionDrop drop(changed, target.column() + 1, target.row(), target.data(kIndexRole).toInt());
        if (decision.edge == QuestionDrop::Middle)
            drop.overwrite(question, fromTree);
        else if (decision.move)
            drop.move(m_dragSource.row, decision.edge);
        else
            drop.insert(question, decision.edge);
    };
    if (!SubjectGrowth::grow(this, *m_inspection, *test, land, tr("вопрос не добавлен")))
        return;
    // Sets the action that the drag's exec call reports back to its source.
    event->setDropAction(decision.move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    saveAndRefill(test);
}

void InspectionTreeView::dropPlainText(const QByteArray &payload, const QModelIndex &target)
{
    Inspection::_Test *test = testForIndex(target);
    if (!target.parent().isValid() || !test || test->recorded)
        return;
    const int theme = target.data(kIndexRole).toInt();
    const QString text = MimeFormats::decodePlainText(payload).text;
    // Questions below QuestionKind::Null take the text cut down by singleLine; null ones take it
    // as is.
    test->theme(theme).Theme = theme < QuestionKind::Null ? QuestionDrop::singleLine(text) : text;
    saveAndRefill(test);
}
