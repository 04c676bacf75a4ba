#pragma once

#include <QtGlobal>
#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velorine::server {

struct RequiredDocument
{
    qint64 idDocument = 0;
    std::string libelle;
    bool obligatoire = false;
    std::optional<std::string> remarque;
};

struct MotifSetting
{
    qint64 motifId = 0;
    qint64 duree = 0;
    boost::json::value joursMotif;
};

// One practitioner linked to the centre the decision is asked for, with everything the decision reads.
struct CentrePractitioner
{
    qint64 id = 0;
    std::string nom;
    std::string prenom;
    bool active = true;
    std::optional<qint64> ageMin;
    std::optional<qint64> ageMax;
    std::vector<qint64> specialiteIds;
    std::vector<MotifSetting> motifs;
    boost::json::value horairePrat;
    std::vector<RequiredDocument> documents;
};

struct AppointmentRequest
{
    std::optional<qint64> agePatient;
    std::optional<qint64> specialiteId;
    std::optional<qint64> motifId;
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
