/*
 * Keeps one process-wide font scale factor in s_factor, set by apply and read by all the sizing
 * helpers. Those helpers turn sizes given for scale 1.0 into on-screen pixels and bound them by
 * the free room of the widget's screen.
 */
#include "FontScale.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Fancy {

namespace {

double s_factor = 1.0;

QRect screenRoom(const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    // With no screen the room is an empty rectangle, so every width and height built on it is 0.
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

void FontScale::apply(double factor)
{
    QFont scaled = QApplication::font();
    // Each call scales the font that is already set, while s_factor keeps only the last factor.
    scaled.setPointSizeF(scaled.pointSizeF() * factor);
    QApplication::setFont(scaled);
    s_factor = factor;
}

double FontScale::factor()
{
    return s_factor;
}

int FontScale::px(int pixels)
{
    // For example, 100 pixels at factor 1.25 gives 125, while at 0.8 it stays 100.
    return s_factor > 1.0 ? int(std::lround(pixels * s_factor)) : pixels;
}

int FontScale::px(int pixels, int limit)
{
    // For example, 600 at factor 1.5 gives 900. A limit of 800 cuts this to 800, but a limit of
    // 500 still gives 600.
    return std::max(pixels, std::min(px(pixels), limit));
}

int FontScale::givingWay(int pixels, int room)
{
    // For example, 300 pixels at factor 1.5 gives a least of 150, and the result is the room
    // clamped between 150 and 450.
    const int least = int(std::lround(pixels / std::max(2.0, s_factor)));
    return std::max(least, std::min(room, px(pixels)));
}

int FontScale::besideTable(int pane, int least, int shared, int table)
{
    return std::max(least, std::min(pane, shared - table));
}

int FontScale::screenWidth(const QWidget *widget)
{
    return screenRoom(widget).width();
}

int FontScale::screenHeight(const QWidget *widget)
{
    return screenRoom(widget).height();
}

QSize FontScale::dialogRoom(const QWidget *widget)
{
    // This margin is taken from the room for the window manager's frame.
    const QSize frame(16, 48);
    return screenRoom(widget).size() - frame;
}

QSize FontScale::dialogSize(const QSize &size, const QWidget *widget)
{
    const QSize room = dialogRoom(widget);
    return QSize(px(size.width(), room.width()), px(size.height(), room.height()));
}

}  // namespace Fancy
