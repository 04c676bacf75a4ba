#pragma once

#include "engines/appointment_decision.h"
#include "storage/database.h"

#include <optional>
#include <vector>

namespace velorine::server {

// Every practitioner linked to the centre, active or not, with what the appointment decision reads, by
// identifier.
std::vector<CentrePractitioner> centrePractitioners(QSqlDatabase db, qint64 centreId);

// The stored "prerequis" of a motif; null without a motif or for an unknown one.
boost::json::value motifPrerequisites(QSqlDatabase db, std::optional<qint64> motifId);

} // namespace velorine::server
