#include "RecordingTime.h"

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool hasPlainShape(const QString &text)
{
    static const QString shape = QStringLiteral("0000-00-00 00:00:00");
    bool plain = text.size() == shape.size();
    for (int i = 0; plain && i < text.size(); ++i)
        plain = shape[i] == QLatin1Char('0') ? text[i].isDigit() && text[i].unicode() < 128 : text[i] == shape[i];
    return plain;
}

int numberAt(const QString &text, int at, int length)
{
    return text.midRef(at, length).toInt();
}

// The date and time of text of the plain shape; false for any other text.
bool plainParts(const QString &text, QDate &date, QTime &time)
{
    if (!hasPlainShape(text))
        return false;
    date = QDate(numberAt(text, 0, 4), numberAt(text, 5, 2), numberAt(text, 8, 2));
    time = QTime(numberAt(text, 11, 2), numberAt(text, 14, 2), numberAt(text, 17, 2));
    return date.isValid() && time.isValid();
}

}  // namespace

namespace RecordingTime {

QString text(const QDateTime &time)
{
    return time.isValid() ? time.toString(kFormat) : QString();
}

// Qt's format parser asks the time zone several times per call, which made
// reading the tests of many files slow; text of that exact shape is taken
// apart here, and any other (or a time the clock skips) goes through the
// parser as before.
QDateTime fromText(const QString &text)
{
    QDate date;
    QTime time;
    if (plainParts(text, date, time)) {
        const QDateTime dateTime(date, time);
        if (dateTime.time() == time)
            return dateTime;
    }
    return QDateTime::fromString(text, kFormat);
}

// Without a local time: making one takes the C library's time-zone lock,
// which threads reading many files at once queued on.
QDate dayOf(const QString &text)
{
    QDate date;
    QTime time;
    return plainParts(text, date, time) ? date : fromText(text).date();
}

}  // namespace RecordingTime
