// The two decisions asked during a call: which practitioners can take an appointment, and what an emergency
// protocol concludes from the caller's answers. Operators may ask them for their own centres only.
#include "core/errors.h"
#include "core/router.h"
#include "decisions/appointment_store.h"
#include "decisions/protocols.h"

#include <boost/json.hpp>

namespace velorine::server {
namespace {

namespace json = boost::json;

Response evaluateEmergency(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    const qint64 protocolId = fields.requiredInt("urgenceId");
    const json::value answers = fields.asGiven("reponses");
    // An absent or null "reponses" is accepted and evaluated as no answers; an array, string or
    // number is rejected.
    if (!answers.is_object() && !answers.is_null())
        invalidField("reponses");
    // Only the owning centre is read first, so access is checked before the full protocol is
    // loaded.
    const auto centre = protocolCentre(ctx.db(), protocolId);
    if (!centre)
        notFound("Protocole d’urgence introuvable");
    ctx.requireCentre(*centre);
    const auto protocol = loadForEvaluation(ctx.db(), protocolId);
    if (!protocol)
        notFound("Protocole d’urgence introuvable");
    // Empty object used when no answers were given, so evaluateProtocol always receives an object.
    const json::object noAnswers;
    const EvaluationOutcome outcome =
        evaluateProtocol(*protocol, answers.is_object() ? answers.get_object() : noAnswers);
    return Response::json(toJson(outcome));
}

Response decideAppointmentRoute(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    const qint64 centreId = fields.requiredInt("centreId");
    const AppointmentRequest request{fields.optionalInt("agePatient"), fields.optionalInt("specialiteId"),
                                     fields.optionalInt("motifId")};
    // Access is checked before the existence test, so a centre the operator does not serve is
    // refused whether or not it exists.
    ctx.requireCentre(centreId);
    if (Query(ctx.db(), QStringLiteral("SELECT COUNT(*) FROM centres WHERE id_centre = ?"))
            .bind(centreId)
            .scalar() == 0)
        notFound("Centre introuvable");
    // Inactive practitioners are passed too; decideAppointment sorts out which can take the
    // appointment.
    const std::vector<CentrePractitioner> practitioners = centrePractitioners(ctx.db(), centreId);
    const AppointmentDecision decision =
        decideAppointment(request, practitioners, motifPrerequisites(ctx.db(), request.motifId));
    return Response::json(toJson(decision));
}

void registerDecisionRoutes(Router& router)
{
    // Both routes only require sign-in; the per-centre restriction is enforced inside each
    // handler.
    router.post("/decision", Access::SignedIn, evaluateEmergency);
    router.post("/moteur/decision", Access::SignedIn, decideAppointmentRoute);
}

} // namespace

VELORINE_ROUTE_MODULE(registerDecisionRoutes)

} // namespace velorine::server
