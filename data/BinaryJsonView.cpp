/*
 * Checks a binary JSON document where it lies, then reads single values from it by key or index
 * without building Qt's JSON types. read() first applies the size limit and BinaryJsonBounds check
 * that BinaryJson::decode uses. It then checks the header and walks every container through
 * validContainer, validValue and keyAt. Each child is limited to the room its parent leaves it,
 * which is its offset up to the parent's table. Only after that walk succeeds does m_bytes keep
 * the document. member, at and string then trust that layout and make no bounds checks of their
 * own.
 */
#include "BinaryJsonView.h"

#include "BinaryJson.h"
#include "BinaryJsonBounds.h"
#include "BinaryJsonObject.h"

#include <QtEndian>

#include <cstring>

namespace {

// Qt's layout as BinaryJsonObject writes it (BinaryJsonBounds tells it
// whole), behind an 8-byte header.
constexpr quint32 kHeader = 8;
// Taken from BinaryJsonObject so the reader and the writer share one layout.
constexpr quint32 kHead = BinaryJsonObject::kBaseSize;
constexpr quint32 kWord = BinaryJsonObject::kWordSize;
constexpr quint32 kInlineFlag = BinaryJsonObject::kInlineFlag;
constexpr quint32 kLatinKeyFlag = BinaryJsonObject::kLatinKeyFlag;
constexpr int kOffsetShift = BinaryJsonObject::kOffsetShift;

// The low three bits of a value word hold its type; the offset sits above kOffsetShift.
quint32 typeOf(quint32 word)
{
    return word & 7;
}

}  // namespace

quint32 BinaryJsonView::word(quint32 at) const
{
    return qFromLittleEndian<quint32>(m_bytes.constData() + at);
}

bool BinaryJsonView::read(const QByteArray &document)
{
    // Cleared first, so a refused document leaves nothing readable and root() gives an empty
    // Value.
    m_bytes.clear();
    // Larger than Qt ever writes, or past what a record may expand to, as BinaryJson::decode refuses it.
    if (document.size() > BinaryJson::kMaxDocumentBytes || !BinaryJsonBounds::withinBounds(document)
        || quint32(document.size()) < kHeader + kHead || std::memcmp(document.constData(), "qbjs", 4) != 0)
        return false;
    m_bytes = document;
    const quint32 rootSize = word(kHeader);
    // Word 4 is the version, which must be 1. The root's size must fit in the bytes, and bit 0 of
    // its length word must mark an object, as decode accepts only an object.
    const bool valid = word(4) == 1 && quint64(kHeader) + rootSize <= quint64(document.size())
                       && (word(kHeader + 4) & 1) && validContainer(kHeader, rootSize, true, 1);
    // Dropped so that no accessor walks bytes that failed a check.
    if (!valid)
        m_bytes.clear();
    return valid;
}

// Qt's checks in Qt's order, so every read stays inside the container.
bool BinaryJsonView::validContainer(quint32 at, quint64 room, bool isObject, int depth) const
{
    if (depth > BinaryJsonBounds::kMaxDepth || quint64(at) + kHead > quint64(m_bytes.size()))
        return false;
    const quint32 size = word(at);
    const quint32 length = word(at + 4) >> 1;
    const quint32 tableOffset = word(at + 8);
    // The table must end inside the container. For example, length 3 with tableOffset 20 needs a
    // size of at least 32.
    if (size > room || quint64(tableOffset) + quint64(length) * kWord > size)
        return false;
    Key last;
    for (quint32 i = 0; i < length; ++i) {
        const quint32 slot = word(at + tableOffset + kWord * i);
        if (!isObject) {
            if (!validValue(slot, at, tableOffset, depth))
                return false;
            continue;
        }
        // An object's slot holds the offset of its entry: the value word, then the key.
        if (quint64(slot) + kWord >= tableOffset)
            return false;
        const quint32 entry = word(at + slot);
        Key key;
        // Keys must not decrease. Equal neighbours pass, which is why member keeps the last of a
        // repeated key.
        if (!keyAt(at + slot + kWord, tableOffset - slot - kWord, entry & kLatinKeyFlag, key)
            || (i > 0 && compare(m_bytes, key, last) < 0) || !validValue(entry, at, tableOffset, depth))
            return false;
        last = key;
    }
    return true;
}

