#pragma once

#include "wire/journal.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <boost/json/value.hpp>
#include <optional>

namespace velorine {

// The call journal: storing a finished call and reading the history back. Every failure propagates to
// the caller.
class HistoriqueApi
{
public:
    // The answer as received.
    static QCoro::Task<boost::json::value> createAppel(const HistoriqueAppelDto& appel);
    // Only the filters given are sent, dates as local date-times with milliseconds and no zone.
    static QCoro::Task<QList<HistoriqueAppelPtr>> getAllHistorique(
        std::optional<qint64> centreId = std::nullopt, std::optional<QDateTime> fromDate = std::nullopt,
        std::optional<QDateTime> toDate = std::nullopt, std::optional<qint64> userId = std::nullopt);
};

// "2025-03-01T00:00:00.000": the date-time in local time, with milliseconds, without a zone designator.
QString localIsoDateTime(const QDateTime& dateTime);

} // namespace velorine
