/*
 * Makes a list's item texts wrap within its viewport instead of eliding or scrolling sideways. It
 * asks for a width passed through the font scale, and lays its items out again at once whenever
 * its width changes.
 */
#include "ListTestWidget.h"

#include "fancy/FontScale.h"

#include <QResizeEvent>

ListTestWidget::ListTestWidget(QWidget *parent)
    : QListWidget(parent)
{
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
}

QSize ListTestWidget::sizeHint() const
{
    const QSize hint = QListWidget::sizeHint();
    return {Fancy::FontScale::px(hint.width()), hint.height()};
}

QStyleOptionViewItem ListTestWidget::viewOptions() const
{
    QStyleOptionViewItem option = QListWidget::viewOptions();
    // The viewport leaves out the frame and the vertical scroll bar.
    option.rect = viewport()->rect();
    return option;
}

void ListTestWidget::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    // At once, not after the list's own delay: the rows fit the width now set.
    if (event->size().width() != event->oldSize().width())
        doItemsLayout();
}
