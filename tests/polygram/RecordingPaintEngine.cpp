/*
 * Implements a QPaintEngine that records what a QPainter draws instead of rasterising it.
 * updateState caches the pen, brush, font, transform and hints the painter sends. Each draw call
 * then appends entries to the public vectors, mapped to device pixels through the cached transform
 * and stamped with one running sequence number. Ellipses and paths are flattened into polygons,
 * points become zero-length lines, and the image calls keep only their target rectangle. A text
 * piece that continues the previous one is merged into it. begin resets the cached pen, brush and
 * transform but keeps the records; clear empties the records and restarts the sequence.
 */
#include "RecordingPaintEngine.h"

#include <QPainter>
#include <QPainterPath>

// Declaring every feature keeps QPainter from emulating any of them on its side, so draw calls
// arrive here as the painter issued them.
RecordingPaintEngine::RecordingPaintEngine()
    : QPaintEngine(AllFeatures)
{
}

// The font, render hints and recorded vectors carry over from an earlier painter. Returning true
// lets the painter become active.
bool RecordingPaintEngine::begin(QPaintDevice *)
{
    m_pen = QPen();
    m_brush = QBrush();
    m_transform = QTransform();
    return true;
}

bool RecordingPaintEngine::end()
{
    return true;
}

void RecordingPaintEngine::updateState(const QPaintEngineState &state)
{
    // Only the parts flagged dirty are meaningful in the state, so each is copied just when its
    // flag is set.
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyPen)
        m_pen = state.pen();
    if (dirty & DirtyBrush)
        m_brush = state.brush();
    if (dirty & DirtyFont)
        m_font = state.font();
    if (dirty & DirtyTransform)
        m_transform = state.transform();
    if (dirty & DirtyHints)
        renderHints = state.renderHints();
}

void RecordingPaintEngine::clear()
{
    texts.clear();
    rects.clear();
    polylines.clear();
    lines.clear();
    images.clear();
    // m_textEnd needs no reset: with texts empty, the next piece cannot be merged into anything.
    m_sequence = 0;
}

void RecordingPaintEngine::drawRects(const QRectF *r, int rectCount)
{
    // mapRect yields the bounding box of the mapped rectangle, so under a rotation the
    // axis-aligned bounds are recorded, not the rotated shape.
    for (int i = 0; i < rectCount; ++i)
        rects.append({m_transform.mapRect(r[i]), m_brush, m_pen, m_sequence++});
}

void RecordingPaintEngine::drawLines(const QLineF *l, int lineCount)
{
    for (int i = 0; i < lineCount; ++i)
        lines.append({m_transform.map(l[i]), m_pen, m_sequence++});
}

void RecordingPaintEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode)
{
    QPolygonF polygon(pointCount);
    std::copy(points, points + pointCount, polygon.begin());
    // Every mode but PolylineMode counts as closed, so OddEven, Winding and Convex all record a
    // polygon.
    recordPolygon(polygon, mode != PolylineMode);
}

void RecordingPaintEngine::drawPoints(const QPointF *points, int pointCount)
{
    // A point is recorded as a zero-length line at its mapped position, carrying the pen that drew
    // it.
    for (int i = 0; i < pointCount; ++i)
        lines.append({m_transform.map(QLineF(points[i], points[i])), m_pen, m_sequence++});
}

void RecordingPaintEngine::drawEllipse(const QRectF &rect)
{
    QPainterPath path;
    // Routing the ellipse through drawPath records it as a flattened polygon, like any other path.
    path.addEllipse(rect);
    drawPath(path);
}

void RecordingPaintEngine::drawPath(const QPainterPath &path)
{
    // toSubpathPolygons flattens curves into segments, one polygon per subpath, so each subpath
    // gets its own sequence number. A subpath is closed when its first and last points coincide.
    for (const QPolygonF &polygon : path.toSubpathPolygons())
        recordPolygon(polygon, polygon.isClosed());
}

void RecordingPaintEngine::recordPolygon(const QPolygonF &polygon, bool closed)
{
    // Pen and brush are both kept whether or not the shape is closed, so an open polyline still
    // carries the painter's brush.
    polylines.append({m_transform.map(polygon), m_pen, m_brush, closed, m_sequence++});
}

// QPainter hands a string over in pieces of one script each ("III.05" and "К");
// a piece that starts where the last one ended, drawn alike, continues it.
void RecordingPaintEngine::appendText(const QPointF &logicalPos, const QTextItem &item)
{
    // QPainter draws text with the pen, so its colour is the text's colour.
    const QColor color = m_pen.color();
    // Built in logical coordinates upward from the baseline. For example, a piece at (10, 50) with
    // ascent 8, descent 2 and width 30 gives (10, 42, 30, 10) before mapping.
    const QRectF box = m_transform.mapRect(
        QRectF(logicalPos.x(), logicalPos.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    if (!texts.isEmpty()) {
        RecordedText &last = texts.last();
        // The two points are compared in the painter's coordinates, within 0.01 Manhattan
        // distance, so rounding in the advances still joins the pieces.
        const bool continues = (logicalPos - m_textEnd).manhattanLength() < 0.01
            && last.transform == m_transform && last.font == item.font() && last.color == color;
        if (continues) {
            last.text += item.text();
            last.box |= box;
            // Moving the end point lets a third piece join as well. The merged entry keeps its
            // first piece's pos, clip and sequence.
            m_textEnd.rx() += item.width();
            return;
        }
    }
    // clipBoundingRect is in logical coordinates, so it is mapped by the painter's combined
    // transform to match the device-pixel box.
    const QRectF clip = painter()->hasClipping()
                            ? painter()->combinedTransform().mapRect(painter()->clipBoundingRect())
                            : QRectF();
    texts.append({m_transform.map(logicalPos), item.text(), item.font(), color, m_transform, m_sequence++, box, clip});
    // Only a new entry sets the end point here; merged pieces advance it above.
    m_textEnd = logicalPos + QPointF(item.width(), 0);
}

void RecordingPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    appendText(p, textItem);
}

void RecordingPaintEngine::drawPixmap(const QRectF &r, const QPixmap &, const QRectF &)
{
    // Only where the image lands is kept; its source rectangle and pixels are ignored, as in the
    // two image calls below.
    images.append({m_transform.mapRect(r), m_sequence++});
}

void RecordingPaintEngine::drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags)
{
    images.append({m_transform.mapRect(r), m_sequence++});
}

void RecordingPaintEngine::drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &)
{
    images.append({m_transform.mapRect(r), m_sequence++});
}
