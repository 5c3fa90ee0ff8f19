#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

// A binary JSON document read where it lies: refused by the checks
// BinaryJson::decode makes (its size, BinaryJsonBounds, and every check Qt's
// validation makes, strings included), then its values taken by key as a
// QJsonObject read from it gives them, without building Qt's JSON types for
// the parts nobody asks for. For reading a few values of many documents.
class BinaryJsonView
{
public:
    // A value of the document: the word of its entry and, for a value kept
    // apart from the word, where its bytes start. A missing value is Null.
    struct Value {
        quint32 word = 0;
        quint32 at = 0;
    };

    // False, and nothing to read, when the bytes hold no object BinaryJson::decode takes.
    bool read(const QByteArray &document);
    // The root object.
    Value root() const;
    // As QJsonObject::value gives it: the last member of the key, Null when
    // there is none or object is no object.
    Value member(const Value &object, QLatin1String key) const;
    // As QJsonArray gives them: no elements when array is no array.
    int size(const Value &array) const;
    Value at(const Value &array, int index) const;
    // As QJsonValue::toString gives it: empty when value is no string.
    QString string(const Value &value) const;

private:
    struct Key {
        quint32 at = 0;  // the first character
        quint32 length = 0;
        bool latin = true;
    };
    quint32 word(quint32 at) const;
    // Each container is given the room its parent leaves it.
    bool validContainer(quint32 at, quint64 room, bool isObject, int depth) const;
    bool validValue(quint32 value, quint32 containerAt, quint32 tableOffset, int depth) const;
    // The key of the entry at `at`, or the string there, within room bytes; false when it does not fit.
    bool keyAt(quint32 at, quint64 room, bool latin, Key &key) const;
    static int compare(const QByteArray &bytes, const Key &a, const Key &b);
    bool keyIs(const Key &key, QLatin1String name) const;

    QByteArray m_bytes;
};
