// The JSON documents of a test: its structure, marks, channels and samples.
#include "InspectionTest.h"

#include "BinaryJsonNumbers.h"
#include "ChannelBindings.h"
#include "JsonRecords.h"
#include "RecordingTime.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Key of the time samples in both stored forms: samplesToJson writes it and both samplesFromJson
// readers look it up, so all three must keep this one key.
const QString kTimeKey = QStringLiteral("TimeMM");

QString withoutControlCharacters(const QString &name)
{
    // Drops newlines, tabs, carriage returns and both quote marks, so "a\"b\tc" becomes "abc". The
    // expression is static and is built only once.
    static const QRegularExpression unsafe(QStringLiteral("[\\n\\t\\r\"']"));
    return QString(name).remove(unsafe);
}

template <typename Number>
void numbersFromArray(const QJsonValue &value, QVector<Number> &numbers)
{
    // A value that is not an array reads as an empty array, so the vector ends up empty. An
    // element that is not a number reads as 0 through toInt before it is converted to Number.
    const QJsonArray array = value.toArray();
    numbers.clear();
    numbers.reserve(array.size());
    for (const QJsonValue &element : array)
        numbers.append(Number(element.toInt()));
}

}  // namespace

void InspectionTest::toJson(QJsonObject &object)
{
    // The member itself is cleaned before it is written, so the test in memory matches the stored
    // name after a save; this is why toJson cannot be const.
    name = withoutControlCharacters(name);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("ShowAllQuestSecondMonitor"), ShowAllQuestSecondMonitor);
    object.insert(QStringLiteral("themisNULL"), recordsToArray(themisNULL));
    object.insert(QStringLiteral("themis"), recordsToArray(themis));
    object.insert(QStringLiteral("orders"), recordsToArray(orders));
    object.insert(QStringLiteral("DateTimeRecorded"), RecordingTime::text(DateTimeRecorded));
    object.insert(QStringLiteral("Comments"), Comments);
}

void InspectionTest::fromJson(const QJsonObject &object)
{
    // The same cleaning as toJson, so a name edited by hand in the file loses the same characters.
    // A missing key gives an empty name and a false flag.
    name = withoutControlCharacters(object.value(QStringLiteral("name")).toString());
    ShowAllQuestSecondMonitor = object.value(QStringLiteral("ShowAllQuestSecondMonitor")).toBool();
    recordsFromArray(object.value(QStringLiteral("themisNULL")), themisNULL);
    recordsFromArray(object.value(QStringLiteral("themis")), themis);
    recordsFromArray(object.value(QStringLiteral("orders")), orders);
    // The time goes through RecordingTime's text form both ways, the same form toJson writes.
    DateTimeRecorded = RecordingTime::fromText(object.value(QStringLiteral("DateTimeRecorded")).toString());
    Comments = object.value(QStringLiteral("Comments")).toString();
}

namespace {

// An object of mark lists by key, as stored.
bool markListsToStored(std::initializer_list<std::pair<QString, const QVector<InspectionLabel> *>> lists,
                       BinaryJsonObject::Value &value)
{
    // A failed write of any list leaves value unchanged and returns false. Success also needs the
    // written object's data to be non-empty.
    BinaryJsonObject object;
    for (const auto &list : lists) {
        BinaryJsonObject::Value marks;
        if (!BinaryJsonNumbers::writeRecords(*list.second, marks))
            return false;
        object.insert(list.first, marks);
    }
    value = object.toValue();
    return !value.data.isEmpty();
}

}  // namespace

bool InspectionTest::labelsToJson(BinaryJsonObject::Value &value) const
{
    // Both lists go into one stored object; labelsFromJson reads them back under the same two
    // keys.
    return markListsToStored({{QStringLiteral("labelsNULL"), &labelsNULL}, {QStringLiteral("labels"), &labels}}, value);
}

void InspectionTest::labelsFromJson(const QJsonObject &object)
{
    recordsFromArray(object.value(QStringLiteral("labelsNULL")), labelsNULL);
    recordsFromArray(object.value(QStringLiteral("labels")), labels);
}

bool InspectionTest::labelsForRestoreToJson(BinaryJsonObject::Value &value) const
{
    // The restore list is stored under "labels", so labelsForRestoreFromJson reads that key.
    return markListsToStored({{QStringLiteral("labels"), &labelsForRestore}}, value);
}

void InspectionTest::labelsForRestoreFromJson(const QJsonObject &object)
{
    recordsFromArray(object.value(QStringLiteral("labels")), labelsForRestore);
}

void InspectionTest::channelsToJson(QJsonObject &object) const
{
    // One record per channel code, from 0 to ChannelCode::Count - 1, each under its channelKey.
    for (int code = 0; code < ChannelCode::Count; ++code) {
        QJsonObject record;
        channel(code).toJson(record);
        object.insert(ChannelCode::channelKey(code), record);
    }
}

void InspectionTest::channelsFromJson(const QJsonObject &object)
{
    // A missing channel key gives an empty object to that channel's fromJson.
    for (int code = 0; code < ChannelCode::Count; ++code)
        channel(code).fromJson(object.value(ChannelCode::channelKey(code)).toObject());
    // The display settings are the program's shared ones, not the stored copies.
    bindChannelSettings(*this, false);
}

bool InspectionTest::samplesToJson(BinaryJsonObject::Value &value) const
{
    BinaryJsonObject object;
    BinaryJsonObject::Value array;
    for (int code = 0; code < ChannelCode::Count; ++code) {
        if (!BinaryJsonNumbers::write(*samples(code), array))
            return false;
        object.insert(ChannelCode::dataKey(code), array);
    }
    // The time is written after every channel. Any failed write returns false before value is set.
    if (!BinaryJsonNumbers::write(TimeMM, array))
        return false;
    object.insert(kTimeKey, array);
    value = object.toValue();
    return value.type() == BinaryJsonObject::Object;
}

bool InspectionTest::samplesFromJson(const BinaryJsonObject::Value &value)
{
    // For a value that needs no separate stored bytes, the read runs with a StoredBytes built from
    // an empty byte array.
    StoredBytes none{QByteArray()};
    return samplesFromJson(none, value);
}

bool InspectionTest::samplesFromJson(StoredBytes &bytes, const BinaryJsonObject::Value &value)
{
    BinaryJsonObject object;
    // Everything is read into locals first. A failure on any channel or on the time returns false
    // and leaves the test's samples and TimeMM as they were.
    QVector<qint16> channels[ChannelCode::Count];
    QVector<qint32> time;
    if (!object.readValue(bytes, value))
        return false;
    for (int code = 0; code < ChannelCode::Count; ++code) {
        if (!BinaryJsonNumbers::read(bytes, object.value(ChannelCode::dataKey(code)), channels[code]))
            return false;
    }
    if (!BinaryJsonNumbers::read(bytes, object.value(kTimeKey), time))
        return false;
    // The swaps come only after every read has succeeded, so the test never holds some new
    // channels next to some old ones.
    for (int code = 0; code < ChannelCode::Count; ++code)
        samples(code)->swap(channels[code]);
    TimeMM.swap(time);
    return true;
}

void InspectionTest::samplesFromJson(const QJsonObject &object)
{
    // The plain JSON form reports no failure. A missing key leaves that channel, or the time,
    // empty.
    for (int code = 0; code < ChannelCode::Count; ++code)
        numbersFromArray(object.value(ChannelCode::dataKey(code)), *samples(code));
    numbersFromArray(object.value(kTimeKey), TimeMM);
}
