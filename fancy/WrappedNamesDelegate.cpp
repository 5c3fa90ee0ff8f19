#include "WrappedNamesDelegate.h"

#include <QHeaderView>
#include <QTreeView>

namespace Fancy {

WrappedNamesDelegate::WrappedNamesDelegate(QTreeView *tree, int column)
    : QStyledItemDelegate(tree), m_tree(tree), m_column(column)
{
    connect(tree->header(), &QHeaderView::sectionResized, this, &WrappedNamesDelegate::onSectionResized);
}

QSize WrappedNamesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!wraps(index))
        return QStyledItemDelegate::sizeHint(option, index);
    // The style breaks the lines within the option's width, a valid rectangle's.
    QStyleOptionViewItem narrowed(option);
    const int room = cellWidth(index) - besideText(option, index);
    narrowed.rect = QRect(0, 0, room, option.fontMetrics.height());
    return QStyledItemDelegate::sizeHint(narrowed, index);
}

int WrappedNamesDelegate::leastWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Laid out in no room the text breaks at every space: its widest word.
    QStyleOptionViewItem narrowest(option);
    narrowest.rect = QRect(0, 0, 1, option.fontMetrics.height());
    return besideText(option, index) + QStyledItemDelegate::sizeHint(narrowest, index).width();
}

void WrappedNamesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!wraps(index))
        return;
    option->features |= QStyleOptionViewItem::WrapText;
    // The first line beside the row's other cells, which stand at the top.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
}

bool WrappedNamesDelegate::wraps(const QModelIndex &index) const
{
    return m_column == kEveryColumn || index.column() == m_column;
}

void WrappedNamesDelegate::onSectionResized(int logicalIndex)
{
    // At once, not queued as after sizeHintChanged: the rows fit the width now set.
    if (m_column == kEveryColumn || logicalIndex == m_column)
        m_tree->doItemsLayout();
}

// A row spanned over the columns has the header's whole length.
int WrappedNamesDelegate::cellWidth(const QModelIndex &index) const
{
    if (index.column() == 0 && m_tree->isFirstColumnSpanned(index.row(), index.parent()))
        return m_tree->header()->length();
    return m_tree->columnWidth(index.column());
}

int WrappedNamesDelegate::besideText(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() != 0)
        return 0;
    int depth = m_tree->rootIsDecorated() ? 1 : 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    return depth * m_tree->indentation();
}

}  // namespace Fancy
