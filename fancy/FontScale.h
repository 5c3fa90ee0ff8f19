#pragma once

#include <QSize>

class QWidget;

namespace Fancy {

// The windows give some sizes in pixels for the application font at scale 1.0.
// At a larger "Масштаб шрифта" such a size grows with the font; at 1.0 and
// below it stays as given.
class FontScale
{
public:
    // Scales the application font and remembers the factor.
    static void apply(double factor);
    static double factor();

    // pixels at the current scale.
    static int px(int pixels);
    // The same, grown no further than limit (a screen's room), never below pixels.
    static int px(int pixels, int limit);
    // A column of pixels at scale 1.0 that gives way to the columns beside it on a
    // narrow screen or at a larger scale: the room they leave, within px(pixels)
    // and half of pixels (pixels / factor beyond scale 2.0).
    static int givingWay(int pixels, int room);

    // The height a pane beside a window's main table gets of the room they
    // share: what it wants, less what the table needs to show its rows, never
    // below least (its title and tools).
    static int besideTable(int pane, int least, int shared, int table);

    // The free room of the screen the widget is on, or of the primary screen.
    static int screenWidth(const QWidget *widget);
    static int screenHeight(const QWidget *widget);
    // What that room leaves a dialog inside the window manager's frame.
    static QSize dialogRoom(const QWidget *widget);
    // A dialog's size at scale 1.0 grown with the font, within its room.
    static QSize dialogSize(const QSize &size, const QWidget *widget);
};

}  // namespace Fancy
