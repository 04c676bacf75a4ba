/*
 * Sends finished calls to the journal and reads it back, turning the optional filters into query
 * parameters. Both operations carry the bearer token, and the list is decoded item by item through
 * listOf.
 */
#include "net/historique_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine {

QString localIsoDateTime(const QDateTime& dateTime)
{
    // Converting first makes the written clock time local, and no offset is appended, so the
    // service receives a zone-less value; a time of 14:05:09 and 7 ms ends in "T14:05:09.007".
    const QDateTime local = dateTime.toLocalTime();
    return local.date().toString(Qt::ISODate) + QLatin1Char('T') +
           local.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QCoro::Task<boost::json::value> HistoriqueApi::createAppel(const HistoriqueAppelDto& appel)
{
    return HttpReq::post(QStringLiteral("/historique/create"), appel.toJson(), convert::unchanged, true);
}

QCoro::Task<QList<HistoriqueAppelPtr>> HistoriqueApi::getAllHistorique(std::optional<qint64> centreId,
                                                                       std::optional<QDateTime> fromDate,
                                                                       std::optional<QDateTime> toDate,
                                                                       std::optional<qint64> userId)
{
    // Parameters go out in the order appended (centreId, userId, fromDate, toDate), not in the
    // argument order.
    QueryParameters query;
    if (centreId)
        query.append({QStringLiteral("centreId"), QString::number(*centreId)});
    if (userId)
        query.append({QStringLiteral("userId"), QString::number(*userId)});
    if (fromDate)
        query.append({QStringLiteral("fromDate"), localIsoDateTime(*fromDate)});
    if (toDate)
        query.append({QStringLiteral("toDate"), localIsoDateTime(*toDate)});
    return HttpReq::get(QStringLiteral("/historique"), convert::listOf<HistoriqueAppel>("HistoriqueAppel"),
                        query.isEmpty() ? std::nullopt : std::optional<QueryParameters>(query));
}

} // namespace velorine
