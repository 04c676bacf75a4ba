#pragma once

#include "wire/journal.h"

#include <QCoroTask>
#include <boost/json/object.hpp>

// The appointment decision. Every failure propagates to the caller.
namespace velorine::RDV_api {

// Body: "centreId", "agePatient", "specialiteId", "motifId", each an integer or null. Sent with the bearer
// token: the answer reveals practitioners' hours.
QCoro::Task<RdvDecisionPtr> evaluateRdv(boost::json::object body);

} // namespace velorine::RDV_api
