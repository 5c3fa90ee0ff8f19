#include "WrappedNamesDelegate.h"

#include <QHeaderView>
#include <QTreeView>

WrappedNamesDelegate::WrappedNamesDelegate(QTreeView *tree, int column)
    : QStyledItemDelegate(tree), m_tree(tree), m_column(column)
{
    connect(tree->header(), &QHeaderView::sectionResized, this, &WrappedNamesDelegate::onSectionResized);
}

QSize WrappedNamesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The style breaks the lines within the option's width, a valid rectangle's.
    QStyleOptionViewItem narrowed(option);
    narrowed.rect = QRect(0, 0, m_tree->columnWidth(m_column) - indentation(index), option.fontMetrics.height());
    return QStyledItemDelegate::sizeHint(narrowed, index);
}

void WrappedNamesDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::WrapText;
    // The first line beside the row's values, which stand at the top.
    option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
}

void WrappedNamesDelegate::onSectionResized(int logicalIndex)
{
    // At once, not queued as after sizeHintChanged: the rows fit the width now set.
    if (logicalIndex == m_column)
        m_tree->doItemsLayout();
}

int WrappedNamesDelegate::indentation(const QModelIndex &index) const
{
    int depth = m_tree->rootIsDecorated() ? 1 : 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++depth;
    return depth * m_tree->indentation();
}
