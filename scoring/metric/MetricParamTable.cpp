/*
 * Builds and shows a table of an inspection's metric parameters. newModel turns the parameter list
 * into a five-column model with one row each. show puts a model under a tree view, then sizes its
 * columns and the view's minimum width. It measures in the view's polished font and keeps each
 * column on one line where it can. Past a width limit it narrows only the names column, whose
 * delegate then wraps the names.
 */
#include "MetricParamTable.h"

#include "data/DefChannel.h"
#include "data/ViewModel.h"
#include "fancy/FontScale.h"
#include "fancy/WrappedNamesDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace {

// Wider than this the table would crowd out the results beside it.
constexpr int kWidestTable = 800;

// Each row's parameter uid is stored under this role on its number item.
constexpr int kUidRole = Qt::UserRole + 1;
// The names column: the only one narrowed and wrapped.
constexpr int kNameColumn = 1;

// The column's widest text on one line, its heading's included.
int oneLineWidth(const QTreeView *view, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    // Starts from the heading's width, so a column is never narrower than its title.
    int widest = view->header()->sectionSizeHint(column);
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        widest = std::max(widest, view->itemDelegate()->sizeHint(option, model->index(row, column)).width());
    return widest;
}

QStandardItem *fixedText(const QString &text)
{
    auto *item = new QStandardItem(text);
    // Not editable; a checkable item can still have its check changed.
    item->setEditable(false);
    return item;
}

}  // namespace

QString MetricParamTable::measureKindText(int eMet)
{
    static const char *const texts[] = {QT_TRANSLATE_NOOP("_ValuationMetricParam", "По оси X"),
                                        QT_TRANSLATE_NOOP("_ValuationMetricParam", "По оси Y"),
                                        QT_TRANSLATE_NOOP("_ValuationMetricParam", "По оси XY"),
                                        QT_TRANSLATE_NOOP("_ValuationMetricParam", "Длина сигнала"),
                                        QT_TRANSLATE_NOOP("_ValuationMetricParam", "Частота")};
    // eMet counts from 1, so eMet 3 gives the third text; 0 or anything above 5 gives an empty
    // string.
    return eMet >= 1 && eMet <= 5 ? QCoreApplication::translate("_ValuationMetricParam", texts[eMet - 1]) : QString();
}

QStandardItemModel *MetricParamTable::newModel(const Params &params, QObject *parent)
{
    auto *model = new QStandardItemModel(0, 5, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("N"), tr("Наименование"), tr("Кнал"), tr("Вид измерения"), tr("Вес")});
    for (int row = 0; row < params.size(); ++row) {
        const Inspection::_MetricParam &param = params[row];
        auto *number = fixedText(QString::number(row + 1));
        // The check box mirrors bEnable, and the uid is stored with it so a row can be traced to
        // its parameter.
        number->setCheckable(true);
        number->setCheckState(param.bEnable ? Qt::Checked : Qt::Unchecked);
        number->setData(param.uid, kUidRole);
        // An automatic parameter gets the (А) suffix after its kind.
        const QString kind = measureKindText(param.eMet) + (param.bAuto ? tr("(А)") : QString());
        // The weight shows two decimals: 0.5 shows as 0.50.
        model->appendRow({number, fixedText(param.Name), fixedText(DefChannel::channelName(param.nKodChannel, false)),
                          fixedText(kind), fixedText(QString::asprintf("%.2f", param.dK))});
    }
    return model;
}

void MetricParamTable::show(QTreeView *view, QStandardItemModel *model)
{
    using Fancy::FontScale;
    replaceViewModel(view, model);
    view->setRootIsDecorated(false);
    // Measured in the font the dock's style gives it.
    view->ensurePolished();
    view->header()->ensurePolished();
    // Installed only once, so repeated calls on the same view keep a single delegate.
    if (!qobject_cast<Fancy::WrappedNamesDelegate *>(view->itemDelegateForColumn(kNameColumn)))
        view->setItemDelegateForColumn(kNameColumn, new Fancy::WrappedNamesDelegate(view, kNameColumn));
    view->setColumnWidth(0, FontScale::px(50));
    int columns = view->columnWidth(0);
    for (int column = 1; column < model->columnCount(); ++column) {
        view->setColumnWidth(column, oneLineWidth(view, column));
        columns += view->columnWidth(column);
    }
    // The dock or dialog opens wide enough for the whole table, up to a limit
    // within the screen; beyond it the names give way and go on over more
    // lines, so that each weight reads whole.
    const int beside = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    const int widest = FontScale::px(kWidestTable, FontScale::screenWidth(view) * 2 / 3);
    // With columns of 900 px, 20 px beside them and an 800 px limit, over is 120: the names column
    // loses 120 px, but never drops below its heading's width.
    const int over = columns + beside - widest;
    if (over > 0)
        view->setColumnWidth(kNameColumn, std::max(view->columnWidth(kNameColumn) - over, view->header()->sectionSizeHint(kNameColumn)));
    // The view asks for the whole table or the limit, whichever is smaller.
    view->setMinimumWidth(std::min(columns + beside, widest));
}
