/*
 * Maps each specialty operation to one HttpReq call on /specialites; only creation asks for the
 * token explicitly, since get, put and delete always send it.
 */
#include "net/specialite_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine {

QCoro::Task<QList<SpecialitePtr>> SpecialiteApi::getAllspecialites()
{
    return HttpReq::get(QStringLiteral("/specialites"), convert::listOf<Specialite>("Specialite"));
}

QCoro::Task<SpecialitePtr> SpecialiteApi::create(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/specialites"), std::move(body), convert::record<Specialite>(),
                         true);
}

QCoro::Task<SpecialitePtr> SpecialiteApi::update(qint64 specialiteId, boost::json::object body)
{
    return HttpReq::put(QStringLiteral("/specialites/%1").arg(specialiteId), std::move(body),
                        convert::record<Specialite>());
}

QCoro::Task<bool> SpecialiteApi::delete_(qint64 specialiteId)
{
    // A refusing status yields false rather than an exception, unlike the other three operations.
    return HttpReq::delete_(QStringLiteral("/specialites/%1").arg(specialiteId));
}

} // namespace velorine
