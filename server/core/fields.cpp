/*
 * Validates typed members of a JSON request body and extracts their values, throwing a 400
 * HttpError through invalidField or missingField on any breach. find decides presence for every
 * reader and treats null like absence. The optional readers check the type, the required readers
 * wrap them and turn an empty result into missingField, and the *Or readers substitute a fallback.
 * jsonInteger decides which JSON numbers count as integers, both for single members and for id
 * lists.
 */
#include "core/fields.h"

#include "core/errors.h"

#include <algorithm>
#include <limits>

namespace velorine::server {

std::optional<qint64> jsonInteger(const boost::json::value& value)
{
    if (value.is_int64()) {
        return value.get_int64();
    }
    // Unsigned values above the largest qint64, such as 2^63, do not fit, so they give nothing and
    // the caller reports the field as invalid.
    if (value.is_uint64() && value.get_uint64() <= std::uint64_t(std::numeric_limits<qint64>::max())) {
        return qint64(value.get_uint64());
    }
    return std::nullopt;
}

const boost::json::value* Fields::find(std::string_view key) const
{
    const auto* value = m_object.if_contains(key);
    // Null is reported as absent, so {"x": null} behaves exactly like a missing "x" in every
    // reader except asGiven.
    return value && !value->is_null() ? value : nullptr;
}

bool Fields::has(std::string_view key) const
{
    return find(key) != nullptr;
}

std::string Fields::requiredText(std::string_view key) const
{
    if (auto text = optionalText(key)) {
        return *text;
    }
    // missingField throws, so control never reaches the end of the function without a value.
    missingField(key);
}

std::string Fields::requiredNonBlank(std::string_view key) const
{
    auto text = requiredText(key);
    // An empty string passes all_of vacuously and is rejected as missing, just like "  \t".
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) {
        missingField(key);
    }
    return text;
}

qint64 Fields::requiredInt(std::string_view key) const
{
    if (auto number = optionalInt(key)) {
        return *number;
    }
    missingField(key);
}

bool Fields::requiredBool(std::string_view key) const
{
    if (auto flag = optionalBool(key)) {
        return *flag;
    }
    missingField(key);
}

std::optional<std::string> Fields::optionalText(std::string_view key) const
{
    const auto* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        invalidField(key);
    }
    return std::string(value->get_string());
}

std::optional<qint64> Fields::optionalInt(std::string_view key) const
{
    const auto* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (auto number = jsonInteger(*value)) {
        return number;
    }
    invalidField(key);
}

std::optional<bool> Fields::optionalBool(std::string_view key) const
{
    const auto* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_bool()) {
        invalidField(key);
    }
    return value->get_bool();
}

std::optional<boost::json::object> Fields::optionalObject(std::string_view key) const
{
    const auto* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_object()) {
        invalidField(key);
    }
    return value->get_object();
}

std::string Fields::textOr(std::string_view key, std::string fallback) const
{
    return optionalText(key).value_or(std::move(fallback));
}

bool Fields::boolOr(std::string_view key, bool fallback) const
{
    return optionalBool(key).value_or(fallback);
}

qint64 Fields::intOr(std::string_view key, qint64 fallback) const
{
    return optionalInt(key).value_or(fallback);
}

std::vector<qint64> Fields::requiredIdList(std::string_view key) const
{
    const auto* value = find(key);
    if (!value) {
        missingField(key);
    }
    if (!value->is_array()) {
        invalidField(key);
    }
    std::vector<qint64> ids;
    for (const auto& element : value->get_array()) {
        auto id = jsonInteger(element);
        if (!id) {
            invalidField(key);
        }
        // The linear search keeps the first occurrence in order, so [3, 1, 3] gives [3, 1]; the
        // cost grows quadratically with the list length.
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) {
            ids.push_back(*id);
        }
    }
    return ids;
}

boost::json::value Fields::asGiven(std::string_view key) const
{
    // This bypasses find, so an explicit null comes back as null and cannot be told apart from an
    // absent key.
    const auto* value = m_object.if_contains(key);
    return value ? *value : boost::json::value();
}

} // namespace velorine::server
