/*
 * Reads, creates and updates operator accounts through HttpReq, decoding each answer as an
 * Operatrice record or a list of them.
 */
#include "net/operatrice_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine::operatrice_api {

QCoro::Task<QList<OperatricePtr>> fetchUsers()
{
    return HttpReq::get(QStringLiteral("/users/operatrices"), convert::listOf<Operatrice>("Operatrice"));
}

QCoro::Task<OperatricePtr> createUser(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/users"), std::move(body), convert::record<Operatrice>(), true);
}

QCoro::Task<OperatricePtr> updateUser(qint64 userId, boost::json::object body)
{
    return HttpReq::put(QStringLiteral("/users/%1").arg(userId), std::move(body),
                        convert::record<Operatrice>());
}

QCoro::Task<void> updateUserStatus(qint64 userId, bool active)
{
    // The body is only {"actif": active}; convert::ignored makes the task void, so success is
    // known only by the absence of an exception.
    return HttpReq::put(QStringLiteral("/users/%1/status").arg(userId), {{"actif", active}},
                        convert::ignored);
}

} // namespace velorine::operatrice_api
