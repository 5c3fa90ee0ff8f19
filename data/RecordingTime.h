#pragma once

#include <QDateTime>
#include <QString>

// A test's recording time as its structure stores it: "yyyy-MM-dd hh:mm:ss".
namespace RecordingTime {

// Empty for an invalid time.
QString text(const QDateTime &time);
// Invalid when the text holds no time.
QDateTime fromText(const QString &text);
// The day of the time the text holds; invalid when it holds none.
QDate dayOf(const QString &text);

}  // namespace RecordingTime
