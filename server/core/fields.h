#pragma once

#include <QtGlobal>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velorine::server {

// Reads the members of a request body. Every rule broken throws a 400 naming the field.
//   required*: present and of the type (null counts as missing);
//   optional*: absent or null gives nothing, another type is invalid;
//   *Or:       absent or null gives the fallback.
class Fields
{
public:
    explicit Fields(const boost::json::object& object)
        : m_object(object)
    {}

    bool has(std::string_view key) const;

    std::string requiredText(std::string_view key) const;
    // Like requiredText, and the text must hold something other than blanks.
    std::string requiredNonBlank(std::string_view key) const;
    qint64 requiredInt(std::string_view key) const;
    bool requiredBool(std::string_view key) const;

    std::optional<std::string> optionalText(std::string_view key) const;
    std::optional<qint64> optionalInt(std::string_view key) const;
    std::optional<bool> optionalBool(std::string_view key) const;
    // The member as given when it is an object; nothing when absent or null.
    std::optional<boost::json::object> optionalObject(std::string_view key) const;

    std::string textOr(std::string_view key, std::string fallback) const;
    bool boolOr(std::string_view key, bool fallback) const;
    qint64 intOr(std::string_view key, qint64 fallback) const;

    // An array of integer identifiers; repeats are dropped, first position kept.
    std::vector<qint64> requiredIdList(std::string_view key) const;

    // Any JSON value, null when absent.
    boost::json::value asGiven(std::string_view key) const;

private:
    const boost::json::value* find(std::string_view key) const;

    const boost::json::object& m_object;
};

// A JSON integer that fits in 64 signed bits (a whole real such as 3.0 is not one).
std::optional<qint64> jsonInteger(const boost::json::value& value);

} // namespace velorine::server
