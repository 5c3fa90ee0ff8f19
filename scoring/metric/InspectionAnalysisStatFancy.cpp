/*
 * A statistics window over one inspection: a calculation fills a tree table, the user shows or
 * hides its five value columns from a context menu, and an export writes the table to Excel. The
 * shown columns are kept as a bit mask. The mask is read from the settings when the window is made
 * and written back when the window is destroyed. onChangedPersone sets the inspection and clears
 * the table. action_Calc scores the inspection, fills the table and records a digest of its
 * inputs. That digest is checked again whenever the window shows and before each export, so a note
 * appears once the scores have changed since the calculation.
 */
#include "InspectionAnalysisStatFancy.h"

#include "StatResultTable.h"
#include "TwoLineHeaderView.h"
#include "_BackWidget_InspectionAnalysisStatFancy.h"

#include "app/services/TreeViewExport.h"
#include "data/ActivePopupMenu.h"
#include "data/ReadRefusal.h"
#include "data/SettingsStore.h"
#include "data/ViewModel.h"
#include "data/ValueColumns.h"
#include "fancy/FontScale.h"
#include "fancy/WrappedNamesDelegate.h"
#include "resources/VugResources.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>


namespace {

const char kSettingsGroup[] = "InspectionAnalysisStatFancy";
const char kMaskKey[] = "ulColumnsMask";
// Five low bits set, one for each value column toggle in the menu; this is the default until the
// settings hold a mask.
constexpr int kAllColumns = 31;
constexpr int kNameColumnWidth = 600;

// A value column's bit in the mask, counting from column 1: column 3 gives 1 << 2 = 4.
int columnBit(int column)
{
    return 1 << (column - 1);
}

}  // namespace

InspectionAnalysisStatFancy::InspectionAnalysisStatFancy(QWidget *parent)
    : Fancy::FancyMainWindow(parent), m_tree(nullptr), ulColumnsMask(kAllColumns)
{
    setObjectName(QStringLiteral("InspectionAnalysisStatFancy"));
    auto settings = SettingsStore::open();
    settings->beginGroup(QLatin1String(kSettingsGroup));
    // A stored mask replaces the default of all columns shown.
    ulColumnsMask = SettingsStore::read(*settings, QLatin1String(kMaskKey), kAllColumns);
    settings.reset();

    createToolBar();
    // Made and at once replaced by the table (the framework frees it): kept with
    // its resize signal, which is part of the window's interface.
    auto *back = new _BackWidget_InspectionAnalysisStatFancy;
    connect(back, &_BackWidget_InspectionAnalysisStatFancy::notifyResize, this,
            &InspectionAnalysisStatFancy::onResizeContent);
    setCentralWidget(back);
    // The tree must exist before tableWithNote runs, because tableWithNote lays it out under the
    // note.
    m_tree = new QTreeView;
    // A larger font: the value columns' headers take two lines, leaving the names
    // room, and a name longer than that room goes on over more lines.
    if (Fancy::FontScale::factor() > 1.0) {
        m_tree->setHeader(new TwoLineHeaderView(m_tree));
        m_tree->setItemDelegateForColumn(StatResultTable::NamesColumn,
                                         new Fancy::WrappedNamesDelegate(m_tree, StatResultTable::NamesColumn));
    }
    // Replaces the placeholder with the page holding the note above the tree.
    setCentralWidget(tableWithNote());
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &InspectionAnalysisStatFancy::onLocalMenu);
}

InspectionAnalysisStatFancy::~InspectionAnalysisStatFancy()
{
    // The mask goes under the same group and key the constructor reads, so the next window opens
    // with the same columns shown.
    auto settings = SettingsStore::open();
    settings->beginGroup(QLatin1String(kSettingsGroup));
    settings->setValue(QLatin1String(kMaskKey), uint(ulColumnsMask));
    settings->endGroup();
    settings->sync();
}

void InspectionAnalysisStatFancy::createToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("StatToolBar"));
    QAction *calc = bar->addAction(VugImages::icon(QStringLiteral("Apps-Calc-icon.png")), tr("Выполнить расчет"));
    connect(calc, &QAction::triggered, this, &InspectionAnalysisStatFancy::action_Calc);
    QAction *excel = bar->addAction(VugImages::icon(QStringLiteral("Microsoft-Excel-icon.png")),
                                    tr("Выполнить экспорт в MSExcel"));
    connect(excel, &QAction::triggered, this, &InspectionAnalysisStatFancy::action_ExportExcel);
    addToolBar(bar);
}

