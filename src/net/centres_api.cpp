/*
 * Thin wrappers over HttpReq for the centre endpoints: each builds a path and, where needed, a
 * JSON body, and passes a converter that turns the answer into records, lists or a success flag.
 * The tasks are returned without being awaited here, so request and decoding errors surface where
 * the caller awaits them.
 */
#include "net/centres_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine::centres_api {

namespace {

QString centrePath(qint64 centreId, const char* tail = "")
{
    // For example centreId 12 with tail "/status" gives /centre/12/status; with no tail it gives
    // /centre/12.
    return QStringLiteral("/centre/%1%2").arg(centreId).arg(QLatin1String(tail));
}

boost::json::array idArray(const QList<qint64>& ids)
{
    boost::json::array array;
    // Ids keep their list order; an empty list sends an empty array.
    for (const qint64 id : ids)
        array.emplace_back(id);
    return array;
}

boost::json::array asArray(const boost::json::value& answer)
{
    // An answer that is not an array raises DecodeError instead of being returned.
    if (!answer.is_array())
        throw DecodeError(QStringLiteral("Specialite"), {}, QStringLiteral("la réponse n’est pas une liste"));
    return answer.get_array();
}

} // namespace

QCoro::Task<QList<CentrePtr>> getcenters()
{
    return HttpReq::get(QStringLiteral("/centre"), convert::listOf<Centre>("Centre"));
}

QCoro::Task<QList<CentrePtr>> getcentersforOp()
{
    return HttpReq::get(QStringLiteral("/centre/my-centres"), convert::listOf<Centre>("Centre"));
}

QCoro::Task<boost::json::array> getSpecialites_centre(qint64 centreId)
{
    // Same path as getSpecialitesCentre, but the array is handed back without decoding into
    // records.
    return HttpReq::get(centrePath(centreId, "/specialites"), asArray);
}

QCoro::Task<QList<SpecialiteAvecMotifsPtr>> getSpecialitesCentre(qint64 centreId)
{
    return HttpReq::get(centrePath(centreId, "/specialites"),
                        convert::listOf<SpecialiteAvecMotifs>("SpecialiteAvecMotifs"));
}

QCoro::Task<QList<PraticienCentreLinkPtr>> getcentresprat(qint64 praticienId)
{
    return HttpReq::get(QStringLiteral("/praticien-centre/%1/centres").arg(praticienId),
                        convert::listOf<PraticienCentreLink>("PraticienCentreLink"));
}

QCoro::Task<CentrePtr> create_centre(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/centre"), std::move(body), convert::record<Centre>(), true);
}

QCoro::Task<CentrePtr> update_centre(qint64 centreId, boost::json::object body)
{
    return HttpReq::patch(centrePath(centreId), std::move(body), convert::record<Centre>());
}

QCoro::Task<CentrePtr> setStatus_centre(qint64 centreId, bool status)
{
    // The status goes as a JSON boolean under statut_centre, and the answer is decoded as the
    // updated centre.
    return HttpReq::put(centrePath(centreId, "/status"), {{"statut_centre", status}},
                        convert::record<Centre>());
}

QCoro::Task<bool> setOperatricesForCentre(qint64 centreId, QList<qint64> userIds)
{
    // The whole id list goes in one PUT, and the result is the flag from convert::accepted rather
    // than a decoded record.
    return HttpReq::put(centrePath(centreId, "/operatrices"), {{"userIds", idArray(userIds)}},
                        convert::accepted);
}

QCoro::Task<bool> setPraticiensForCentre(qint64 centreId, QList<qint64> praticienIds)
{
    return HttpReq::put(centrePath(centreId, "/praticiens"), {{"praticienIds", idArray(praticienIds)}},
                        convert::accepted);
}

QCoro::Task<PraticienCentreLinkPtr> create_horaire_prat(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/centre/horaire"), std::move(body),
                         convert::record<PraticienCentreLink>(), true);
}

} // namespace velorine::centres_api
