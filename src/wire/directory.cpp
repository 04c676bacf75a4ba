/*
 * Converts Centre, Praticien, Operatrice, Specialite, MotifConsultation, Document and the link
 * records between JSON and shared-pointer objects. Each fromJson builds a json::Reader named after
 * the record, reads it field by field with fallbacks for absent values, and calls further fromJson
 * methods for sub-records and lists. Each toJson writes a flat object with the snake-case keys,
 * and clone() copies a record field by field. Several toJson methods write fewer fields than
 * fromJson reads, so Centre and Praticien lose their nested lists in a round trip, and the link
 * records lose their nested objects.
 */
#include "wire/directory.h"

#include "wire/json.h"

namespace velorine {

using json::toJsonString;
using json::toJsonValue;

namespace {

boost::json::value optionalObjectValue(const std::optional<boost::json::object>& object)
{
    // An empty optional becomes JSON null, so the key is still written rather than left out.
    return object ? boost::json::value(*object) : boost::json::value(nullptr);
}

// The camel-case key first, the snake-case one only when the first is absent or null.
qint64 intWithAlternate(const json::Reader& reader, std::string_view key, std::string_view alternate)
{
    // With {"praticienId": 3, "praticien_id": 7} the result is 3; with only "praticien_id": 7 it
    // is 7; with neither key it is 0.
    if (reader.find(key))
        return reader.intOr(key, 0);
    return reader.intOr(alternate, 0);
}

} // namespace

CentrePtr Centre::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Centre");
    auto centre = std::make_shared<Centre>();
    centre->idCentre = reader.requiredInt("id_centre");
    centre->nom = reader.textOr("nom");
    centre->tel = reader.textOr("tel");
    centre->email = reader.textOr("email");
    centre->responsable = reader.optionalText("responsable");
    centre->numsiret = reader.optionalText("numsiret");
    if (const boost::json::value* horaire = reader.find("horaire"))
        centre->horaire = _parseHoraires(*horaire, reader.record());
    centre->nvPt = reader.optionalBool("nv_pt");
    centre->accepteUrgences = reader.optionalBool("accepte_urgences");
    centre->ageMinCentre = reader.optionalInt("age_min_centre");
    centre->ageMaxCentre = reader.optionalInt("age_max_centre");
    centre->noShow = reader.optionalText("no_show");
    centre->annulation = reader.optionalText("annulation");
    centre->informations = reader.optionalObject("informations");
    // statut_centre falls back to true when absent.
    centre->statutCentre = reader.boolOr("statut_centre", true);
    // praticiens and operatrices are read here, but toJson writes neither, so they do not survive
    // a round trip through JSON.
    centre->praticiens = reader.listOrEmpty<Praticien>("praticiens");
    centre->operatrices = reader.listOrEmpty<Operatrice>("operatrices");
    return centre;
}

boost::json::object Centre::toJson() const
{
    boost::json::object object;
    // Fifteen slots, one for each key written below.
    object.reserve(15);
    object["id_centre"] = idCentre;
    object["nom"] = toJsonString(nom);
    object["tel"] = toJsonString(tel);
    object["email"] = toJsonString(email);
    object["responsable"] = toJsonValue(responsable);
    object["numsiret"] = toJsonValue(numsiret);
    object["horaire"] = encodeSchedule(horaire);
    object["nv_pt"] = toJsonValue(nvPt);
    object["accepte_urgences"] = toJsonValue(accepteUrgences);
    object["age_min_centre"] = toJsonValue(ageMinCentre);
    object["age_max_centre"] = toJsonValue(ageMaxCentre);
    object["no_show"] = toJsonValue(noShow);
    object["annulation"] = toJsonValue(annulation);
    object["informations"] = optionalObjectValue(informations);
    // statutCentre is read through value(), which gives a plain bool for the JSON.
    object["statut_centre"] = statutCentre.value();
    return object;
}

CentrePtr Centre::clone() const
{
    auto copy = std::make_shared<Centre>();
    // Fields are copied one by one. statutCentre is copied through value(), so the copy receives
    // only its current value.
    copy->idCentre = idCentre;
    copy->nom = nom;
    copy->tel = tel;
    copy->email = email;
    copy->responsable = responsable;
    copy->numsiret = numsiret;
    copy->horaire = horaire;
    copy->nvPt = nvPt;
    copy->accepteUrgences = accepteUrgences;
    copy->ageMinCentre = ageMinCentre;
    copy->ageMaxCentre = ageMaxCentre;
    copy->noShow = noShow;
    copy->annulation = annulation;
    copy->informations = informations;
    copy->statutCentre = statutCentre.value();
    // The lists are copied as lists of shared pointers, so the clone and the original point to the
    // same Praticien and Operatrice objects.
    copy->praticiens = praticiens;
    copy->operatrices = operatrices;
    return copy;
}

