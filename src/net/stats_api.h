#pragma once

#include "wire/stats.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/value.hpp>
#include <optional>

// Counts for the dashboard and the call statistics. Every failure propagates to the caller.
namespace velorine::stats {

QCoro::Task<StatsPtr> getCentresStats();
QCoro::Task<StatsPtr> getPraticienStats();
QCoro::Task<StatsPtr> getOperatriceStats();
// Practitioner counts only.
QCoro::Task<QList<CentreStatsPtr>> getPraticiensParCentre();
// Operator counts only.
QCoro::Task<QList<CentreStatsPtr>> getOperatricesParCentre();
// Both counts per centre: the practitioners' list first, then the operators' list one request after the
// other; centres in the order of the practitioners' list, then those known only to the operators' list.
QCoro::Task<QList<CentreStatsPtr>> getStatsParCentre();
// The answer as received; the caller builds HistoriqueStats from it.
QCoro::Task<boost::json::value> getStats(std::optional<qint64> centreId = std::nullopt,
                                         std::optional<qint64> userId = std::nullopt);

// The merge of getStatsParCentre: a later entry for a centre takes its name and its own count and keeps the
// other count and the centre's first position.
QList<CentreStatsPtr> mergeStatsParCentre(const QList<CentreStatsPtr>& praticiens,
                                          const QList<CentreStatsPtr>& operatrices);

} // namespace velorine::stats
