/*
 * Maps practitioner operations onto HttpReq calls. Those that address one practitioner build their
 * path with praticienPath, and changes return the practitioner as the service answers it, except
 * the specialty assignment.
 */
#include "net/praticien_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine::praticien_api {

namespace {

QString praticienPath(qint64 praticienId, const char* tail = "")
{
    // The tail is appended as is: id 5 with "/status" gives "/praticien/5/status", and the default
    // empty tail gives "/praticien/5".
    return QStringLiteral("/praticien/%1%2").arg(praticienId).arg(QLatin1String(tail));
}

} // namespace

QCoro::Task<QList<PraticienPtr>> getAllPraticiens()
{
    return HttpReq::get(QStringLiteral("/praticien"), convert::listOf<Praticien>("Praticien"));
}

QCoro::Task<QList<PraticienCentreLinkPtr>> getPraticiensByCentre(qint64 centreId)
{
    return HttpReq::get(QStringLiteral("/centre/%1/praticiens").arg(centreId),
                        convert::listOf<PraticienCentreLink>("PraticienCentreLink"));
}

QCoro::Task<PraticienPtr> createpraticien(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/praticien"), std::move(body), convert::record<Praticien>(), true);
}

QCoro::Task<PraticienPtr> updatepraticien(qint64 praticienId, boost::json::object body)
{
    return HttpReq::put(praticienPath(praticienId), std::move(body), convert::record<Praticien>());
}

QCoro::Task<PraticienPtr> setStatus_Praticien(qint64 praticienId, bool status)
{
    return HttpReq::put(praticienPath(praticienId, "/status"), {{"statut_praticien", status}},
                        convert::record<Praticien>());
}

QCoro::Task<bool> assignSpecialite(qint64 praticienId, QList<qint64> specialiteIds)
{
    // Ids are sent in the given order as {"specialiteIds": [...]}; an empty list sends an empty
    // array.
    boost::json::array ids;
    for (const qint64 id : specialiteIds)
        ids.emplace_back(id);
    // convert::accepted makes the task yield true whenever it completes, since a failing status
    // throws instead.
    return HttpReq::put(praticienPath(praticienId, "/specialites"), {{"specialiteIds", std::move(ids)}},
                        convert::accepted);
}

} // namespace velorine::praticien_api
