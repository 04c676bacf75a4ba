#pragma once

#include "wire/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <string_view>

// JSON text in and out, and the reading rules shared by every record decoder.
namespace velorine::json {

// Parses a complete JSON text; throws JsonSyntaxError on malformed text or trailing characters.
boost::json::value parse(std::string_view text);
boost::json::value parse(const QByteArray& bytes);
inline boost::json::value parse(const char* text)
{
    return parse(std::string_view(text));
}

// Compact JSON text, in the stored key order.
QByteArray serialize(const boost::json::value& value);
QByteArray serialize(const boost::json::object& object);

QString toQString(boost::json::string_view text);
boost::json::string toJsonString(const QString& text);
// A JSON string, or null when the text is absent.
boost::json::value toJsonValue(const std::optional<QString>& text);
boost::json::value toJsonValue(const std::optional<qint64>& number);
boost::json::value toJsonValue(const std::optional<bool>& flag);
boost::json::array toJsonArray(const QStringList& texts);
// The written forms of records, in list order.
template <typename T>
boost::json::array toJsonArray(const QList<std::shared_ptr<T>>& records)
{
    boost::json::array array;
    array.reserve(std::size_t(records.size()));
    for (const std::shared_ptr<T>& record : records)
        array.emplace_back(record->toJson());
    return array;
}

// The integer rule of the wire: a number written without fraction or exponent that fits in 64 signed bits.
// Anything else (a real, an unsigned above the signed range, a non-number) gives nothing.
std::optional<qint64> toInteger(const boost::json::value& value);

// The text form of any value: a string is itself, true gives "true", null "null", 12 "12"; arrays and
// objects give their compact JSON text.
QString textForm(const boost::json::value& value);

// Reads the members of one JSON object on behalf of a named record; every rule violation throws a
// DecodeError naming the record and the key.
//   required: present, not null and of the type;
//   optional: absent or null gives nothing, another type fails;
//   default:  absent or null gives the default, another type fails;
//   as received: any value, null when absent.
class Reader
{
public:
    // Throws DecodeError when the value is not an object.
    Reader(const boost::json::value& value, const char* record);

    const boost::json::object& object() const { return *m_object; }
    const char* record() const { return m_record; }

    // The member when present and not null, else nullptr.
    const boost::json::value* find(std::string_view key) const;

    qint64 requiredInt(std::string_view key) const;
    QString requiredText(std::string_view key) const;
    bool requiredBool(std::string_view key) const;

    std::optional<qint64> optionalInt(std::string_view key) const;
    std::optional<QString> optionalText(std::string_view key) const;
    std::optional<bool> optionalBool(std::string_view key) const;
    std::optional<boost::json::object> optionalObject(std::string_view key) const;
    // nullptr when absent or null; fails when present and not an array.
    const boost::json::array* optionalArray(std::string_view key) const;

    qint64 intOr(std::string_view key, qint64 fallback) const;
    QString textOr(std::string_view key, const QString& fallback = {}) const;
    bool boolOr(std::string_view key, bool fallback) const;

    boost::json::value asReceived(std::string_view key) const;

    // Decodes every element of an array with T::fromJson; each element must be an object.
    template <typename T>
    QList<std::shared_ptr<T>> decodeEach(std::string_view key, const boost::json::array& items) const
    {
        QList<std::shared_ptr<T>> records;
        records.reserve(qsizetype(items.size()));
        for (const boost::json::value& item : items) {
            if (!item.is_object())
                failNotObjects(key);
            records.append(T::fromJson(item));
        }
        return records;
    }

    // The list decoding of directory records: anything but an array gives the empty list.
    template <typename T>
    QList<std::shared_ptr<T>> listOrEmpty(std::string_view key) const
    {
        const boost::json::value* member = find(key);
        if (!member || !member->is_array())
            return {};
        return decodeEach<T>(key, member->get_array());
    }

    // Absent or null gives the empty list; anything else must be an array of objects.
    template <typename T>
    QList<std::shared_ptr<T>> listOrFail(std::string_view key) const
    {
        const boost::json::array* items = optionalArray(key);
        return items ? decodeEach<T>(key, *items) : QList<std::shared_ptr<T>>{};
    }

    // Absent or null gives the nested record absent; a non-object too.
    template <typename T>
    std::shared_ptr<T> nestedOrNull(std::string_view key) const
    {
        const boost::json::value* member = find(key);
        return member && member->is_object() ? T::fromJson(*member) : nullptr;
    }

    [[noreturn]] void fail(std::string_view key, const QString& problem) const;

private:
    [[noreturn]] void failNotObjects(std::string_view key) const;

    const boost::json::object* m_object;
    const char* m_record;
};

// Decodes an answer that must be an array of objects, each with T::fromJson; `record` names T in errors.
template <typename T>
QList<std::shared_ptr<T>> decodeList(const boost::json::value& value, const char* record)
{
    if (!value.is_array())
        throw DecodeError(QString::fromUtf8(record), {}, QStringLiteral("la réponse n’est pas une liste"));
    QList<std::shared_ptr<T>> records;
    records.reserve(qsizetype(value.get_array().size()));
    for (const boost::json::value& item : value.get_array())
        records.append(T::fromJson(item));
    return records;
}

} // namespace velorine::json
