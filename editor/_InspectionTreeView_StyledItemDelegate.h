#pragma once

#include "fancy/WrappedNamesDelegate.h"

class Inspection;
class QTreeView;
struct InspectionTest;

// Paints the examination tree's cells (question captions in kind colours,
// answers and picture marks) and writes in-place edits back into the examination.
// A question longer than its presentation's column, or a test's name longer
// than the row, goes on over more lines.
class _InspectionTreeView_StyledItemDelegate : public Fancy::WrappedNamesDelegate
{
    Q_OBJECT
public:
    _InspectionTreeView_StyledItemDelegate(Inspection *inspection, QTreeView *tree);

    void setInspection(Inspection *inspection) { m_inspection = inspection; }
    void setShowExtraInfo(bool show) { m_showExtraInfo = show; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    int besideText(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    InspectionTest *testOf(const QModelIndex &index) const;
    int commentSide(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTest(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintExtraInfo(QPainter *painter, const QStyleOptionViewItem &option, const InspectionTest &test,
                        int theme) const;
    void renameTest(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const;
    void editQuestion(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const;

    Inspection *m_inspection;
    bool m_showExtraInfo = false;
};
