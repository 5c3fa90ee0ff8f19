#include "ValueColumns.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

void widenToValues(QTreeView *view, int column, int least)
{
    // The tree's own measure of the rows it has laid out, reached through its base.
    const int widest = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column);
    const int values = std::max(widest, view->header()->sectionSizeHint(column));
    view->setColumnWidth(column, std::max(least, values));
}
