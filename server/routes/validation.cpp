/*
 * Checks the structured members of request bodies before they are stored: schedules, reserved-day
 * maps, age bounds and e-mail addresses. Accepted values are returned as read, with the e-mail
 * trimmed. Failures are thrown through invalidField or badRequest, never returned. Day keys must
 * match one of the seven lower-case names exactly.
 */
#include "routes/validation.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <QString>
#include <array>

namespace velorine::server::validation {

namespace {

constexpr std::array<std::string_view, 7> days = {"lundi",    "mardi",  "mercredi", "jeudi",
                                                  "vendredi", "samedi", "dimanche"};

bool isDay(std::string_view name)
{
    return std::find(days.begin(), days.end(), name) != days.end();
}

// Accepts one "H:MM-HH:MM" range whose hours have one or two digits. "8:30-12:00" gives 510 < 720
// and passes. "23:00-24:00" passes because 24:00 is allowed only as an end. "10:00-10:00" fails
// because the start must be strictly earlier.
bool isRange(std::string_view text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})-(\\d{1,2}):(\\d{2})$"));
    const auto match = pattern.match(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!match.hasMatch()) {
        return false;
    }
    const int startHour = match.captured(1).toInt();
    const int startMinute = match.captured(2).toInt();
    const int endHour = match.captured(3).toInt();
    const int endMinute = match.captured(4).toInt();
    if (startHour > 23 || endHour > 24 || startMinute > 59 || endMinute > 59 ||
        (endHour == 24 && endMinute > 0)) {
        return false;
    }
    return startHour * 60 + startMinute < endHour * 60 + endMinute;
}

} // namespace

std::optional<boost::json::object> schedule(const Fields& fields, std::string_view key)
{
    auto object = fields.optionalObject(key);
    if (!object) {
        return std::nullopt;
    }
    // An empty object passes, and so does a day with an empty array of ranges.
    for (const auto& [day, ranges] : *object) {
        if (!isDay(day) || !ranges.is_array()) {
            invalidField(key);
        }
        for (const auto& range : ranges.get_array()) {
            if (!range.is_string() || !isRange(range.get_string())) {
                invalidField(key);
            }
        }
    }
    return object;
}

std::optional<boost::json::object> reservedDays(const Fields& fields, std::string_view key)
{
    auto object = fields.optionalObject(key);
    if (!object) {
        return std::nullopt;
    }
    for (const auto& [day, periods] : *object) {
        if (!isDay(day) || !periods.is_array()) {
            invalidField(key);
        }
        for (const auto& period : periods.get_array()) {
            // Each period must be an object holding a string "periode"; its other members go
            // unchecked.
            const auto* periode = period.is_object() ? period.get_object().if_contains("periode") : nullptr;
            if (!periode || !periode->is_string()) {
                invalidField(key);
            }
        }
    }
    return object;
}

void ageLimits(std::optional<qint64> minimum, std::optional<qint64> maximum, std::string_view minKey)
{
    // Each given bound must lie in 0 to 150 inclusive. A minimum of 18 with a maximum of 12 then
    // fails, naming minKey, while equal bounds pass.
    for (const auto& age : {minimum, maximum}) {
        if (age && (*age < 0 || *age > 150)) {
            badRequest("Les âges doivent être compris entre 0 et 150 ans");
        }
    }
    if (minimum && maximum && *minimum > *maximum) {
        badRequest("L’âge minimum (« " + std::string(minKey) + " ») dépasse l’âge maximum");
    }
}

std::string email(const Fields& fields, std::string_view key)
{
    auto text = QString::fromStdString(fields.requiredText(key)).trimmed();
    const auto at = text.indexOf('@');
    const bool controlOrSpace =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.unicode() < 0x20; });
    // The address needs an '@' that is neither first nor last, at most 254 characters after
    // trimming, and no spaces or control characters. Its case is kept as sent.
    if (at <= 0 || at == text.size() - 1 || text.size() > 254 || controlOrSpace) {
        invalidField(key);
    }
    return text.toStdString();
}

} // namespace velorine::server::validation
