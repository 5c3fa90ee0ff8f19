#pragma once

#include <QStyledItemDelegate>

class QTreeView;

// A tree's names column whose texts break at spaces onto more lines where the
// column is too narrow for one, each row as tall as its lines; the rows are
// measured again when the column's width changes.
class WrappedNamesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    WrappedNamesDelegate(QTreeView *tree, int column);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void onSectionResized(int logicalIndex);
    // The column's room left of the text: the tree's indentation at the row's depth.
    int indentation(const QModelIndex &index) const;

    QTreeView *m_tree;
    int m_column;
};