bool BinaryJsonView::validValue(quint32 value, quint32 containerAt, quint32 tableOffset, int depth) const
{
    const quint32 type = typeOf(value);
    // These types live entirely in the word itself, so there is no offset to check.
    if (type == BinaryJsonObject::Null || type == BinaryJsonObject::Bool
        || (type == BinaryJsonObject::Double && (value & kInlineFlag)))
        return true;
    if (type > BinaryJsonObject::Object)
        return false;
    const quint32 offset = value >> kOffsetShift;
    // The offset must clear the container head and leave a word before the table. The room passed
    // on below is then tableOffset - offset.
    if (offset < kHead || quint64(offset) + kWord > tableOffset)
        return false;
    const quint32 at = containerAt + offset;
    Key text;
    switch (type) {
    case BinaryJsonObject::String:
        // For a string the inline flag means Latin-1 with a 16-bit length, just as for a key.
        return keyAt(at, tableOffset - offset, value & kInlineFlag, text);
    case BinaryJsonObject::Double:
        return true;
    default:
        return validContainer(at, tableOffset - offset, type == BinaryJsonObject::Object, depth + 1);
    }
}

bool BinaryJsonView::keyAt(quint32 at, quint64 room, bool latin, Key &key) const
{
    // A Latin-1 text has a 16-bit length prefix. Otherwise a 32-bit count of UTF-16 units comes
    // first.
    const quint32 prefix = latin ? 2 : 4;
    if (room < prefix)
        return false;
    key.latin = latin;
    key.at = at + prefix;
    key.length = latin ? qFromLittleEndian<quint16>(m_bytes.constData() + at) : word(at);
    // UTF-16 units take two bytes each. For example, room 10 with a 4-byte prefix allows a length
    // of at most 3.
    return key.length <= (latin ? room - prefix : (room - prefix) / 2);
}

int BinaryJsonView::compare(const QByteArray &bytes, const Key &a, const Key &b)
{
    const auto unit = [&bytes](const Key &key, quint32 i) -> quint16 {
        // Latin-1 bytes are widened to 16 bits, so a Latin-1 key and a UTF-16 key compare unit by
        // unit.
        return key.latin ? quint8(bytes[int(key.at + i)])
                         : qFromLittleEndian<quint16>(bytes.constData() + key.at + 2 * i);
    };
    const quint32 common = qMin(a.length, b.length);
    for (quint32 i = 0; i < common; ++i) {
        const int difference = int(unit(a, i)) - int(unit(b, i));
        if (difference != 0)
            return difference;
    }
    // When one key is a prefix of the other, the shorter one sorts first.
    return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

bool BinaryJsonView::keyIs(const Key &key, QLatin1String name) const
{
    if (key.length != quint32(name.size()))
        return false;
    for (quint32 i = 0; i < key.length; ++i) {
        const quint16 unit = key.latin ? quint8(m_bytes[int(key.at + i)])
                                       : qFromLittleEndian<quint16>(m_bytes.constData() + key.at + 2 * i);
        if (unit != quint8(name[int(i)].toLatin1()))
            return false;
    }
    return true;
}

BinaryJsonView::Value BinaryJsonView::root() const
{
    return m_bytes.isEmpty() ? Value() : Value{BinaryJsonObject::Object, kHeader};
}

BinaryJsonView::Value BinaryJsonView::member(const Value &object, QLatin1String name) const
{
    if (typeOf(object.word) != BinaryJsonObject::Object)
        return Value();
    const quint32 length = word(object.at + 4) >> 1;
    const quint32 tableOffset = word(object.at + 8);
    Value found;
    for (quint32 i = 0; i < length; ++i) {
        const quint32 slot = word(object.at + tableOffset + kWord * i);
        const quint32 entry = word(object.at + slot);
        Key key;
        // No result is checked here, because read() already proved every entry's key fits.
        keyAt(object.at + slot + kWord, tableOffset - slot - kWord, entry & kLatinKeyFlag, key);
        // Qt reads the members in turn into the object: the last of a key stays.
        if (keyIs(key, name))
            found = Value{entry, object.at + (entry >> kOffsetShift)};
    }
    return found;
}

int BinaryJsonView::size(const Value &array) const
{
    return typeOf(array.word) == BinaryJsonObject::Array ? int(word(array.at + 4) >> 1) : 0;
}

BinaryJsonView::Value BinaryJsonView::at(const Value &array, int index) const
{
    if (index < 0 || index >= size(array))
        return Value();
    // The table offset is the container's third word. An element's offset is counted from the
    // array's start.
    const quint32 element = word(array.at + word(array.at + 8) + kWord * quint32(index));
    return Value{element, array.at + (element >> kOffsetShift)};
}

QString BinaryJsonView::string(const Value &value) const
{
    if (typeOf(value.word) != BinaryJsonObject::String)
        return QString();
    const char *at = m_bytes.constData() + value.at;
    if (value.word & kInlineFlag)
        return QString::fromLatin1(at + 2, qFromLittleEndian<quint16>(at));
    // Allocated uninitialized, then filled by converting the little-endian UTF-16 units straight
    // into the string's buffer.
    QString text(int(qFromLittleEndian<quint32>(at)), Qt::Uninitialized);
    qFromLittleEndian<quint16>(at + 4, text.size(), text.data());
    return text;
}
