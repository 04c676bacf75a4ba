#pragma once

#include "wire/ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <boost/json.hpp>
#include <optional>

// Weekly schedules: opening hours, working hours and the reserved days of a motif, keyed by day name.
namespace velorine {

// A time of day as the wire writes it; hour and minute are kept as received, without range checks.
struct TimeOfDay
{
    int hour = 0;
    int minute = 0;

    qint64 minutesSinceMidnight() const { return qint64(hour) * 60 + minute; }
    // Invalid QTime when hour or minute is out of range.
    QTime toQTime() const { return QTime(hour, minute); }
    static TimeOfDay fromQTime(QTime time) { return {time.hour(), time.minute()}; }

    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// One range of a day, from start to end. Meaningful only when start is strictly before end.
struct TimeRange
{
    TimeOfDay start;
    TimeOfDay end;

    bool isOrdered() const { return start.minutesSinceMidnight() < end.minutesSinceMidnight(); }
    // "08:00-12:30", the form sent to the service.
    QString toApiString() const;
    // "08:00 - 12:30", the form shown.
    QString toText() const;

    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

// "HH:MM", each number left-padded with zeros to two digits.
QString _fmt(TimeOfDay time);
// Same as TimeRange::toApiString.
QString _timeRangeToString(const TimeRange& range);

// One reserved period of a day for a motif.
struct JourMotif
{
    QString periode;

    // The member "periode"; absent or null gives the empty text. Throws DecodeError when the value is not an
    // object or "periode" is not a text.
    static JourMotif fromJson(const boost::json::value& value);
    boost::json::object toJson() const;

    friend bool operator==(const JourMotif&, const JourMotif&) = default;
};

// Day name -> ranges of that day, in stored order.
using Schedule = OrderedMap<QList<TimeRange>>;
// Day name -> range texts as received (decision answers keep them unparsed).
using ScheduleTexts = OrderedMap<QStringList>;
// Day name -> reserved periods.
using JoursMotif = OrderedMap<QList<JourMotif>>;

// "lundi" .. "dimanche", in the order every day picker offers them.
const QStringList& dayNames();
// "matin", "après-midi", "toute_journee", "debut_matin", "debut_apres_midi", in the order the motif editor
// offers.
const QStringList& periods();

// Parses "HH:MM-HH:MM". A text that is not made of exactly two pieces around "-" yields nothing; a piece
// without ":" or with a hour or minute that is not a whole number throws DecodeError naming record and key.
std::optional<TimeRange> parseRange(const QString& text, const char* record = "TimeRange",
                                    const char* key = "horaire");

// Opening hours of a centre: a non-object gives an empty schedule; a day whose value is not an array is left
// out; non-text elements and texts without exactly two pieces are dropped; unordered ranges stay.
Schedule _parseHoraires(const boost::json::value& value, const char* record = "Centre");
// Hours of a practitioner in a centre: as above, except that a day whose value is not an array is kept with
// no range, and ranges whose start is not strictly before their end are dropped.
Schedule _parseHorairePrat(const boost::json::value& value, const char* record = "PraticienCentreLink");

// Day name -> array of "HH:MM-HH:MM" texts, days and ranges in stored order.
boost::json::object encodeSchedule(const Schedule& schedule);
boost::json::object encodeScheduleTexts(const ScheduleTexts& schedule);
boost::json::object encodeJoursMotif(const JoursMotif& jours);

} // namespace velorine
