#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velorine::server {

struct RequiredDocument
{
    std::int64_t idDocument = 0;
    std::string libelle;
    bool obligatoire = false;
    std::optional<std::string> remarque;
};

struct MotifSetting
{
    std::int64_t motifId = 0;
    std::int64_t duree = 0;
    boost::json::value joursMotif;
};

// One practitioner linked to the centre the decision is asked for, with everything the decision reads.
struct CentrePractitioner
{
    std::int64_t id = 0;
    std::string nom;
    std::string prenom;
    bool active = true;
    std::optional<std::int64_t> ageMin;
    std::optional<std::int64_t> ageMax;
    std::vector<std::int64_t> specialiteIds;
    std::vector<MotifSetting> motifs;
    boost::json::value horairePrat;
    std::vector<RequiredDocument> documents;
};

struct AppointmentRequest
{
    std::optional<std::int64_t> agePatient;
    std::optional<std::int64_t> specialiteId;
    std::optional<std::int64_t> motifId;
};

struct ProposedPractitioner
{
    const CentrePractitioner* practitioner = nullptr;
    const MotifSetting* setting = nullptr;
};

struct AppointmentDecision
{
    std::vector<std::string> prerequis;
    std::vector<ProposedPractitioner> praticiens;
};

// The practitioners of the centre who can take the appointment, in the given order, and the motif's
// prerequisites whose value is true. The decision points into `practitioners`, which must outlive it.
AppointmentDecision decideAppointment(const AppointmentRequest& request,
                                      const std::vector<CentrePractitioner>& practitioners,
                                      const boost::json::value& motifPrerequis);

// The answer body in its nested form: {"praticiens": {"prerequis": […], "praticiens": […]}}.
boost::json::object toJson(const AppointmentDecision& decision);

} // namespace velorine::server
