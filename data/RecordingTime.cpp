#include "RecordingTime.h"

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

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
    static const QString shape = QStringLiteral("0000-00-00 00:00:00");
    bool plain = text.size() == shape.size();
    for (int i = 0; plain && i < text.size(); ++i)
        plain = shape[i] == QLatin1Char('0') ? text[i].isDigit() && text[i].unicode() < 128 : text[i] == shape[i];
    if (plain) {
        const auto number = [&text](int at, int length) { return text.midRef(at, length).toInt(); };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        const QDateTime dateTime(date, time);
        if (date.isValid() && time.isValid() && dateTime.time() == time)
            return dateTime;
    }
    return QDateTime::fromString(text, kFormat);
}

}  // namespace RecordingTime