QWidget *InspectionAnalysisStatFancy::tableWithNote()
{
    m_outOfDateNote = new QLabel(tr("Оценки изменились после расчета: выполните расчет заново"));
    m_outOfDateNote->setStyleSheet(QStringLiteral("color: #963c3c; padding: 4px;"));
    // Hidden until updateOutOfDateNote finds the table out of date.
    m_outOfDateNote->hide();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_outOfDateNote);
    layout->addWidget(m_tree);
    return page;
}

bool InspectionAnalysisStatFancy::isOutOfDate() const
{
    // False before any calculation (no model) or without an inspection; otherwise true when the
    // inputs' digest differs from the one taken at the last completed calculation.
    return m_inspection && m_tree->model() && StatResultTable::inputsDigest(*m_inspection) != m_computedFrom;
}

void InspectionAnalysisStatFancy::updateOutOfDateNote()
{
    m_outOfDateNote->setVisible(isOutOfDate());
}

// Scores change in the other windows while this one is hidden.
void InspectionAnalysisStatFancy::showEvent(QShowEvent *event)
{
    Fancy::FancyMainWindow::showEvent(event);
    updateOutOfDateNote();
}

void InspectionAnalysisStatFancy::setTreeModel(QStandardItemModel *model)
{
    // The tree becomes the model's parent, so the model lives as long as the tree; null clears the
    // table.
    if (model)
        model->setParent(m_tree);
    replaceViewModel(m_tree, model);
}

void InspectionAnalysisStatFancy::onChangedPersone(QString path, Inspection *pInspection)
{
    Q_UNUSED(path);
    // Drops the previous inspection's figures; that also hides the note, since isOutOfDate needs a
    // model.
    setTreeModel(nullptr);
    m_inspection = pInspection;
    updateOutOfDateNote();
}

// Kept as a slot of the window's interface; the table lays itself out.
void InspectionAnalysisStatFancy::onResizeContent(QResizeEvent *pEvt)
{
    Q_UNUSED(pEvt);
}

void InspectionAnalysisStatFancy::action_Calc()
{
    if (!m_inspection)
        return;
    StatResultTable table(*m_inspection);
    // A calculation over part of the recordings would pass for one over all.
    while (!table.score()) {
        // The names of the unread recordings, joined by commas, followed by the note that no
        // calculation was done.
        const QString unread = table.unread().join(QStringLiteral(", ")) + tr("; расчет не выполнен");
        // When tell returns true the loop scores again; when it returns false the table is left
        // empty rather than holding partial figures.
        if (!ReadRefusal::tell(this, table.unreadResult(), m_inspection->path, unread)) {
            setTreeModel(nullptr);
            updateOutOfDateNote();
            return;
        }
    }
    // Totals are added only after every recording was scored.
    table.sum();
    setTreeModel(table.model());
    // Expands each top-level row so its values show without a click.
    for (int row = 0; row < m_tree->model()->rowCount(); ++row)
        m_tree->expand(m_tree->model()->index(row, 0));
    // Hides each value column whose mask bit is clear; a fresh model would otherwise show all of
    // them.
    for (int column = StatResultTable::StatisticalColumn; column <= StatResultTable::MetricColumn; ++column)
        m_tree->setColumnHidden(column, !(ulColumnsMask & columnBit(column)));
    // Each column as wide as its header and values, as a toggle leaves it.
    resizeColumns();
    // Runs after resizeColumns, since the names column's width depends on the value columns'
    // widths.
    fitNamesColumn();
    // Taken after the model is set, so isOutOfDate now reports false and the note hides.
    m_computedFrom = StatResultTable::inputsDigest(*m_inspection);
    updateOutOfDateNote();
}

