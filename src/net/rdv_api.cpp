/*
 * Sends the decision request with the bearer token and decodes the answer as one RdvDecision
 * record.
 */
#include "net/rdv_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine::RDV_api {

QCoro::Task<RdvDecisionPtr> evaluateRdv(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/moteur/decision"), std::move(body), convert::record<RdvDecision>(),
                         true);
}

} // namespace velorine::RDV_api
