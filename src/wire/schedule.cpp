/*
 * Reads the service's day-keyed schedules of "HH:MM-HH:MM" texts into TimeRange lists and writes
 * ranges back as zero-padded text. It also encodes schedules, range texts and period lists as JSON
 * objects in map order. parseSchedule is the one reader behind the centre-hours and
 * practitioner-hours entry points. Its DayRule decides whether a day whose value is not a list is
 * kept, and whether ranges failing isOrdered are dropped. A text with no dash or several is
 * skipped, while one dash with unreadable times throws DecodeError naming the record and key.
 */
#include "wire/schedule.h"

#include "wire/json.h"

#include <charconv>
#include <cstdio>

namespace velorine {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only space, tab, newline and carriage return count as blanks.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> wholeNumber(std::string_view text)
{
    text = trimmed(text);
    // from_chars rejects a leading plus, so it is removed first; " 08 " gives 8, "8h" gives
    // nothing.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be digits, and the value must fit in an int.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

[[noreturn]] void failRange(std::string_view text, const char* record, const char* key)
{
    throw DecodeError(QString::fromUtf8(record), QString::fromUtf8(key),
                      QStringLiteral("contient une plage horaire illisible : « %1 »")
                          .arg(QString::fromUtf8(text.data(), qsizetype(text.size()))));
}

// "HH:MM" (further ":" pieces ignored); anything else fails the enclosing record.
TimeOfDay timeOfDay(std::string_view piece, std::string_view text, const char* record, const char* key)
{
    // "08:30:00" gives 8 h 30 with the seconds ignored; "0830" has no colon and throws.
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos)
        failRange(text, record, key);
    std::string_view minutePart = piece.substr(colon + 1);
    minutePart = minutePart.substr(0, minutePart.find(':'));
    const std::optional<int> hour = wholeNumber(piece.substr(0, colon));
    const std::optional<int> minute = wholeNumber(minutePart);
    if (!hour || !minute)
        failRange(text, record, key);
    return {*hour, *minute};
}

std::optional<TimeRange> rangeFromUtf8(std::string_view text, const char* record, const char* key)
{
    // Any second dash, or none, means not a range: "08:00-12:00" splits at the dash, while "08:00"
    // and "08:00-12:00-14:00" give nothing.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
        return std::nullopt;
    // Braced initialization evaluates left to right, so the start is checked first; either side
    // failing throws for the whole text.
    return TimeRange{timeOfDay(text.substr(0, dash), text, record, key),
                     timeOfDay(text.substr(dash + 1), text, record, key)};
}

std::string apiText(const TimeRange& range)
{
    char buffer[64];
    // Each field is padded to two digits: 8:05 to 12:00 gives "08:05-12:00".
    const int length = std::snprintf(buffer, sizeof buffer, "%02d:%02d-%02d:%02d", range.start.hour,
                                     range.start.minute, range.end.hour, range.end.minute);
    return std::string(buffer, std::size_t(length));
}

enum class DayRule
{
    CentreHours,
    PractitionerHours
};

Schedule parseSchedule(const boost::json::value& value, const char* record, const char* key, DayRule rule)
{
    Schedule schedule;
    const boost::json::object* days = value.if_object();
    // A value that is not an object gives an empty schedule rather than an error.
    if (!days)
        return schedule;
    for (const boost::json::key_value_pair& day : *days) {
        const boost::json::array* texts = day.value().if_array();
        if (!texts) {
            // A practitioner day whose value is not a list stays, with no ranges; a centre day is
            // dropped.
            if (rule == DayRule::PractitionerHours)
                schedule.insert(json::toQString(day.key()), {});
            continue;
        }
        QList<TimeRange> ranges;
        for (const boost::json::value& element : *texts) {
            const boost::json::string* text = element.if_string();
            if (!text)
                continue;
            const std::optional<TimeRange> range = rangeFromUtf8(*text, record, key);
            // Texts without exactly one dash are skipped; practitioner hours also drop ranges that
            // fail isOrdered.
            if (range && (rule == DayRule::CentreHours || range->isOrdered()))
                ranges.append(*range);
        }
        // A day keeps its place even if every range was dropped.
        schedule.insert(json::toQString(day.key()), std::move(ranges));
    }
    return schedule;
}

} // namespace

QString TimeRange::toApiString() const
{
    return QString::fromStdString(apiText(*this));
}

QString TimeRange::toText() const
{
    // Unlike toApiString, spaces surround the dash: "08:00 - 12:00".
    return _fmt(start) + QStringLiteral(" - ") + _fmt(end);
}

QString _fmt(TimeOfDay time)
{
    return QStringLiteral("%1:%2").arg(time.hour, 2, 10, QChar(u'0')).arg(time.minute, 2, 10, QChar(u'0'));
}

QString _timeRangeToString(const TimeRange& range)
{
    return range.toApiString();
}

JourMotif JourMotif::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "JourMotif");
    // Absent or null "periode" gives an empty text; a non-string throws.
    return {reader.textOr("periode")};
}

boost::json::object JourMotif::toJson() const
{
    boost::json::object object;
    object["periode"] = json::toJsonString(periode);
    return object;
}

const QStringList& dayNames()
{
    static const QStringList names{QStringLiteral("lundi"),    QStringLiteral("mardi"),
                                   QStringLiteral("mercredi"), QStringLiteral("jeudi"),
                                   QStringLiteral("vendredi"), QStringLiteral("samedi"),
                                   QStringLiteral("dimanche")};
    return names;
}

const QStringList& periods()
{
    static const QStringList names{QStringLiteral("matin"), QStringLiteral("après-midi"),
                                   QStringLiteral("toute_journee"), QStringLiteral("debut_matin"),
                                   QStringLiteral("debut_apres_midi")};
    return names;
}

std::optional<TimeRange> parseRange(const QString& text, const char* record, const char* key)
{
    // Converted to UTF-8 so the same byte-level reader serves both QString and JSON input.
    const QByteArray utf8 = text.toUtf8();
    return rangeFromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())), record, key);
}

Schedule _parseHoraires(const boost::json::value& value, const char* record)
{
    // The key passed here is the one named in range errors.
    return parseSchedule(value, record, "horaire", DayRule::CentreHours);
}

Schedule _parseHorairePrat(const boost::json::value& value, const char* record)
{
    return parseSchedule(value, record, "horaire_prat", DayRule::PractitionerHours);
}

boost::json::object encodeSchedule(const Schedule& schedule)
{
    boost::json::object object;
    for (const auto& [day, ranges] : schedule) {
        boost::json::array texts;
        texts.reserve(std::size_t(ranges.size()));
        for (const TimeRange& range : ranges)
            texts.emplace_back(apiText(range));
        // Days are written in the map's order, each as its ranges in API text.
        object[json::toJsonString(day)] = std::move(texts);
    }
    return object;
}

boost::json::object encodeScheduleTexts(const ScheduleTexts& schedule)
{
    boost::json::object object;
    for (const auto& [day, texts] : schedule)
        object[json::toJsonString(day)] = json::toJsonArray(texts);
    return object;
}

boost::json::object encodeJoursMotif(const JoursMotif& jours)
{
    boost::json::object object;
    for (const auto& [day, periodes] : jours) {
        boost::json::array array;
        array.reserve(std::size_t(periodes.size()));
        for (const JourMotif& periode : periodes)
            array.emplace_back(periode.toJson());
        object[json::toJsonString(day)] = std::move(array);
    }
    return object;
}

} // namespace velorine
