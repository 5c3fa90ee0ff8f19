#pragma once

#include <QHeaderView>

// A tree's horizontal header whose texts may break at a space into two lines,
// so a column sized to its contents is as wide as the longer line, not the
// whole text.
class TwoLineHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TwoLineHeaderView(QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