bool InspectionAnalysisStatFancy::exportedFiguresAreCurrent()
{
    // Refreshes the note first, so what is on screen agrees with the question below.
    updateOutOfDateNote();
    if (!isOutOfDate())
        return true;
    // Yes recalculates and then exports, No exports the table as it stands, and Cancel exports
    // nothing; Yes is the default.
    const auto answer = QMessageBox::question(
        this, tr("Воркел"),
        tr("Оценки изменились после расчета: таблица показывает прежние результаты.\n"
           "Выполнить расчет заново перед экспортом?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        action_Calc();
    return true;
}

void InspectionAnalysisStatFancy::action_ExportExcel()
{
    if (exportedFiguresAreCurrent())
        exportTreeViewToExcel(m_tree);
}

// --- columns ---

void InspectionAnalysisStatFancy::onLocalMenu(const QPoint &point)
{
    // The menu has no parent; the scoped pointer deletes it once exec returns, and the marker
    // lives for the whole exec.
    QScopedPointer<QMenu> menu(buildColumnMenu());
    ActivePopupMenu marker(menu.data());
    // exec blocks until an entry is chosen or the menu closes; the point arrives in viewport
    // coordinates.
    menu->exec(m_tree->viewport()->mapToGlobal(point));
}

QMenu *InspectionAnalysisStatFancy::buildColumnMenu()
{
    // Pairs each menu text with the slot that toggles its column; entry k reads mask bit
    // columnBit(k + 1).
    struct Toggle {
        const char *text;
        void (InspectionAnalysisStatFancy::*slot)();
    };
    static const Toggle toggles[] = {
        {QT_TR_NOOP("Включить колонку мат. обработки"), &InspectionAnalysisStatFancy::onShowMathColumnAction},
        {QT_TR_NOOP("Включить колонку бальной оценки 3210123"), &InspectionAnalysisStatFancy::onShowBall3210123ColumnAction},
        {QT_TR_NOOP("Включить колонку бальной оценки 101"), &InspectionAnalysisStatFancy::onShowBall101ColumnAction},
        {QT_TR_NOOP("Включить колонку бальной оценки 012"), &InspectionAnalysisStatFancy::onShowBall012ColumnAction},
        {QT_TR_NOOP("Включить колонку метрической оценки"), &InspectionAnalysisStatFancy::onShowMetrColumnAction}};
    auto *menu = new QMenu;
    // Each check mark shows its bit: with mask 5 only the first and third entries are checked.
    for (int k = 0; k < 5; ++k) {
        // The slot flips the mask itself and does not read the action's check state.
        QAction *action = menu->addAction(tr(toggles[k].text), this, toggles[k].slot);
        action->setCheckable(true);
        action->setChecked(ulColumnsMask & columnBit(k + 1));
    }
    return menu;
}

void InspectionAnalysisStatFancy::toggleColumn(int column)
{
    const int bit = columnBit(column);
    // Hides the column when its bit is set, then flips the bit, so the mask records the columns
    // shown after the toggle; swapping the two lines would invert that.
    m_tree->setColumnHidden(column, ulColumnsMask & bit);
    ulColumnsMask ^= bit;
    // A column shown again is widened to its values.
    resizeColumns();
}

void InspectionAnalysisStatFancy::resizeColumns()
{
    for (int column = StatResultTable::StatisticalColumn; column <= StatResultTable::MetricColumn; ++column)
        widenToValues(m_tree, column);
}

// A large font widens the value columns: the names column gives them room. At
// scale 1.0 it keeps its width and the values scroll. A vertical scroll bar's
// width is kept free: it comes and goes as the wrapped names lay out the rows.
void InspectionAnalysisStatFancy::fitNamesColumn()
{
    if (Fancy::FontScale::factor() <= 1.0) {
        m_tree->setColumnWidth(StatResultTable::NamesColumn, kNameColumnWidth);
        return;
    }
    // Sums the widths of the visible value columns only.
    int values = 0;
    for (int column = StatResultTable::StatisticalColumn; column <= StatResultTable::MetricColumn; ++column)
        values += m_tree->isColumnHidden(column) ? 0 : m_tree->columnWidth(column);
    const int bar = m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree->verticalScrollBar());
    // Room left for the names: a 1200 px viewport, a 16 px scroll bar and 500 px of values leave
    // 684 px, which givingWay weighs against the 600 px default.
    const int room = m_tree->maximumViewportSize().width() - bar - values;
    m_tree->setColumnWidth(StatResultTable::NamesColumn, Fancy::FontScale::givingWay(kNameColumnWidth, room));
}

// Each of these five slots ties one menu entry to its column.
void InspectionAnalysisStatFancy::onShowMathColumnAction()
{
    toggleColumn(StatResultTable::StatisticalColumn);
}

void InspectionAnalysisStatFancy::onShowBall3210123ColumnAction()
{
    toggleColumn(StatResultTable::Ball3210123Column);
}

void InspectionAnalysisStatFancy::onShowBall101ColumnAction()
{
    toggleColumn(StatResultTable::Ball101Column);
}

void InspectionAnalysisStatFancy::onShowBall012ColumnAction()
{
    toggleColumn(StatResultTable::Ball012Column);
}

void InspectionAnalysisStatFancy::onShowMetrColumnAction()
{
    toggleColumn(StatResultTable::MetricColumn);
}
