// The metric window's results tree: tests, questions and presentations with the
// measured values and their sums.
#include "InspectionAnalysisMetrFancy.h"
#include "MetrFancyShared.h"

#include "_QHeaderView.h"
#include "_QTreeView.h"
#include "data/QuestTypeColor.h"
#include "data/QuestionKindName.h"
#include "data/SharedHelpers.h"
#include "data/TestCaption.h"
#include "data/ValueColumns.h"
#include "data/ViewModel.h"
#include "fancy/FontScale.h"

#include <QItemSelectionModel>
#include <QJsonArray>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>

using namespace MetrFancy;

namespace {

// The names, sum, criterion and probability columns at scale 1.0.
constexpr int kFixedWidths[kFirstParamColumn] = {400, 50, 100, 100};

// Built once on first use and then shared by every item that takes it.
const QBrush &positiveBrush()
{
    static const QBrush brush(QColor(0, 200, 0));
    return brush;
}

const QBrush &testBrush()
{
    static const QBrush brush(QColor(200, 200, 200));
    return brush;
}

const QBrush &questionBrush(int quest)
{
    static const QBrush even(QColor(230, 230, 230));
    static const QBrush odd(QColor(220, 220, 220));
    // Question rows alternate by index: question 0 gets the lighter grey, question 1 the darker.
    return quest % 2 == 0 ? even : odd;
}

int themeKind(const Inspection::_Theme &theme)
{
    // A subtype of zero or more wins over the type; a negative one falls back to Type.
    return theme.SubType >= 0 ? theme.SubType : theme.Type;
}

QStandardItem *emptyItem(const QBrush &background)
{
    auto *item = new QStandardItem;
    // Neither enabled nor selectable, so filler cells never become the current cell.
    item->setFlags(Qt::NoItemFlags);
    item->setBackground(background);
    item->setForeground(Qt::black);
    return item;
}

} // namespace

QStandardItemModel *InspectionAnalysisMetrFancy::resultsModel() const
{
    // Relies on the tree holding the QStandardItemModel given to it by setResultsModel.
    return static_cast<QStandardItemModel *>(m_tree->model());
}

void InspectionAnalysisMetrFancy::setResultsModel(QStandardItemModel *model)
{
    // Parented to the tree, so the model goes when the tree does.
    model->setParent(m_tree);
    replaceViewModel(m_tree, model);
    // The connection is made to the selection model the view has after the replacement, once for
    // each new model.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &InspectionAnalysisMetrFancy::mySelectionChanged);
}

QStandardItemModel *InspectionAnalysisMetrFancy::newResultsModel() const
{
    const Params &params = m_inspection->metricParams;
    // Four fixed columns, one per parameter and one trailing column: with 3 parameters, 8 columns.
    auto *model = new QStandardItemModel(0, kFirstParamColumn + params.size() + 1);
    const QStringList fixed = {tr("Тесты и вопросы"), tr("ИП"), tr("Кр.Стьюдента"), tr("Вероятность")};
    for (int column = 0; column < model->columnCount(); ++column) {
        auto *header = new QStandardItem;
        if (column < kFirstParamColumn) {
            header->setText(fixed[column]);
        } else if (column - kFirstParamColumn < params.size()) {
            header->setText(params[column - kFirstParamColumn].Name);
            // The parameter's uid in the header is what resultsShapeMatches compares against the
            // list.
            header->setData(params[column - kFirstParamColumn].uid, kUidRole);
        }
        if (column > 0)
            header->setTextAlignment(Qt::AlignRight);
        model->setHorizontalHeaderItem(column, header);
    }
    return model;
}

