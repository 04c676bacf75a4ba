#pragma once

#include "wire/ordered_map.h"

#include <QString>
#include <boost/json.hpp>
#include <memory>

// Counters of the dashboard and of the call statistics.
namespace velorine {

struct CentreStats;
struct Stats;
struct HistoriqueStats;

using CentreStatsPtr = std::shared_ptr<CentreStats>;
using StatsPtr = std::shared_ptr<Stats>;
using HistoriqueStatsPtr = std::shared_ptr<HistoriqueStats>;

// Per-centre counts; each per-centre answer fills one of the two counts.
struct CentreStats
{
    qint64 idCentre = 0;
    QString nomCentre;
    qint64 nbPraticiens = 0;
    qint64 nbOperatrices = 0;

    static CentreStatsPtr fromJson(const boost::json::value& value);
    // "id_centre", "nom_centre", "nbPraticiens", "nbOperatrices".
    boost::json::object toJson() const;
};

// Active and disabled counts of one kind of directory entry.
struct Stats
{
    qint64 actifs = 0;
    qint64 inactifs = 0;

    qint64 total() const { return actifs + inactifs; }

    static StatsPtr fromJson(const boost::json::value& value);
};

// Journaled calls per call type, in the order received.
struct HistoriqueStats
{
    OrderedMap<qint64> appelsParType;

    static HistoriqueStatsPtr fromJson(const boost::json::value& value);
};

} // namespace velorine
