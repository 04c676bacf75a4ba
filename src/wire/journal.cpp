/*
 * Decodes and encodes the call journal's steps, a journaled call as read back, and the decision
 * engine's appointment answer with its practitioners and documents. Each fromJson opens a
 * json::Reader over the value and fills a freshly made shared record. The Reader throws
 * DecodeError naming the record and key on the first shape violation, and nested records are
 * decoded by their own fromJson. Each toJson builds the wire object member by member, in the order
 * the keys are written. RdvDecision reads a nested answer but writes a flat one, so its fromJson
 * rejects its own toJson output, where "praticiens" is an array.
 */
#include "wire/journal.h"

#include "wire/json.h"

namespace velorine {

using json::toJsonString;
using json::toJsonValue;

namespace {

// An unset identifier leaves the key out instead of writing null.
void putIfSet(boost::json::object& object, std::string_view key, const std::optional<qint64>& number)
{
    if (number)
        object[key] = *number;
}

} // namespace

HistoriqueEtapeDtoPtr HistoriqueEtapeDto::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "HistoriqueEtapeDto");
    auto etape = std::make_shared<HistoriqueEtapeDto>();
    // Only a JSON integer passes: "ordre": 1.0 or "1" throws.
    etape->ordre = reader.requiredInt("ordre");
    etape->type = reader.requiredText("type");
    etape->label = reader.requiredText("label");
    // Any value is kept untouched; absent and null both become null.
    etape->data = reader.asReceived("data");
    etape->actionKey = reader.optionalText("actionKey");
    etape->typeUrgId = reader.optionalInt("typeUrgId");
    etape->urgenceId = reader.optionalInt("urgenceId");
    etape->specialiteId = reader.optionalInt("specialiteId");
    etape->motifId = reader.optionalInt("motifId");
    etape->praticienId = reader.optionalInt("praticienId");
    return etape;
}

boost::json::object HistoriqueEtapeDto::toJson() const
{
    boost::json::object object;
    object["ordre"] = ordre;
    object["type"] = toJsonString(type);
    object["label"] = toJsonString(label);
    // A step read without data therefore comes back with "data": {} when written.
    object["data"] = data.is_null() ? boost::json::value(boost::json::object()) : data;
    if (actionKey)
        object["actionKey"] = toJsonString(*actionKey);
    putIfSet(object, "typeUrgId", typeUrgId);
    putIfSet(object, "urgenceId", urgenceId);
    putIfSet(object, "specialiteId", specialiteId);
    putIfSet(object, "motifId", motifId);
    putIfSet(object, "praticienId", praticienId);
    return object;
}

boost::json::object HistoriqueAppelDto::toJson() const
{
    boost::json::object object;
    object["centreId"] = centreId;
    object["type"] = toJsonString(type);
    object["etapes"] = json::toJsonArray(etapes);
    // A null decision leaves the key out; any other value is copied as is.
    if (!decision.is_null())
        object["decision"] = decision;
    putIfSet(object, "urgenceId", urgenceId);
    if (delaisPropose)
        object["delais_propose"] = toJsonString(*delaisPropose);
    return object;
}

HistoriqueAppelPtr HistoriqueAppel::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "HistoriqueAppel");
    auto appel = std::make_shared<HistoriqueAppel>();
    appel->idAppel = reader.requiredInt("id_appel");
    appel->dateAppel = reader.requiredText("date_appel");
    appel->type = reader.requiredText("type");
    // optionalArray alone would accept an absent or null list, so the check below makes "etapes"
    // required, while a non-array still fails inside optionalArray.
    const boost::json::array* etapes = reader.optionalArray("etapes");
    if (!etapes)
        reader.fail("etapes", QStringLiteral("est absente ou nulle"));
    // Every element must be an object, else the whole call fails.
    appel->etapes = reader.decodeEach<HistoriqueEtapeDto>("etapes", *etapes);
    // Unlike the steps, a user or centre that is missing or not an object gives a null pointer
    // without failing.
    appel->user = reader.nestedOrNull<Operatrice>("user");
    appel->centre = reader.nestedOrNull<Centre>("centre");
    // Checked for shape only: no screen reads them.
    reader.requiredInt("userId");
    reader.requiredInt("centreId");
    if (const boost::json::value* decision = reader.find("decision")) {
        if (!decision->is_object())
            reader.fail("decision", QStringLiteral("n’est pas un objet"));
        // decision is known to be an object here, since fail never returns.
        const boost::json::value* resultat = decision->get_object().if_contains("resultat");
        if (resultat && !resultat->is_null() && !resultat->is_object())
            reader.fail("decision", QStringLiteral("a un membre \"resultat\" qui n’est pas un objet"));
    }
    return appel;
}

