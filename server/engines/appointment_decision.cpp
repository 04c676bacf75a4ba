/*
 * Chooses which practitioners of a centre can take an appointment and turns that choice into the
 * client's JSON. decideAppointment keeps, in the given order, each active practitioner whose age
 * bounds admit the patient, who has the requested specialty and, when a motif is asked for, who
 * has a setting for it. It also lists the motif prerequisites set to true. The decision stores
 * pointers to the practitioners and their motif settings, so toJson must run while that vector is
 * still alive and unchanged. toJson copies hours, reserved days and documents into plain JSON and
 * drops malformed entries.
 */
#include "appointment_decision.h"

#include <algorithm>

namespace velorine::server {
namespace {

namespace json = boost::json;

// An unknown age admits everyone. Each bound is inclusive and a missing bound is open: ageMin 6
// and ageMax 16 admit 16 but not 5 or 17.
bool acceptsAge(const CentrePractitioner& practitioner, std::optional<qint64> age)
{
    if (!age)
        return true;
    return (!practitioner.ageMin || *practitioner.ageMin <= *age) &&
           (!practitioner.ageMax || *age <= *practitioner.ageMax);
}

// When no specialty is requested, every practitioner passes.
bool hasSpecialty(const CentrePractitioner& practitioner, std::optional<qint64> specialiteId)
{
    if (!specialiteId)
        return true;
    return std::find(practitioner.specialiteIds.begin(), practitioner.specialiteIds.end(), *specialiteId) !=
           practitioner.specialiteIds.end();
}

const MotifSetting* settingFor(const CentrePractitioner& practitioner, qint64 motifId)
{
    const auto it = std::find_if(practitioner.motifs.begin(), practitioner.motifs.end(),
                                 [&](const MotifSetting& setting) { return setting.motifId == motifId; });
    return it == practitioner.motifs.end() ? nullptr : &*it;
}

// Hours as the client reads them: day name → list of texts. Days whose value is not a list are left out,
// so a malformed stored schedule never makes the whole decision unreadable.
json::object hoursOf(const json::value& stored)
{
    json::object hours;
    if (!stored.is_object())
        return hours;
    for (const auto& [day, ranges] : stored.get_object()) {
        if (!ranges.is_array())
            continue;
        json::array texts;
        // Non-text entries are dropped one by one, so {"lundi": ["a", 3]} becomes {"lundi":
        // ["a"]}.
        for (const json::value& range : ranges.get_array()) {
            if (range.is_string())
                texts.push_back(range);
        }
        hours[day] = std::move(texts);
    }
    return hours;
}

// Reserved days as the client reads them: day name → list of {"periode": …} objects.
json::object reservedDaysOf(const json::value& stored)
{
    json::object days;
    if (!stored.is_object())
        return days;
    for (const auto& [day, periods] : stored.get_object()) {
        if (!periods.is_array())
            continue;
        json::array kept;
        for (const json::value& period : periods.get_array()) {
            // Only objects are kept; their content is copied without checking for a periode key.
            if (period.is_object())
                kept.push_back(period);
        }
        days[day] = std::move(kept);
    }
    return days;
}

json::object documentJson(const RequiredDocument& document)
{
    json::object result;
    result["idDocument"] = document.idDocument;
    result["libelle"] = document.libelle;
    result["obligatoire"] = document.obligatoire;
    // remarque is always present, as null when absent, so every document has the same keys.
    if (document.remarque)
        result["remarque"] = *document.remarque;
    else
        result["remarque"] = nullptr;
    return result;
}

json::object proposedJson(const ProposedPractitioner& proposed)
{
    const CentrePractitioner& practitioner = *proposed.practitioner;
    json::object result;
    result["idPraticien"] = practitioner.id;
    result["nom"] = practitioner.nom;
    result["prenom"] = practitioner.prenom;
    result["horaire_prat"] = hoursOf(practitioner.horairePrat);
    // setting is null when the request named no motif; the duration is then 0 and joursMotif an
    // empty object.
    result["dureeMotif"] = proposed.setting ? proposed.setting->duree : 0;
    result["joursMotif"] = proposed.setting ? reservedDaysOf(proposed.setting->joursMotif) : json::object();
    json::array documents;
    for (const RequiredDocument& document : practitioner.documents)
        documents.push_back(documentJson(document));
    result["documents"] = std::move(documents);
    return result;
}

} // namespace

AppointmentDecision decideAppointment(const AppointmentRequest& request,
                                      const std::vector<CentrePractitioner>& practitioners,
                                      const json::value& motifPrerequis)
{
    AppointmentDecision decision;
    if (motifPrerequis.is_object()) {
        for (const auto& [name, required] : motifPrerequis.get_object()) {
            // Only a JSON true counts; the text "true", 1 or false leave the name out. Names keep
            // the object's insertion order.
            if (required.is_bool() && required.get_bool())
                decision.prerequis.emplace_back(name);
        }
    }
    for (const CentrePractitioner& practitioner : practitioners) {
        if (!practitioner.active || !acceptsAge(practitioner, request.agePatient) ||
            !hasSpecialty(practitioner, request.specialiteId))
            continue;
        // When a motif is asked for, a practitioner without a setting for it is skipped. When none
        // is asked for, every remaining practitioner is kept with a null setting.
        const MotifSetting* setting = request.motifId ? settingFor(practitioner, *request.motifId) : nullptr;
        if (request.motifId && !setting)
            continue;
        decision.praticiens.push_back({&practitioner, setting});
    }
    return decision;
}

json::object toJson(const AppointmentDecision& decision)
{
    json::array prerequis;
    for (const std::string& name : decision.prerequis)
        prerequis.emplace_back(name);
    json::array praticiens;
    for (const ProposedPractitioner& proposed : decision.praticiens)
        praticiens.push_back(proposedJson(proposed));
    json::object inner;
    inner["prerequis"] = std::move(prerequis);
    inner["praticiens"] = std::move(praticiens);
    json::object result;
    result["praticiens"] = std::move(inner);
    return result;
}

} // namespace velorine::server
