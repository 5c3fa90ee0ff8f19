// Question and answer marks, their captions, reaction shades and value captions.
#include "drawG.h"

#include "ChannelLook.h"
#include "data/QuestionKindName.h"
#include "data/SharedHelpers.h"
#include "data/SignalAnalysis.h"
#include "fancy/FontScale.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Shades fade in five steps from one presentation group to the next.
const QColor kShades[5] = {
    QColor(255, 255, 224, 255), QColor(230, 230, 199, 230), QColor(205, 205, 174, 205),
    QColor(180, 180, 149, 155), QColor(155, 155, 124, 105),
};
// Opaque; used for the highlighted mark's reaction shade.
const QColor kHighlightedShade(200, 255, 255, 255);

// The text broken after its spaces into lines no wider than room; a word
// wider than that has a line of its own. A text that fits keeps its spaces.
QStringList wrappedLines(const QString &text, const QFontMetrics &metrics, int room)
{
    // Starts with one empty line so that the first word always has a place; an empty text gives
    // one empty line.
    QStringList lines{QString()};
    // Each match is one word together with the spaces after it.
    QRegularExpressionMatchIterator words = QRegularExpression(QStringLiteral("\\S+\\s*")).globalMatch(text);
    while (words.hasNext()) {
        const QString word = words.next().captured();
        // A word always joins an empty line, so one wider than room still gets a line; otherwise
        // it joins only if the line with it, trailing spaces dropped, fits. At room 100, with
        // 40-pixel words and 5-pixel spaces, "one two" measures 85 and stays, while adding "three"
        // would make 130, so "three" starts a new line.
        if (lines.last().isEmpty() || metrics.horizontalAdvance((lines.last() + word).trimmed()) <= room) {
            lines.last() += word;
            continue;
        }
        // A line that is broken off loses its trailing spaces; the last line keeps its own.
        lines.last() = lines.last().trimmed();
        lines << word;
    }
    return lines;
}

QColor shadeColor(int group, bool highlighted)
{
    if (highlighted)
        return kHighlightedShade;
    // Groups count from 1; a damaged mark's group 0 or below takes the first.
    return group > 0 ? kShades[(group - 1) % 5] : kShades[0];
}

}  // namespace

bool drawG::isVisible(double reference, double rightEdge, int width, double pause)
{
    // Example: right edge 1000, width 600 and pause 200 make references from 200 through 1200
    // visible.
    return reference >= rightEdge - width - pause && reference <= rightEdge + pause;
}

qint64 drawG::pausePixels() const
{
    // Computed in 64 bits and truncated: a length of 15 at timeScale 50 gives 6000 pixels.
    return qint64(test->ia.nIALength) * 20 * 1000 / timeScale;
}

void drawG::fillQuestionIntervals(QPainter &painter, const QRect &area, int n, float xShift, const Labels &marks)
{
    // Ticks are mapped to pixels at timeScale, and tick n falls on the area's right edge. With
    // rightEdge 1000 and width 600, leftEdge is 400, so a start at 700 and an end at 760 fill from
    // 300, 60 pixels wide.
    const double rightEdge = n * 1000.0 / timeScale;
    const double leftEdge = rightEdge - area.width();
    const qint64 pause = pausePixels();
    for (const Inspection::_Label &mark : marks) {
        qint64 start = tickPixel(mark.TickQStart);
        const qint64 end = tickPixel(mark.TickQEnd);
        // A start at pixel 0 counts as unset, and the fill begins 10 pixels before its end.
        if (start == 0)
            start = end - 10;
        if (!isVisible(end, rightEdge, area.width(), pause))
            continue;
        // Equal start and end ticks fill on to the area's right edge; any fill is at least 5
        // pixels wide.
        const double right = mark.TickQStart == mark.TickQEnd ? area.right() : end - leftEdge - xShift;
        const double left = start - leftEdge - xShift;
        const double width = qMax(right - left, 5.0);
        painter.fillRect(QRectF(left, area.top(), width, area.height()), questionBrush);
    }
}

void drawG::fillAnswerIntervals(QPainter &painter, const QRect &area, int n, float xShift, const Labels &marks)
{
    const double rightEdge = n * 1000.0 / timeScale;
    const double leftEdge = rightEdge - area.width();
    const qint64 pause = pausePixels();
    for (int i = 0; i < marks.size(); ++i) {
        const qint64 start = tickPixel(marks[i].TickAStart);
        const qint64 end = tickPixel(marks[i].TickAEnd);
        // Marks with no answer start, and the highlighted mark, are left unfilled.
        if (start == 0 || i == highlightLabel || !isVisible(end, rightEdge, area.width(), pause))
            continue;
        const double left = start - leftEdge - xShift;
        const double right = start == end ? area.right() : end - leftEdge - xShift;
        painter.fillRect(QRect(truncated(left), area.top(), truncated(right - left), area.height()), answerBrush);
    }
}

