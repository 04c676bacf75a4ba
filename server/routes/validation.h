#pragma once

#include "core/fields.h"

#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

// Checks of the structured members of directory bodies, so that nothing is stored that the client could not
// read back. Each throws a 400 naming the member.
namespace velorine::server::validation {

// Day names → arrays of "HH:MM-HH:MM" ranges whose start is before their end ("horaire", "horaire_prat").
// Absent or null gives nothing.
std::optional<boost::json::object> schedule(const Fields& fields, std::string_view key);
// Day names → arrays of {"periode": text} ("jours_motif"). Absent or null gives nothing.
std::optional<boost::json::object> reservedDays(const Fields& fields, std::string_view key);
// Age limits: each absent, null or 0 to 150, and the minimum not above the maximum.
void ageLimits(std::optional<qint64> minimum, std::optional<qint64> maximum, std::string_view minKey);
// Texts of an account: a plausible e-mail address.
std::string email(const Fields& fields, std::string_view key);

} // namespace velorine::server::validation
