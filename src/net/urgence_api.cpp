/*
 * Maps emergency-type, emergency-protocol and evaluation operations to HttpReq calls, each with
 * its path and a converter for the expected answer shape. typePath and urgencePath build the
 * per-item paths that the update and delete calls share. createTypeUrg, createUrgence and evaluate
 * pass the same trailing true to HttpReq::post. Deletes return HttpReq::delete_'s boolean as it
 * comes.
 */
#include "net/urgence_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine {

namespace {

QString typePath(qint64 typeId)
{
    // The identifier fills %1; for example, 7 gives "/admin/type-urg/7".
    return QStringLiteral("/admin/type-urg/%1").arg(typeId);
}

QString urgencePath(qint64 urgenceId)
{
    return QStringLiteral("/admin/urgences/%1").arg(urgenceId);
}

} // namespace

QCoro::Task<QList<TypeUrgPtr>> UrgencesApi::getAllTypeUrgences()
{
    return HttpReq::get(QStringLiteral("/admin/type-urg"), convert::listOf<TypeUrg>("TypeUrg"));
}

QCoro::Task<TypeUrgPtr> UrgencesApi::createTypeUrg(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/admin/type-urg"), std::move(body), convert::record<TypeUrg>(),
                         true);
}

QCoro::Task<TypeUrgPtr> UrgencesApi::updateTypeUrg(qint64 typeId, boost::json::object body)
{
    return HttpReq::put(typePath(typeId), std::move(body), convert::record<TypeUrg>());
}

QCoro::Task<bool> UrgencesApi::deleteTypeUrg(qint64 typeId)
{
    // The result is the boolean from HttpReq::delete_, not a converted record.
    return HttpReq::delete_(typePath(typeId));
}

QCoro::Task<QList<CentrePtr>> UrgencesApi::listCentresAcceptingUrgences()
{
    return HttpReq::get(QStringLiteral("/admin/centres-urgences"), convert::listOf<Centre>("Centre"));
}

QCoro::Task<QList<UrgencePtr>> UrgencesApi::getUrgencesParCentreandType(qint64 centreId, qint64 typeId)
{
    // The first arg fills %1 with the centre and the second fills %2 with the type; centre 3 and
    // type 2 give "/admin/centres-urgences/3/type/2".
    return HttpReq::get(QStringLiteral("/admin/centres-urgences/%1/type/%2").arg(centreId).arg(typeId),
                        convert::listOf<Urgence>("Urgence"));
}

QCoro::Task<UrgencePtr> UrgencesApi::getUrgenceById(qint64 urgenceId)
{
    return HttpReq::get(urgencePath(urgenceId), convert::record<Urgence>());
}

QCoro::Task<UrgencePtr> UrgencesApi::createUrgence(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/admin/urgences"), std::move(body), convert::record<Urgence>(),
                         true);
}

QCoro::Task<UrgencePtr> UrgencesApi::updateUrgence(qint64 urgenceId, boost::json::object body)
{
    return HttpReq::put(urgencePath(urgenceId), std::move(body), convert::record<Urgence>());
}

QCoro::Task<bool> UrgencesApi::deleteUrgence(qint64 urgenceId)
{
    return HttpReq::delete_(urgencePath(urgenceId));
}

QCoro::Task<EvaluationResultPtr> UrgencesApi::evaluate(boost::json::object body)
{
    // The answer is converted as one EvaluationResult record.
    return HttpReq::post(QStringLiteral("/decision"), std::move(body), convert::record<EvaluationResult>(),
                         true);
}

} // namespace velorine
