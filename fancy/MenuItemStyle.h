#pragma once

#include <QProxyStyle>

namespace Fancy {

// The application style for menus. Fusion sizes an item by its text without
// the mnemonic's '&' but elides the text measured with it: once the font
// outgrows the style's spare pixels, an item as wide as its menu reads "В…од".
// Such an item gets the marker's width.
class MenuItemStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
};

}  // namespace Fancy
