#pragma once

#include <QListWidget>

// The review screen's list of tests: it asks for the room of a list at scale
// 1.0, grown with the font, and a test's name and date longer than the list
// is wide go on over more lines, as in the editor and the points window.
class ListTestWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ListTestWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    // The lines break within the list's room, not the whole widget's.
    QStyleOptionViewItem viewOptions() const override;
    void resizeEvent(QResizeEvent *event) override;
};
