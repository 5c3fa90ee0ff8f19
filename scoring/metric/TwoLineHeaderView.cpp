#include "TwoLineHeaderView.h"

#include <algorithm>

namespace {

// The narrower of the text on one line and its best break into two.
int twoLineWidth(const QFontMetrics &metrics, const QString &text)
{
    int narrowest = metrics.horizontalAdvance(text);
    for (int space = text.indexOf(QLatin1Char(' ')); space >= 0; space = text.indexOf(QLatin1Char(' '), space + 1)) {
        const int longer = std::max(metrics.horizontalAdvance(text.left(space)),
                                    metrics.horizontalAdvance(text.mid(space + 1)));
        narrowest = std::min(narrowest, longer);
    }
    return narrowest;
}

}  // namespace

TwoLineHeaderView::TwoLineHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // As a tree view's own header, but the painter breaks a text where its
    // section is too narrow for one line.
    setSectionsMovable(true);
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::Alignment(QFlag(Qt::TextWordWrap)));
    setTextElideMode(Qt::ElideNone);
}

QSize TwoLineHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!model())
        return size;
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    const QFontMetrics metrics = fontMetrics();
    size.rwidth() -= metrics.horizontalAdvance(text) - twoLineWidth(metrics, text);
    size.rheight() += metrics.lineSpacing();
    return size;
}
