/*
 * Decodes the dashboard and call-statistics counters from JSON through json::Reader, each fromJson
 * returning a newly made shared object, and only CentreStats encodes itself back. Missing integer
 * members fall back to zero and a missing name falls back to the reader's default text. Received
 * totals are read but never stored, since Stats::total adds the two counts itself.
 */
#include "wire/stats.h"

#include "wire/json.h"

namespace velorine {

CentreStatsPtr CentreStats::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "CentreStats");
    return std::make_shared<CentreStats>(
        CentreStats{reader.intOr("id_centre", 0), reader.textOr("nom_centre"),
                    reader.intOr("nbPraticiens", 0), reader.intOr("nbOperatrices", 0)});
}

boost::json::object CentreStats::toJson() const
{
    boost::json::object object;
    object["id_centre"] = idCentre;
    object["nom_centre"] = json::toJsonString(nomCentre);
    object["nbPraticiens"] = nbPraticiens;
    object["nbOperatrices"] = nbOperatrices;
    return object;
}

StatsPtr Stats::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Stats");
    auto stats = std::make_shared<Stats>(Stats{reader.intOr("actifs", 0), reader.intOr("inactifs", 0)});
    // The total is derived from the two counts; the received one is only checked.
    reader.intOr("total", 0);
    return stats;
}

HistoriqueStatsPtr HistoriqueStats::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "HistoriqueStats");
    auto stats = std::make_shared<HistoriqueStats>();
    // An absent "appelsParType" leaves the map empty; otherwise each element adds one call type
    // with its count, in array order.
    if (const boost::json::array* groups = reader.optionalArray("appelsParType")) {
        for (const boost::json::value& group : *groups) {
            // One grouped count: {"type": call type, "_count": {"type": count}}.
            const json::Reader entry(group, "HistoriqueStats.appelsParType");
            const boost::json::value* count = entry.find("_count");
            // A missing or non-object "_count" is reported against the entry before a second
            // reader is built on that value.
            if (!count || !count->is_object())
                entry.fail("_count", QStringLiteral("n’est pas un objet"));
            const json::Reader counter(*count, "HistoriqueStats.appelsParType._count");
            stats->appelsParType.insert(entry.textOr("type"), counter.intOr("type", 0));
        }
    }
    // Read in the same way as the total of Stats and then dropped; the map alone carries the
    // counts.
    reader.intOr("totalAppels", 0);
    return stats;
}

} // namespace velorine
