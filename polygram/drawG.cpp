// The painter itself: the whole pass, channel bands and curves, time grid,
// backgrounds.
#include "drawG.h"

#include "ChannelLook.h"
#include "CurveColumns.h"
#include "data/SharedHelpers.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTime>

#include <cmath>

// Shared by every drawG: each constructor resets it to the application font, and caption strip
// heights and time captions read it, so all painters use the font of whichever drawG was built
// last.
LockedValue<QFont> drawG::axisFont;
// Each drawChannelBand call stores here the band it placed, filled or not.
LockedValue<QRect> drawG::lastBandRect;

namespace {

// Switched on together by setRenderHints and off together by switchOffRenderHints.
constexpr QPainter::RenderHints kAllHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

// Square caps and bevel joins, the same as the curve pens of drawChannelCurve.
QPen greyPen(Qt::GlobalColor color, qreal width, Qt::PenStyle style)
{
    return QPen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// Qt counts dash lengths in pen widths, so at width 2 the pattern {9, 4} draws 18-pixel dashes
// with 8-pixel gaps.
QPen dashedPen(const QVector<qreal> &pattern)
{
    QPen pen = greyPen(Qt::darkGray, 2.0, Qt::CustomDashLine);
    pen.setDashPattern(pattern);
    return pen;
}

// Thin lines stay sharp only without antialiasing; the caller saves the state.
void switchOffRenderHints(QPainter &painter)
{
    painter.setRenderHints(kAllHints, false);
}

// right() is the area's last pixel column, so the line covers the area's full width.
void drawHorizontalLine(QPainter &painter, const QRect &area, qreal y)
{
    painter.drawLine(QLineF(area.left(), y, area.right(), y));
}

}  // namespace

// timeScale divides tick counts in every position computed below.
drawG::drawG(Inspection::_Test *test, int timeScale)
    : test(test),
      timeScale(timeScale),
      gridPen(greyPen(Qt::lightGray, 1.0, Qt::SolidLine)),
      tickPen(greyPen(Qt::lightGray, 2.0, Qt::SolidLine)),
      borderPen(greyPen(Qt::lightGray, 4.0, Qt::SolidLine)),
      questionBrush(QColor(127, 127, 127)),
      answerBrush(QColor(255, 255, 128)),
      captionFont(QGuiApplication::font()),
      captionPen(QColor(94, 94, 94)),
      neutralPen(QColor(0, 127, 0)),
      testPen(QColor(127, 0, 0)),
      controlPen(QColor(0, 0, 127)),
      timePen(QColor(127, 127, 127)),
      bandAxisPen(dashedPen({1, 4, 3, 4, 9, 4, 27, 4, 9, 4})),
      bandEdgePen(dashedPen({9, 4, 9, 4}))
{
    // The shared font is reset for every drawG, not only this one.
    axisFont = QGuiApplication::font();
}

namespace {
// The tick marks lie within this many pixels of the polygram's top and bottom.
constexpr int kTickRoom = 10;

// With a device, sizes follow that device's resolution; without one, they follow the screen
// default.
QFontMetrics axisMetrics(const QFont &font, const QPaintDevice *device)
{
    return device ? QFontMetrics(font, device) : QFontMetrics(font);
}
}  // namespace

// One caption line plus kTickRoom; called without a device, as drawChannelBand does, it measures
// for the screen.
int drawG::captionStripHeight(const QPaintDevice *device)
{
    return axisMetrics(axisFont.value(), device).height() + kTickRoom;
}

// std::trunc rounds toward zero: 3.9 gives 3, -2.5 gives -2, and 5e9 is held at 100000000.
int drawG::truncated(double value)
{
    // Damaged calibrations can put a band or mark far outside any device.
    return int(qBound(-1e8, std::trunc(value), 1e8));
}

void drawG::setRenderHints(QPainter &painter)
{
    painter.setRenderHints(kAllHints, true);
}

// Layers are painted in a fixed order, each later one over the earlier: reaction shades, answer
// fills, time grid, question fills, marks, value captions, then curves. Each null-mark layer runs
// just before its own and also needs NullMarks.
void drawG::drawPolygram(QPainter &painter, const QRect &area, int n, float xShift)
{
    QRect polygram = area;
    // Ticks and time captions go in the strips; every other layer keeps to the rectangle between
    // them.
    if (options & TimeGrid) {
        const int strip = captionStripHeight(painter.device());
        polygram.setTop(polygram.top() + strip);
        polygram.setBottom(polygram.bottom() - strip);
    }
    // True only when every bit given is set.
    const auto on = [this](int bits) { return (options & bits) == bits; };
    if (on(NullReactionShades | ReactionShades | NullMarks)) {
        // highlightLabel is compared with each mark's index. It is cleared for the null marks'
        // shades so that the same index there is not highlighted, then restored for the real
        // marks.
        const int highlighted = highlightLabel;
        highlightLabel = -1;
        fillReactionShades(painter, polygram, n, xShift, test->labelsNULL);
        highlightLabel = highlighted;
    }
    if (on(ReactionShades))
        fillReactionShades(painter, polygram, n, xShift, test->labels);
    if (on(AnswerIntervals | NullMarks))
        fillAnswerIntervals(painter, polygram, n, xShift, test->labelsNULL);
    if (on(AnswerIntervals))
        fillAnswerIntervals(painter, polygram, n, xShift, test->labels);
    // The grid lies over the shades and answer fills but under the question fills, marks and
    // curves.
    if (on(TimeGrid))
        drawTimeGrid(painter, polygram, n, xShift);
    if (on(NullQuestionIntervals | NullMarks))
        fillQuestionIntervals(painter, polygram, n, xShift, test->labelsNULL);
    if (on(QuestionIntervals))
        fillQuestionIntervals(painter, polygram, n, xShift, test->labels);
    if (on(Marks | NullMarks))
        drawLabels(painter, polygram, n, xShift, test->labelsNULL);
    if (on(Marks))
        drawLabels(painter, polygram, n, xShift, test->labels);
    if (on(ValueCaptions))
        drawValueCaptions(painter, polygram, n, xShift, test->labels);
    // The curves lie on top of everything else.
    for (int code = 0; code < ChannelCode::Count; ++code) {
        // A channel is drawn only when its look is enabled and it has samples; curves drawn here
        // are never highlighted or fitted.
        const InspectionChannel &record = test->channel(code);
        const QVector<qint16> *samples = test->samples(record.Kod);
        if (ChannelLook(record).enable && samples && !samples->isEmpty())
            drawChannelCurve(painter, polygram, n, xShift, code, false, false);
    }
}

// Places one channel's band from its calibration: the offset lifts the centre and the
// amplification sets the samples per pixel, so the band's height is the channel's full sample
// range on screen.
void drawG::drawChannelBand(QPainter &painter, const QRect &area, int code, bool noFill, bool sixteenBit)
{
    const InspectionChannel &record = test->channel(code);
    const ChannelLook look(record);
    const int h = area.height();
    const double offset = record.Offset;
    const double amplify = record.Amplify;
    // Both are scaled so that 500 units span the area's height.
    const float off = float(offset * h / 500);
    const float amp = float(amplify * h / 500 * (sixteenBit ? 16 : 1));
    // k is sample units per pixel; range is half the band in sample units, 32752 with amp2 and
    // 2047 otherwise.
    const float k = 4094 / amp;
    const float range = look.amp2 ? 32752 : 2047;
    // Example with h 500, Offset 250, Amplify 100, no amp2 and not sixteenBit: off 250, amp 100, k
    // 40.94, centre 250, low 200, high 300.
    const float centre = h - off;
    const float low = centre - range / k;
    const float high = centre + range / k;

    // Measured from the top of the polygram area under the caption strip.
    const float strip = float(captionStripHeight());
    const float topF = strip + low;
    const int top = truncated(topF);
    // With a strip of 30 the example gives topF 230, top 230, height 100, bottom 329, half 50 and
    // mid 280, so the edges fall at 230 and 330.
    const int height = truncated((strip + high) - topF);
    const int bottom = top + height - 1;
    const int half = height / 2;
    const int mid = truncated(half + topF);

    // The band spans the whole width of the area.
    const QRect band(QPoint(area.left(), top), QPoint(area.right(), bottom));
    if (!noFill)
        painter.fillRect(band, look.tubeColor);
    lastBandRect = band;

    // The painter's state is restored afterwards, so the caller's pen and hints survive.
    painter.save();
    switchOffRenderHints(painter);
    painter.setPen(bandAxisPen);
    drawHorizontalLine(painter, area, mid);
    // With noFill only the dashed axis is drawn.
    if (!noFill) {
        painter.setPen(bandEdgePen);
        drawHorizontalLine(painter, area, mid - half);
        drawHorizontalLine(painter, area, mid + half);
    }
    painter.restore();
}

void drawG::drawChannelCurve(QPainter &painter, const QRect &area, int n, float xShift, int code, bool highlight,
                             bool fit)
{
    const QVector<QPointF> points = CurveColumns::extremes(test, area, n, xShift, code, timeScale, verticalShift, 4094, fit);
    const ChannelLook look(test->channel(code));
    // A highlighted curve is a lighter shade on a one-pixel pen, so it never takes the wide-pen
    // path.
    const QColor color = highlight ? withLightness(look.color, 180) : look.color;
    const qreal width = highlight ? 1.0 : look.penWidth;
    if (width > 1.0 && CurveColumns::drawsPixels(painter)) {
        // Qt strokes a wide pen through its general stroker, which costs most
        // of a page; the curve's extent in each pixel column is filled directly.
        // Whole-pixel rectangles gain nothing from antialiasing, which would
        // send them down the path filler.
        CurveColumns::fill(painter, CurveColumns::wideColumns(points, width), color);
        return;
    }
    painter.setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Separate segments of a thin pen stay on Qt's direct line path.
    QVector<QPointF> segments;
    // n points give n - 1 segments in 2(n - 1) entries; fewer than two points draw nothing.
    segments.reserve(2 * points.size());
    for (int i = 1; i < points.size(); ++i)
        segments << points[i - 1] << points[i];
    painter.drawLines(segments);
}

void drawG::drawTimeGrid(QPainter &painter, const QRect &area, int n, float xShift)
{
    const int left = area.left();
    const int top = area.top();
    const int right = area.right();
    const int bottom = area.bottom();
    // For a non-negative left this rounds down to a multiple of 20: 37 gives 20.
    const int gridLeft = left / 20 * 20;
    const int w = right - gridLeft + 1;

    // The pixel of tick n, reduced by steps of 20 until its whole part is 20 or less: n 1000 at
    // timeScale 30 gives 33333.33, then 13.33.
    float phase = float(n * 1000.0 / timeScale);
    while (int(phase) > 20)
        phase -= 20;
    // Lines stand at start plus multiples of 20, so the grid moves left as n grows and with
    // xShift.
    const float start = gridLeft - phase - xShift;

    // collect refuses any pair that would pass capacity, which ends the loop that asked; the
    // capacity is at least 100 points.
    const int capacity = qMax(100, (w / 20) * (area.height() / 20));
    QVector<QPointF> points;
    points.reserve(capacity);
    const auto collect = [&](const QPointF &from, const QPointF &to) {
        if (points.size() + 2 > capacity)
            return false;
        points << from << to;
        return true;
    };
    // Vertical lines run leftward every 20 pixels from right + 1 - phase - xShift; with right 619,
    // phase 13.33 and no shift they start at 606.67.
    float x = start + w;
    if (x <= right) {
        while (collect(QPointF(x, top - 1), QPointF(x, bottom))) {
            x -= 20;
            if (x < gridLeft || x > right)
                break;
        }
    }
    // Horizontal lines every 20 pixels from top - 1 down to bottom, each from start to right.
    for (int y = top - 1; collect(QPointF(start, y), QPointF(right, y));) {
        y += 20;
        if (y > bottom)
            break;
    }
    // Lines at top - 1 and line ends left of the area are moved onto its edge, which keeps the
    // grid out of the strips.
    for (QPointF &point : points)
        point = QPointF(qBound<qreal>(left, point.x(), right), qBound<qreal>(top, point.y(), bottom));

    // Captions fall every 200 pixels, offset by 50: n 1000 at timeScale 30 gives 33383.33, a phase
    // of 183.33 and a first caption pixel of 33200.
    const double captionPixel = n * 1000.0 / timeScale + 50;
    double phaseOfCaptions = captionPixel;
    while (phaseOfCaptions > 200)
        phaseOfCaptions -= 200;
    const QRect captionArea(QPoint(gridLeft, top), QPoint(right, bottom));
    float pixel = float(std::trunc(captionPixel - phaseOfCaptions));
    // Walks left from the right edge to 100 pixels past 0, so a caption partly off the left side
    // is still drawn.
    for (float cx = float((w + 50) - phaseOfCaptions - xShift); cx >= -100; cx -= 200, pixel -= 200) {
        // CaptionsOfTheAreaOnly keeps only the captions whose tick lies between left and right.
        if (!(options & CaptionsOfTheAreaOnly) || (cx >= left && cx <= right))
            drawTimeCaptions(painter, captionArea, pixel, cx);
    }

    painter.save();
    switchOffRenderHints(painter);
    // The borders and the grid are drawn without antialiasing, then the painter's state is
    // restored.
    painter.setPen(borderPen);
    painter.drawLine(QLineF(start, top, w, top));
    painter.drawLine(QLineF(start, bottom, w, bottom));
    painter.setPen(gridPen);
    painter.drawLines(points);
    painter.restore();
}

void drawG::drawTimeCaptions(QPainter &painter, const QRect &area, float pixel, float x)
{
    // No caption or tick is drawn before the test's start.
    if (pixel < 0)
        return;
    // Twenty pixels stand for timeScale milliseconds: pixel 33200 at timeScale 30 is 49800 ms,
    // which reads "00:49".
    const qint64 msecs = qint64(std::floor(double(timeScale) * pixel / 20));
    // An hour and more wraps round to minutes and seconds.
    const QString text = QTime::fromMSecsSinceStartOfDay(int(msecs % (24 * 3600 * 1000))).toString(QStringLiteral("mm:ss"));
    // Read once, so that the font drawn with and the font measured are the same.
    const QFont font = axisFont;
    painter.setFont(font);
    painter.setPen(timePen);
    // Measured on the device: a printer's font is not the screen's size.
    const QFontMetrics metrics = axisMetrics(font, painter.device());
    // Centred on its tick; the test's start, at the polygram's left edge,
    // from its tick, to read whole.
    const qreal textLeft = pixel == 0 ? x : x - metrics.horizontalAdvance(text) * 0.5;
    // Each line whole in its strip, clear of the tick marks.
    if (textLeft + metrics.horizontalAdvance(text) <= captionsEnd) {
        // The top line's descenders end kTickRoom above the area; the bottom line's ascenders
        // begin kTickRoom below it.
        painter.drawText(QPointF(textLeft, area.top() - kTickRoom - metrics.descent()), text);
        painter.drawText(QPointF(textLeft, area.bottom() + kTickRoom + metrics.ascent()), text);
    }
    // Ticks are drawn even when captionsEnd dropped the text; each points 3 pixels toward the area
    // from 6 pixels outside it.
    drawTickMark(painter, x, area.top() - 6, 3);
    drawTickMark(painter, x, area.bottom() + 6, -3);
}

// A horizontal stroke from x - 4 to x + 5, and from it a vertical stroke of length h.
void drawG::drawTickMark(QPainter &painter, float x, float y, float h)
{
    painter.setPen(tickPen);
    painter.drawLine(QLineF(x - 4, y, x + 5, y));
    painter.drawLine(QLineF(x, y, x, y + h));
}

void drawG::drawGuideLines(QPainter &painter, const QRect &area)
{
    painter.save();
    switchOffRenderHints(painter);
    painter.setPen(bandAxisPen);
    // The middle line's y is half the height, not offset by area.top().
    drawHorizontalLine(painter, area, area.height() / 2);
    drawHorizontalLine(painter, area, area.top());
    drawHorizontalLine(painter, area, area.bottom());
    painter.restore();
}

void drawG::drawAlignmentBackground(QPainter &painter, const QRect &area, int code)
{
    // As in drawGuideLines, mid is not offset by area.top().
    const int mid = area.height() / 2;
    const ChannelLook look(test->channel(code));
    // A 200-pixel band, rows mid - 100 through mid + 99, in a light tint of the channel colour;
    // its lower dashed line at mid + 100 falls just under the band.
    painter.fillRect(QRect(QPoint(area.left(), mid - 100), QPoint(area.right(), mid + 99)),
                     withLightness(look.color, 220));
    painter.save();
    switchOffRenderHints(painter);
    painter.setPen(bandAxisPen);
    for (int y : {mid, mid - 100, mid + 100})
        drawHorizontalLine(painter, area, y);
    painter.restore();
}