// A refresh finds the rows by position; when the parameters or the recorded
// tests no longer match them, the results are built anew.
bool InspectionAnalysisMetrFancy::resultsShapeMatches() const
{
    const QStandardItemModel *model = resultsModel();
    const Params &params = m_inspection->metricParams;
    // With 3 parameters anything but 8 columns means the list grew or shrank.
    if (model->columnCount() != kFirstParamColumn + params.size() + 1)
        return false;
    for (int j = 0; j < params.size(); ++j) {
        if (model->horizontalHeaderItem(kFirstParamColumn + j)->data(kUidRole).toUuid() != params[j].uid)
            return false;
    }
    int row = 0;
    // The loop ends where test(index) returns null; unrecorded tests have no row, so row counts
    // only the recorded ones.
    for (int index = 0; const Inspection::_Test *test = m_inspection->test(index); ++index) {
        if (!test->recorded)
            continue;
        const QStandardItem *testRow = model->item(row++);
        if (!testRow || testIndexOf(testRow->index()) != index || testRow->rowCount() != test->themis.size())
            return false;
    }
    // With no parameters no test rows are built, so the row count is not compared then.
    return params.isEmpty() || row == model->rowCount();
}

void InspectionAnalysisMetrFancy::fillResultsTree(bool refresh)
{
    if (!m_inspection) {
        m_tree->clearSelection();
        clearDiagram();
        return;
    }
    // A refresh whose rows no longer match falls back to building a new model.
    refresh = refresh && resultsShapeMatches();
    // Persistent, so the current cell can be found again after its row's cells are replaced in
    // place.
    const QPersistentModelIndex current = m_tree->currentIndex();
    QStandardItemModel *model = refresh ? resultsModel() : newResultsModel();
    if (!m_inspection->metricParams.isEmpty()) {
        int row = 0;
        for (int index = 0; Inspection::_Test *test = m_inspection->test(index); ++index) {
            if (!test->recorded)
                continue;
            if (refresh) {
                // In a refresh the test rows are taken by position, which the shape check has
                // confirmed.
                fillTestRows(model->item(row++), *test, index, true);
            } else {
                const QList<QStandardItem *> testRow = makeTestRow(index, model->columnCount());
                // The test row is filled with its question rows before it goes into the model.
                fillTestRows(testRow.first(), *test, index, false);
                model->appendRow(testRow);
            }
        }
    }
    if (!refresh) {
        setResultsModel(model);
        m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
        // Only the test rows are expanded; question rows start collapsed.
        for (int row = 0; row < model->rowCount(); ++row)
            m_tree->expand(model->index(row, 0));
        sizeFixedColumns();
        // The view keeps its sideways scroll across models: another
        // subject's results open at their start.
        m_tree->horizontalScrollBar()->setValue(0);
        resizeDiagramDockForRows();
    } else if (current.isValid() && m_tree->isExpanded(current.parent())) {
        m_tree->setCurrentIndex(current);
    }
    if (refresh)
        widenValueColumns(true);
    showParamColumns();
    // Selection and picture are cleared on every fill; the picture comes back when a selection
    // change calls updateDiagram.
    m_tree->clearSelection();
    clearDiagram();
}

void InspectionAnalysisMetrFancy::sizeFixedColumns()
{
    widenValueColumns(false);
    fitNamesColumn();
}

// The sums and measured values read whole: a column is widened for a wider
// value or heading, at first from its width at scale 1.0, later from the width
// it has.
void InspectionAnalysisMetrFancy::widenValueColumns(bool kept)
{
    // From column 1 up to but not including the trailing column: the names column and the last one
    // are left alone.
    for (int column = 1; column < m_tree->header()->count() - 1; ++column) {
        // Fixed columns start from their scale 1.0 width passed through FontScale::px, e.g.
        // px(100) for the criterion; parameter columns start from the header's default size.
        const int first = column < kFirstParamColumn ? Fancy::FontScale::px(kFixedWidths[column])
                                                     : m_tree->header()->defaultSectionSize();
        widenToValues(m_tree, column, kept ? m_tree->columnWidth(column) : first);
    }
}