// xShift is not used here; shades are placed by tick alone.
void drawG::fillReactionShades(QPainter &painter, const QRect &area, int n, float, const Labels &marks)
{
    const qint64 rightEdge = tickPixel(n);
    const qint64 leftEdge = rightEdge - area.width();
    const double pause = std::trunc(test->ia.nIALength) * 20 * 1000.0 / timeScale;
    for (int i = 0; i < marks.size(); ++i) {
        const qint64 end = tickPixel(marks[i].TickQEnd);
        if (!isVisible(end, rightEdge, area.width(), pause))
            continue;
        const qint64 x = end - leftEdge;
        const qint64 left = qMax<qint64>(0, x);
        if (left >= area.right())
            continue;
        // Clipped to the area's right edge: with area width 600, rightEdge 1000, an end at 900 and
        // a pause of 200, left is 500 and width 99.
        const double width = qMin(double(area.right()), x + pause) - left;
        painter.fillRect(QRectF(left, area.top(), width, area.height()),
                         shadeColor(marks[i].Group, i == highlightLabel));
    }
}

void drawG::drawLabels(QPainter &painter, const QRect &area, int n, float xShift, const Labels &marks)
{
    const double rightEdge = n * 1000.0 / timeScale;
    const qint64 pause = pausePixels();
    for (const Inspection::_Label &mark : marks) {
        qint64 start = tickPixel(mark.TickQStart);
        // A mark with no start takes start -10 and end 0, so its visibility is judged at 0.
        qint64 end = 0;
        if (start != 0)
            end = tickPixel(mark.TickQEnd);
        else
            start = -10;
        // A mark of zero length is skipped.
        if (!isVisible(end, rightEdge, area.width(), pause) || start == end)
            continue;
        // Captions are not culled by x: the device clips them.
        const double x = area.width() - (n - qint64(mark.TickQEnd)) * 1000.0 / timeScale - xShift;
        drawLabelCaption(painter, float(x), mark, area);
    }
}

QString drawG::labelCaption(const Inspection::_Label &mark) const
{
    // QString::asprintf reads %s as UTF-8, hence the conversions.
    const QByteArray group = romanNumeral(mark.Group).toUtf8();
    const Inspection::_Theme &question = qAsConst(*test).theme(mark.Theme);
    const QByteArray text = question.Theme.toUtf8();
    // Themes from 10000 on read as the group followed by .00, with no kind letter.
    if (mark.Theme >= 10000)
        return QString::asprintf("%s.%.2d   %s", group.constData(), 0, text.constData());
    if (QuestionKind::isInternational(question.SubType)) {
        const QByteArray letter = questionKindName(question.SubType).toUtf8();
        return QString::asprintf("%s.%s%d   %s", group.constData(), letter.constData(), int(question.Number),
                                 text.constData());
    }
    // Theme 4 prints as 05 after the group, followed by the kind's name; a negative SubType falls
    // back to Type.
    const QByteArray letter = questionKindName(question.SubType >= 0 ? question.SubType : question.Type).toUtf8();
    return QString::asprintf("%s.%.2d%s   %s", group.constData(), mark.Theme + 1, letter.constData(),
                             text.constData());
}

QString drawG::answerText(const Inspection::_Label &mark) const
{
    switch (qAsConst(*test).theme(mark.Theme).Answer) {
    case 0:
        // Only answers 0 and 1 have a text; any other value gives an empty string, drawn as an
        // empty line.
        return tr("Нет");
    case 1:
        return tr("Да");
    default:
        return QString();
    }
}

QPen drawG::captionPenOf(const Inspection::_Label &mark) const
{
    // Themes from 10000 on, and any other type, use the grey caption pen; control, test and
    // neutral questions get dark blue, dark red and dark green.
    if (mark.Theme >= 10000)
        return captionPen;
    switch (qAsConst(*test).theme(mark.Theme).Type) {
    case QuestionKind::Control:
        return controlPen;
    case QuestionKind::Test:
        return testPen;
    case QuestionKind::Neutral:
        return neutralPen;
    default:
        return captionPen;
    }
}

