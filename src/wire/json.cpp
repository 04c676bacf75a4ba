/*
 * Parses and writes JSON text with Boost.JSON, and converts between QString and UTF-8 JSON
 * strings. It also implements the Reader that record decoders use to read one object's members.
 * Parse errors become JsonSyntaxError with a French reason and the position reached. Every Reader
 * rule violation goes through fail, which throws DecodeError with the record name and key. A
 * Reader keeps a pointer to the object inside the value it was given and to the record name, so
 * both must outlive it. textForm turns any value into text, with reals keeping a visible fraction.
 */
#include "wire/json.h"

#include <charconv>
#include <cmath>

namespace velorine::json {

namespace {

QString keyText(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

QString syntaxProblem(const boost::system::error_code& error)
{
    // Only these four Boost.JSON errors get their own wording; any other gives the generic one.
    if (error == boost::json::error::extra_data)
        return QStringLiteral("des caractères suivent la valeur JSON");
    if (error == boost::json::error::incomplete)
        return QStringLiteral("le texte JSON est incomplet");
    if (error == boost::json::error::too_deep)
        return QStringLiteral("le texte JSON est trop imbriqué");
    if (error == boost::json::error::exponent_overflow)
        return QStringLiteral("un nombre est trop grand");
    return QStringLiteral("le texte JSON est mal formé");
}

QString realText(double number)
{
    char buffer[32];
    // to_chars gives the shortest text that reads back to the same double, so 1.0 comes out as "1"
    // and 2.5 as "2.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A real keeps a visible fraction (1.0, not 1), as the service's own texts do.
    if (std::isfinite(number) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

boost::json::value parse(std::string_view text)
{
    boost::json::parser parser;
    boost::system::error_code error;
    // One write call parses the whole text and reports incomplete input or extra data after the
    // value; consumed is then the number of characters accepted before the error, which the
    // message reports as the position.
    const std::size_t consumed = parser.write(text.data(), text.size(), error);
    if (error) {
        throw JsonSyntaxError(QStringLiteral("Texte JSON invalide : %1 (position %2)")
                                  .arg(syntaxProblem(error))
                                  .arg(consumed));
    }
    return parser.release();
}

boost::json::value parse(const QByteArray& bytes)
{
    return parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QByteArray serialize(const boost::json::value& value)
{
    return QByteArray::fromStdString(boost::json::serialize(value));
}

QByteArray serialize(const boost::json::object& object)
{
    return QByteArray::fromStdString(boost::json::serialize(object));
}

QString toQString(boost::json::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

boost::json::string toJsonString(const QString& text)
{
    // Boost.JSON strings hold UTF-8 bytes, so the text is encoded first and copied into the new
    // string.
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

boost::json::value toJsonValue(const std::optional<QString>& text)
{
    return text ? boost::json::value(toJsonString(*text)) : boost::json::value(nullptr);
}

boost::json::value toJsonValue(const std::optional<qint64>& number)
{
    return number ? boost::json::value(std::int64_t(*number)) : boost::json::value(nullptr);
}

boost::json::value toJsonValue(const std::optional<bool>& flag)
{
    return flag ? boost::json::value(*flag) : boost::json::value(nullptr);
}

boost::json::array toJsonArray(const QStringList& texts)
{
    boost::json::array array;
    array.reserve(std::size_t(texts.size()));
    for (const QString& text : texts)
        array.emplace_back(toJsonString(text));
    return array;
}

std::optional<qint64> toInteger(const boost::json::value& value)
{
    // Boost.JSON stores a number without fraction or exponent as int64 when it fits, and as uint64
    // or double otherwise, so the kind alone decides: 3 passes, 3.0 and 1e3 do not.
    if (const std::int64_t* number = value.if_int64())
        return qint64(*number);
    return std::nullopt;
}

QString textForm(const boost::json::value& value)
{
    switch (value.kind()) {
    case boost::json::kind::string:
        return toQString(value.get_string());
    case boost::json::kind::null:
        return QStringLiteral("null");
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_:
        return realText(value.get_double());
    case boost::json::kind::array:
    case boost::json::kind::object:
        // The switch covers every kind, so only arrays and objects reach the compact serialization
        // below.
        break;
    }
    return QString::fromUtf8(json::serialize(value));
}

Reader::Reader(const boost::json::value& value, const char* record)
    : m_object(value.if_object())
    , m_record(record)
{
    // Checked here so every member reader can dereference m_object without testing it.
    if (!m_object)
        throw DecodeError(QString::fromUtf8(record), {},
                          QStringLiteral("la valeur reçue n’est pas un objet JSON"));
}

const boost::json::value* Reader::find(std::string_view key) const
{
    const boost::json::value* member = m_object->if_contains(key);
    // Treating null as absent is what lets the required, optional and default readers handle null
    // the same way.
    return member && !member->is_null() ? member : nullptr;
}

qint64 Reader::requiredInt(std::string_view key) const
{
    if (const std::optional<qint64> number = optionalInt(key))
        return *number;
    // fail is [[noreturn]] and throws, so no return is needed after it.
    fail(key, QStringLiteral("est absente ou nulle"));
}

QString Reader::requiredText(std::string_view key) const
{
    if (std::optional<QString> text = optionalText(key))
        return *std::move(text);
    fail(key, QStringLiteral("est absente ou nulle"));
}

bool Reader::requiredBool(std::string_view key) const
{
    if (const std::optional<bool> flag = optionalBool(key))
        return *flag;
    fail(key, QStringLiteral("est absente ou nulle"));
}

std::optional<qint64> Reader::optionalInt(std::string_view key) const
{
    const boost::json::value* member = find(key);
    if (!member)
        return std::nullopt;
    if (const std::optional<qint64> number = toInteger(*member))
        return number;
    // A value that is present and not null but of another type throws, e.g. "ordre": "1".
    fail(key, QStringLiteral("n’est pas un nombre entier sur 64 bits"));
}

std::optional<QString> Reader::optionalText(std::string_view key) const
{
    const boost::json::value* member = find(key);
    if (!member)
        return std::nullopt;
    if (const boost::json::string* text = member->if_string())
        return toQString(*text);
    fail(key, QStringLiteral("n’est pas un texte"));
}

std::optional<bool> Reader::optionalBool(std::string_view key) const
{
    const boost::json::value* member = find(key);
    if (!member)
        return std::nullopt;
    if (const bool* flag = member->if_bool())
        return *flag;
    fail(key, QStringLiteral("n’est pas un booléen"));
}

std::optional<boost::json::object> Reader::optionalObject(std::string_view key) const
{
    const boost::json::value* member = find(key);
    if (!member)
        return std::nullopt;
    // The object is returned as a copy, unlike optionalArray, which points into the value.
    if (const boost::json::object* object = member->if_object())
        return *object;
    fail(key, QStringLiteral("n’est pas un objet"));
}

const boost::json::array* Reader::optionalArray(std::string_view key) const
{
    const boost::json::value* member = find(key);
    if (!member)
        return nullptr;
    // The returned pointer is valid only as long as the Reader's value.
    if (const boost::json::array* array = member->if_array())
        return array;
    fail(key, QStringLiteral("n’est pas une liste"));
}

qint64 Reader::intOr(std::string_view key, qint64 fallback) const
{
    // Absent or null falls back; a wrong type still throws through optionalInt.
    return optionalInt(key).value_or(fallback);
}

QString Reader::textOr(std::string_view key, const QString& fallback) const
{
    std::optional<QString> text = optionalText(key);
    return text ? *std::move(text) : fallback;
}

bool Reader::boolOr(std::string_view key, bool fallback) const
{
    return optionalBool(key).value_or(fallback);
}

boost::json::value Reader::asReceived(std::string_view key) const
{
    // Uses if_contains rather than find, so an explicit null is kept as null and any other value
    // is copied whatever its type.
    const boost::json::value* member = m_object->if_contains(key);
    return member ? *member : boost::json::value(nullptr);
}

void Reader::fail(std::string_view key, const QString& problem) const
{
    throw DecodeError(QString::fromUtf8(m_record), keyText(key), problem);
}

void Reader::failNotObjects(std::string_view key) const
{
    fail(key, QStringLiteral("doit contenir uniquement des objets"));
}

} // namespace velorine::json