// The view beside the docks is narrow on a small screen or at a large font: the
// names column gives way to the values.
void InspectionAnalysisMetrFancy::fitNamesColumn()
{
    int values = 0;
    // Only the sum, criterion and probability columns count: a viewport 900 wide with 50, 100 and
    // 100 leaves 650 for the names.
    for (int column = 1; column < kFirstParamColumn; ++column)
        values += m_tree->columnWidth(column);
    const int room = m_tree->viewport()->width() - values;
    m_tree->setColumnWidth(0, Fancy::FontScale::givingWay(kFixedWidths[0], room));
}

void InspectionAnalysisMetrFancy::showParamColumns()
{
    const Params &params = m_inspection->metricParams;
    QMap<int, QColor> colours;
    for (int j = 0; j < params.size(); ++j) {
        // Hidden columns are also the ones selectNextCell steps over.
        m_tree->setColumnHidden(kFirstParamColumn + j, !params[j].bEnable);
        // A weight of zero counts as positive and is coloured green.
        colours.insert(kFirstParamColumn + j, params[j].dK >= 0 ? QColor(Qt::green) : QColor(Qt::red));
    }
    m_header->setSectionColours(colours);
}

QList<QStandardItem *> InspectionAnalysisMetrFancy::makeTestRow(int testIndex, int columns) const
{
    auto *name = new QStandardItem(testCaption(*m_inspection, testIndex));
    QFont font = name->font();
    font.setWeight(QFont::Bold);
    name->setFont(font);
    name->setForeground(Qt::black);
    name->setBackground(testBrush());
    // Enabled but not selectable: the test row can be expanded and collapsed but never chosen.
    name->setFlags(Qt::ItemIsEnabled);
    // The test row holds its bare index under kUidRole, not a four-entry array, so currentCellKey
    // finds no cell there.
    name->setData(testIndex, kUidRole);
    QList<QStandardItem *> row{name};
    for (int column = 1; column < columns; ++column)
        row << emptyItem(testBrush());
    return row;
}

QList<QStandardItem *> InspectionAnalysisMetrFancy::makeQuestionRow(const Inspection::_Test &test, int quest,
                                                                     int columns) const
{
    const Inspection::_Theme &theme = test.themis[quest];
    const int kind = themeKind(theme);
    // Question 0 reads "01", then the kind's name, a space and the theme text.
    auto *name = new QStandardItem(
        QStringLiteral("%1%2 %3").arg(quest + 1, 2, 10, QLatin1Char('0')).arg(questionKindName(kind), theme.Theme));
    name->setFlags(Qt::NoItemFlags);
    name->setForeground(questTypeColor(kind));
    name->setBackground(questionBrush(quest));
    QList<QStandardItem *> row{name};
    for (int column = 1; column < columns; ++column)
        row << emptyItem(questionBrush(quest));
    return row;
}

QList<QStandardItem *> InspectionAnalysisMetrFancy::makeGroupRow(int presentation) const
{
    auto *name = new QStandardItem(tr("Группа: ") + romanNumeral(presentation));
    name->setFlags(Qt::NoItemFlags);
    name->setForeground(Qt::black);
    QList<QStandardItem *> row{name};
    // Only the fixed columns are made here; the parameter cells are added later by setChild in
    // fillTestRows.
    for (int column = 1; column < kFirstParamColumn; ++column) {
        auto *cell = new QStandardItem;
        cell->setFlags(Qt::NoItemFlags);
        row << cell;
    }
    return row;
}