PraticienPtr Praticien::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Praticien");
    auto praticien = std::make_shared<Praticien>();
    praticien->idPraticien = reader.requiredInt("id_praticien");
    praticien->nomPratic = reader.optionalText("nom_pratic");
    praticien->prenomPratic = reader.optionalText("prenom_pratic");
    // restriction is kept only when it is a JSON object. A string, an array or null leaves it
    // unset without failing the record.
    if (const boost::json::value* restriction = reader.find("restriction");
        restriction && restriction->is_object())
        praticien->restriction = restriction->get_object();
    praticien->ageMinPrat = reader.optionalInt("age_min_prat");
    praticien->ageMaxPrat = reader.optionalInt("age_max_prat");
    // urgence falls back to false and statut_praticien to true.
    praticien->urgence = reader.boolOr("urgence", false);
    praticien->statutPraticien = reader.boolOr("statut_praticien", true);
    // Link records are flattened to their nested Specialite, and a link without one is dropped.
    // For example, [{"specialiteId": 2, "specialite": {...}}, {"specialiteId": 3}] yields a single
    // entry, and the link's own fields are discarded.
    for (const PraticienSpecialiteLinkPtr& link : reader.listOrEmpty<PraticienSpecialiteLink>("specialites"))
        if (link->specialite)
            praticien->specialites.append(link->specialite);
    // Documents are flattened the same way, so each link's obligatoire and remarque are lost.
    for (const PraticienDocumentLinkPtr& link : reader.listOrEmpty<PraticienDocumentLink>("documents"))
        if (link->document)
            praticien->documents.append(link->document);
    // Not kept (fetched through their own requests), but a malformed element still fails the record.
    reader.listOrEmpty<PraticienCentreLink>("centres");
    reader.listOrEmpty<PraticienMotifConsultationLink>("motifs");
    return praticien;
}

boost::json::object Praticien::toJson() const
{
    boost::json::object object;
    // Eight keys; specialites and documents are not written.
    object.reserve(8);
    object["id_praticien"] = idPraticien;
    object["nom_pratic"] = toJsonValue(nomPratic);
    object["prenom_pratic"] = toJsonValue(prenomPratic);
    object["restriction"] = optionalObjectValue(restriction);
    object["age_min_prat"] = toJsonValue(ageMinPrat);
    object["age_max_prat"] = toJsonValue(ageMaxPrat);
    object["urgence"] = urgence;
    object["statut_praticien"] = statutPraticien.value();
    return object;
}

PraticienPtr Praticien::clone() const
{
    auto copy = std::make_shared<Praticien>();
    copy->idPraticien = idPraticien;
    copy->nomPratic = nomPratic;
    copy->prenomPratic = prenomPratic;
    copy->restriction = restriction;
    copy->ageMinPrat = ageMinPrat;
    copy->ageMaxPrat = ageMaxPrat;
    copy->urgence = urgence;
    copy->statutPraticien = statutPraticien.value();
    // specialites and documents copy their shared pointers, so the elements are shared with the
    // original.
    copy->specialites = specialites;
    copy->documents = documents;
    return copy;
}

OperatricePtr Operatrice::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Operatrice");
    auto operatrice = std::make_shared<Operatrice>();
    // Every text field here goes through requiredText; only statut has a fallback, which is true.
    operatrice->idUser = reader.requiredInt("id_user");
    operatrice->email = reader.requiredText("email");
    operatrice->nom = reader.requiredText("nom");
    operatrice->prenom = reader.requiredText("prenom");
    operatrice->role = reader.requiredText("role");
    operatrice->statut = reader.boolOr("statut", true);
    return operatrice;
}

OperatricePtr Operatrice::clone() const
{
    auto copy = std::make_shared<Operatrice>();
    copy->idUser = idUser;
    copy->email = email;
    copy->nom = nom;
    copy->prenom = prenom;
    copy->role = role;
    copy->statut = statut.value();
    return copy;
}

SpecialitePtr Specialite::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Specialite");
    // The aggregate follows the member order: the id first, then the name.
    return std::make_shared<Specialite>(
        Specialite{reader.requiredInt("id_specialite"), reader.requiredText("nom_spec")});
}

boost::json::object Specialite::toJson() const
{
    // Only the name is written; the id is not part of the object.
    return {{"nom_spec", toJsonString(nomSpec)}};
}

MotifConsultationPtr MotifConsultation::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "MotifConsultation");
    auto motif = std::make_shared<MotifConsultation>();
    motif->idMotif = reader.requiredInt("id_motif");
    motif->nom = reader.textOr("nom");
    motif->nouveauPatient = reader.boolOr("nouveau_patient", false);
    motif->patientExistant = reader.boolOr("patient_existant", false);
    motif->enfant = reader.boolOr("enfant", false);
    // prerequis is stored as received, whatever its JSON type, and toJson writes that stored value
    // back as is.
    motif->prerequis = reader.asReceived("prerequis");
    // specialiteId uses the camel-case key and falls back to 0.
    motif->specialiteId = reader.intOr("specialiteId", 0);
    return motif;
}

boost::json::object MotifConsultation::toJson() const
{
    boost::json::object object;
    object.reserve(7);
    object["id_motif"] = idMotif;
    object["nom"] = toJsonString(nom);
    object["nouveau_patient"] = nouveauPatient;
    object["patient_existant"] = patientExistant;
    object["enfant"] = enfant;
    object["prerequis"] = prerequis;
    object["specialiteId"] = specialiteId;
    return object;
}