DocumentDecisionPtr DocumentDecision::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "DocumentDecision");
    auto document = std::make_shared<DocumentDecision>();
    document->idDocument = reader.requiredInt("idDocument");
    // Absent or null gives an empty text here and false just below; a wrong type still throws.
    document->libelle = reader.textOr("libelle");
    document->obligatoire = reader.boolOr("obligatoire", false);
    document->remarque = reader.optionalText("remarque");
    return document;
}

boost::json::object DocumentDecision::toJson() const
{
    boost::json::object object;
    object["idDocument"] = idDocument;
    object["libelle"] = toJsonString(libelle);
    object["obligatoire"] = obligatoire;
    // remarque is always written, as null when unset.
    object["remarque"] = toJsonValue(remarque);
    return object;
}

PraticienDecisionPtr PraticienDecision::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "PraticienDecision");
    auto praticien = std::make_shared<PraticienDecision>();
    praticien->idPraticien = reader.requiredInt("idPraticien");
    praticien->nom = reader.textOr("nom");
    praticien->prenom = reader.textOr("prenom");
    // A schedule that is absent, null or not an object is skipped, leaving horairePrat empty;
    // inside an object, each day must map to an array.
    if (const boost::json::value* horaire = reader.find("horaire_prat"); horaire && horaire->is_object()) {
        for (const boost::json::key_value_pair& day : horaire->get_object()) {
            const boost::json::array* texts = day.value().if_array();
            if (!texts)
                reader.fail("horaire_prat", QStringLiteral("doit associer une liste à chaque jour"));
            QStringList ranges;
            ranges.reserve(qsizetype(texts->size()));
            // Each element keeps its text form, so 8 becomes "8" and null "null"; ranges are not
            // parsed here.
            for (const boost::json::value& text : *texts)
                ranges.append(json::textForm(text));
            // Days keep the order of the received object.
            praticien->horairePrat.insert(json::toQString(day.key()), std::move(ranges));
        }
    }
    praticien->dureeMotif = reader.intOr("dureeMotif", 0);
    if (const boost::json::value* jours = reader.find("joursMotif"); jours && jours->is_object()) {
        for (const boost::json::key_value_pair& day : jours->get_object()) {
            const boost::json::array* periodes = day.value().if_array();
            if (!periodes)
                reader.fail("joursMotif", QStringLiteral("doit associer une liste à chaque jour"));
            QList<JourMotif> list;
            list.reserve(qsizetype(periodes->size()));
            // Each period must be an object read by JourMotif::fromJson, e.g. {"lundi":
            // [{"periode": "matin"}]} gives one day with one period.
            for (const boost::json::value& periode : *periodes) {
                if (!periode.is_object())
                    reader.fail("joursMotif", QStringLiteral("doit contenir uniquement des objets"));
                list.append(JourMotif::fromJson(periode));
            }
            praticien->joursMotif.insert(json::toQString(day.key()), std::move(list));
        }
    }
    // Absent or null gives no documents; anything else must be an array of objects.
    praticien->documents = reader.listOrFail<DocumentDecision>("documents");
    return praticien;
}

boost::json::object PraticienDecision::toJson() const
{
    boost::json::object object;
    // Seven keys are always written below.
    object.reserve(7);
    object["idPraticien"] = idPraticien;
    object["nom"] = toJsonString(nom);
    object["prenom"] = toJsonString(prenom);
    object["horaire_prat"] = encodeScheduleTexts(horairePrat);
    object["dureeMotif"] = dureeMotif;
    object["joursMotif"] = encodeJoursMotif(joursMotif);
    object["documents"] = json::toJsonArray(documents);
    return object;
}

RdvDecisionPtr RdvDecision::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "RdvDecision");
    auto decision = std::make_shared<RdvDecision>();
    const boost::json::value* proposal = reader.find("praticiens");
    // An answer without "praticiens", or with it null, is an empty decision.
    if (!proposal)
        return decision;
    if (!proposal->is_object())
        reader.fail("praticiens", QStringLiteral("n’est pas un objet"));
    // The lists sit one level down, e.g. {"praticiens": {"prerequis": ["x"], "praticiens":
    // [...]}}, and errors there still name RdvDecision.
    const json::Reader inner(*proposal, "RdvDecision");
    if (const boost::json::array* prerequis = inner.optionalArray("prerequis")) {
        decision->prerequis.reserve(qsizetype(prerequis->size()));
        // Each prerequisite keeps its text form, whatever its JSON type.
        for (const boost::json::value& item : *prerequis)
            decision->prerequis.append(json::textForm(item));
    }
    decision->praticiens = inner.listOrFail<PraticienDecision>("praticiens");
    return decision;
}

boost::json::object RdvDecision::toJson() const
{
    boost::json::object object;
    // Written flat, without the enclosing "praticiens" object that fromJson expects.
    object["prerequis"] = json::toJsonArray(prerequis);
    object["praticiens"] = json::toJsonArray(praticiens);
    return object;
}

} // namespace velorine