// The question rows of one test with their sums, t and probability, and the
// presentation rows with the measured values. A test with no complete
// presentation keeps its question rows without values.
void InspectionAnalysisMetrFancy::fillTestRows(QStandardItem *testRow, const Inspection::_Test &test, int testIndex,
                                                bool refresh)
{
    const Params &params = m_inspection->metricParams;
    // The scores are computed anew for the whole test on every fill, refresh or not.
    const CMathMetrics::QuestionScores scores = CMathMetrics().scoreQuestions(*m_inspection, test);
    const int columns = kFirstParamColumn + params.size() + 1;
    for (int quest = 0; quest < test.themis.size(); ++quest) {
        const QBrush &background = questionBrush(quest);
        if (!refresh)
            testRow->appendRow(makeQuestionRow(test, quest, columns));
        // The question row exists in both modes: appended just above, or matched by
        // resultsShapeMatches.
        QStandardItem *questionRow = testRow->child(quest);
        const auto putSum = [&](int column, double value) {
            const QString text = valueText(value);
            if (!refresh || !readsAlready(testRow, quest, column, text))
                testRow->setChild(quest, column, makeValueItem(text, background));
        };
        // Questions beyond the scores' length keep their rows but get no sums.
        if (quest < scores.sums.size()) {
            putSum(1, scores.sums[quest]);
            putSum(2, scores.t[quest]);
            putSum(3, scores.probability[quest]);
            for (int j = 0; j < params.size(); ++j)
                putSum(kFirstParamColumn + j, sumValues(scores.z, quest, params[j].uid));
        }
        // Presentations count from 1 while their rows count from 0, so presentation p sits in row
        // p - 1.
        for (int p = 1; p <= test.presentationCount(); ++p) {
            if (!refresh)
                questionRow->appendRow(makeGroupRow(p));
            // Read without inserting: showing the results must not add records to store.
            const auto cells = test.valuationMetric.value(p).value(quest);
            for (int j = 0; j < params.size(); ++j) {
                const QUuid &uid = params[j].uid;
                const qint32 value = cells.value(uid).nValue;
                // The text is compared as makeValueCell writes it, so an unchanged value keeps its
                // cell.
                if (!refresh || !readsAlready(questionRow, p - 1, kFirstParamColumn + j, QString::number(value)))
                    questionRow->setChild(p - 1, kFirstParamColumn + j, makeValueCell(testIndex, p, quest, uid, value));
            }
        }
    }
}

// A refresh replaces only the cells whose value changed: the view then
// repaints those alone.
bool InspectionAnalysisMetrFancy::readsAlready(const QStandardItem *parent, int row, int column, const QString &text)
{
    // A missing cell, as in a new presentation row holding only its fixed columns, counts as
    // changed.
    const QStandardItem *cell = parent->child(row, column);
    return cell && cell->text() == text;
}

QStandardItem *InspectionAnalysisMetrFancy::makeValueCell(int test, int presentation, int quest, const QUuid &uid,
                                                          qint32 value)
{
    auto *cell = new QStandardItem(QString::number(value));
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // These four entries are what currentCellKey reads back to locate the measurement.
    cell->setData(QJsonArray{test, presentation, quest, uid.toString()}, kUidRole);
    // Zero and negative values keep the default text colour.
    if (value > 0)
        cell->setForeground(positiveBrush());
    return cell;
}

QString InspectionAnalysisMetrFancy::valueText(double value)
{
    // A sum that rounds to zero reads 0.00, never -0.00.
    return QString::number(qAbs(value) < 0.005 ? 0.0 : value, 'f', 2);
}

QStandardItem *InspectionAnalysisMetrFancy::makeValueItem(const QString &text, const QBrush &background)
{
    auto *item = emptyItem(background);
    item->setText(text);
    QFont font = item->font();
    font.setWeight(QFont::Bold);
    item->setFont(font);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

double InspectionAnalysisMetrFancy::sumValues(const MetricZMap &z, int quest, const QUuid &uid)
{
    double sum = 0.0;
    // The map is walked over its outer keys, the presentations; a presentation lacking the
    // question or the parameter adds the default zero, so z values 1.2 and -0.5 give 0.7.
    for (const auto &byQuestion : z)
        sum += byQuestion.value(quest).value(uid);
    return sum;
}