DocumentPtr Document::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Document");
    // The aggregate order is id, libelle, then description.
    return std::make_shared<Document>(Document{reader.requiredInt("id_document"), reader.textOr("libelle"),
                                               reader.optionalText("description")});
}

boost::json::object Document::toJson() const
{
    boost::json::object object;
    object["id_document"] = idDocument;
    object["libelle"] = toJsonString(libelle);
    object["description"] = toJsonValue(description);
    return object;
}

PraticienCentreLinkPtr PraticienCentreLink::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "PraticienCentreLink");
    auto link = std::make_shared<PraticienCentreLink>();
    link->praticienId = reader.intOr("praticienId", 0);
    link->centreId = reader.intOr("centreId", 0);
    // The nested centre and praticien are full records parsed by their own fromJson, but toJson
    // writes only the two ids and the schedule.
    link->centre = reader.nestedOrNull<Centre>("centre");
    if (const boost::json::value* horaire = reader.find("horaire_prat"))
        link->horairePrat = _parseHorairePrat(*horaire, reader.record());
    link->praticien = reader.nestedOrNull<Praticien>("praticien");
    return link;
}

boost::json::object PraticienCentreLink::toJson() const
{
    boost::json::object object;
    object["praticienId"] = praticienId;
    object["centreId"] = centreId;
    object["horaire_prat"] = encodeSchedule(horairePrat);
    return object;
}

PraticienSpecialiteLinkPtr PraticienSpecialiteLink::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "PraticienSpecialiteLink");
    auto link = std::make_shared<PraticienSpecialiteLink>();
    link->praticienId = reader.intOr("praticienId", 0);
    link->specialiteId = reader.intOr("specialiteId", 0);
    // jours_dedie is kept as received and written back as is.
    link->joursDedie = reader.asReceived("jours_dedie");
    link->specialite = reader.nestedOrNull<Specialite>("specialite");
    return link;
}

boost::json::object PraticienSpecialiteLink::toJson() const
{
    boost::json::object object;
    object["praticienId"] = praticienId;
    object["specialiteId"] = specialiteId;
    object["jours_dedie"] = joursDedie;
    return object;
}

PraticienMotifConsultationLinkPtr PraticienMotifConsultationLink::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "PraticienMotifConsultationLink");
    auto link = std::make_shared<PraticienMotifConsultationLink>();
    link->praticienId = reader.intOr("praticienId", 0);
    link->motifId = reader.intOr("motifId", 0);
    link->duree = reader.intOr("duree", 0);
    // jours_motif is optional, and toJson writes null for it when it is absent.
    link->joursMotif = reader.optionalObject("jours_motif");
    link->motif = reader.nestedOrNull<MotifConsultation>("motif");
    return link;
}

boost::json::object PraticienMotifConsultationLink::toJson() const
{
    boost::json::object object;
    object["praticienId"] = praticienId;
    object["motifId"] = motifId;
    object["duree"] = duree;
    object["jours_motif"] = optionalObjectValue(joursMotif);
    return object;
}

PraticienDocumentLinkPtr PraticienDocumentLink::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "PraticienDocumentLink");
    auto link = std::make_shared<PraticienDocumentLink>();
    // Both key spellings are accepted here, while toJson writes only the camel-case ones.
    link->praticienId = intWithAlternate(reader, "praticienId", "praticien_id");
    link->documentId = intWithAlternate(reader, "documentId", "document_id");
    link->obligatoire = reader.boolOr("obligatoire", false);
    link->remarque = reader.optionalText("remarque");
    link->document = reader.nestedOrNull<Document>("document");
    return link;
}

boost::json::object PraticienDocumentLink::toJson() const
{
    boost::json::object object;
    object["praticienId"] = praticienId;
    object["documentId"] = documentId;
    object["obligatoire"] = obligatoire;
    object["remarque"] = toJsonValue(remarque);
    return object;
}

SpecialiteAvecMotifsPtr SpecialiteAvecMotifs::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "SpecialiteAvecMotifs");
    auto specialite = std::make_shared<SpecialiteAvecMotifs>();
    specialite->idSpecialite = reader.requiredInt("id_specialite");
    specialite->nomSpec = reader.textOr("nom_spec");
    // The motifs list goes through listOrFail, where the other records' lists use listOrEmpty.
    specialite->motifs = reader.listOrFail<MotifConsultation>("motifs");
    return specialite;
}

boost::json::object SpecialiteAvecMotifs::toJson() const
{
    boost::json::array motifArray;
    // The array is sized once for all motifs. Each motif is written by MotifConsultation::toJson,
    // so it carries its id, unlike Specialite::toJson.
    motifArray.reserve(std::size_t(motifs.size()));
    for (const MotifConsultationPtr& motif : motifs)
        motifArray.emplace_back(motif->toJson());
    boost::json::object object;
    object["id_specialite"] = idSpecialite;
    object["nom_spec"] = toJsonString(nomSpec);
    object["motifs"] = std::move(motifArray);
    return object;
}

} // namespace velorine