void drawG::drawLabelCaption(QPainter &painter, float x, const Inspection::_Label &mark, const QRect &area)
{
    // Measured without a device, so with screen metrics even when printing.
    const QFontMetrics metrics(captionFont);
    // Up the mark from the area's bottom; a caption longer than the area is
    // high goes on in lines beside it.
    const QStringList lines = wrappedLines(labelCaption(mark), metrics, area.height() - 11);
    painter.save();
    painter.translate(x, area.bottom());
    // After the rotation, x runs up the mark and y runs to its right. Each line starts 10 pixels
    // above the bottom, the first baseline 15 pixels right of the mark, and each further line one
    // line height further right.
    painter.rotate(-90);
    painter.setPen(captionPenOf(mark));
    painter.setFont(captionFont);
    for (int line = 0; line < lines.size(); ++line)
        painter.drawText(QPointF(10, line * metrics.height() + 15), lines[line]);
    if (options & AnswerTexts)
        painter.drawText(QPointF(10, lines.size() * metrics.height() + 15), answerText(mark));
    painter.restore();
}

void drawG::drawValueCaptions(QPainter &painter, const QRect &area, int n, float xShift, const Labels &marks)
{
    painter.setFont(QGuiApplication::font());
    painter.setPen(timePen);
    const double rightEdge = n * 1000.0 / timeScale;
    const float pause = float(qint64(test->ia.nIALength) * 20000 / timeScale);
    const QVector<qint16> &level = *test->samples(ChannelCode::GSR_C);
    const QVector<qint16> &pulse = *test->samples(ChannelCode::TGM);
    const QFontMetrics metrics = painter.fontMetrics();
    // Room for the widest caption with a four-digit number, plus a 10-pixel gap.
    const int reach = 10 + metrics.horizontalAdvance(tr("Пульс max=") + QStringLiteral("0000"));
    // Three lines under the area's top, spaced for the device's font: a
    // printer's is larger than the screen's.
    const int step = qMax(20, metrics.lineSpacing());
    const int top = area.top() + qMax(20, metrics.ascent() + 4);
    // A larger font widens the captions: a mark whose captions would run into
    // the previous mark's, as they would not at scale 1.0, writes them under
    // those. Every mark is placed, seen or not, so that a part drawn alone
    // matches the whole.
    const int width = reach - 10;
    // The caption width at font scale 1.0; scales below 1 count as 1.
    const int widthAtOne = int(width / std::max(1.0, Fancy::FontScale::factor()));
    // Far to the left, so the first mark never overlaps; starting on tier 1 keeps the first mark
    // on the top row.
    int previousX = INT_MIN / 2;
    int previousTier = 1;
    for (const Inspection::_Label &mark : marks) {
        float end = mark.TickQEnd * 1000.0f / timeScale;
        float start = mark.TickQStart * 1000.0f / timeScale;
        if (end == 0)
            end = start;
        if (start == 0)
            start = end - 10;
        if (start == end)
            continue;
        const float x = area.width() - (qint64(n) - mark.TickQEnd) * 1000.0f / timeScale - xShift;
        const int captionX = truncated(x + 10);
        // A mark goes under only when the previous mark is on top and its captions start within
        // width but not within widthAtOne of it, so tiers never stack deeper than two. Example:
        // width 120 and factor 1.5 give widthAtOne 80; with the previous mark at 100 and this one
        // at 190, this one goes under.
        const bool under = previousTier == 0 && captionX < previousX + width && captionX >= previousX + widthAtOne;
        previousTier = under ? 1 : 0;
        previousX = captionX;
        // A mark left of the area still shows its captions' ends.
        if (!isVisible(end, rightEdge, area.width() + reach, pause))
            continue;
        // Tier 1 moves the three lines below the three lines of tier 0.
        const int first = top + previousTier * 3 * step;
        // Marks moved before the start or after the end read nothing.
        if (mark.TickQStart >= 0 && mark.TickQStart < level.size()) {
            // The sample at the question's start, plus 2047.
            painter.drawText(QPoint(captionX, first),
                             tr("КГР (ТС)=") + QString::number(level[mark.TickQStart] + 2047));
        }
        const double reactionEnd = mark.TickQEnd + 20 * test->ia.nIALength;
        // Pulse extremes wait until the reaction time has passed, unless the test is recorded.
        if (pulse.isEmpty() || !(test->recorded || reactionEnd < n))
            continue;
        // When the range holds no sample, the lines read min=1000 and max=0.
        int lowest = 1000;
        int highest = 0;
        // Runs from the question's start, at least 0, to the reaction's end, and stays within the
        // samples.
        for (int i = qMax(0, mark.TickQStart); i < reactionEnd && i < pulse.size(); ++i) {
            const int perMinute = toPerMinute(pulse[i]);
            lowest = qMin(lowest, perMinute);
            highest = qMax(highest, perMinute);
        }
        painter.drawText(QPoint(captionX, first + step), tr("Пульс min=") + QString::number(lowest));
        painter.drawText(QPoint(captionX, first + 2 * step), tr("Пульс max=") + QString::number(highest));
    }
}
