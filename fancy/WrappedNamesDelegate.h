#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace Fancy {

// A tree's texts that break at spaces onto more lines where their column is too
// narrow for one, each row as tall as its lines; the rows are measured again
// when a column's width changes. The texts of one column, or of every column.
class WrappedNamesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kEveryColumn = -1;

    explicit WrappedNamesDelegate(QTreeView *tree, int column = kEveryColumn);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The narrowest the cell's column may be with no word of its text cut.
    int leastWidth(const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // The cell's room beside its text; in the first column the tree's
    // indentation at the row's depth.
    virtual int besideText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    bool wraps(const QModelIndex &index) const;
    int cellWidth(const QModelIndex &index) const;
    void onSectionResized(int logicalIndex);

    QTreeView *m_tree;
    int m_column;
};

}  // namespace Fancy
