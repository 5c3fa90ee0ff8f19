/*
 * Widens a menu item by one '&' in the item's own font when its label, up to any tab, holds a
 * mnemonic; every other size stays the base style's.
 */
#include "MenuItemStyle.h"

#include <QStyleOptionMenuItem>

namespace Fancy {

namespace {

// A '&' before another character marks a mnemonic; "&&" is a '&' shown.
bool hasMnemonic(QString text)
{
    // "&&File" keeps no '&' once its pairs are removed, so it is not widened; "&Open" with a
    // shortcut after a tab keeps one.
    return text.section(QLatin1Char('\t'), 0, 0).remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
}

}  // namespace

QSize MenuItemStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                      const QWidget *widget) const
{
    QSize sized = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type == CT_MenuItem && item && hasMnemonic(item->text))
        sized.rwidth() += QFontMetrics(item->font).horizontalAdvance(QLatin1Char('&'));
    return sized;
}

}  // namespace Fancy
