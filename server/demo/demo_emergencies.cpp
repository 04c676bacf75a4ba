// Emergency types and, for every centre that takes emergencies, one protocol per type. The protocols go
// through the same reading and saving as an administrator's, so the demonstration holds only what the editor
// could save.
#include "decisions/protocols.h"
#include "demo/demo.h"

#include <boost/json.hpp>

namespace velorine::server::demo {
namespace {

namespace json = boost::json;

// One emergency type to seed. Its nom and description become a type_urgences row. Its protocol
// text is parsed afresh for each centre that takes emergencies and given that centre's id and the
// new type's id before saving. Under evaluateProtocol, the third type with difficulte_respirer
// true matches its first rule: priority becomes max(60, 100) = 100, delay min(1440, 0) = 0 and
// policy URGENCE_ABSOLUE, and stopOnMatch ends the evaluation there.
struct TypeSeed
{
    // Inserted as the type's nom; the protocol body carries its own nom_urg, which is not taken
    // from here.
    const char* nom;
    const char* description;
    // Must be a JSON object, since as_object throws on anything else. Under evaluateProtocol, take
    // the first type with intensite 6, duree un_a_trois_jours, fievre false and description "joue
    // gonflée". It starts at priority 40 and delay 2880. Rule 3 adds its message and lets
    // evaluation go on. Rule 4 sets the delay to min(2880, 1440) = 1440 and the policy to
    // DANS_SEMAINE, then stops, so the priority stays 40.
    const char* protocol; // the protocol body without its centre and type
};

// Position matters: emergencies.types and every inner list of emergencies.protocols follow this
// order, so index t names the same type in both. Rules run by their order field. A rule with
// stopOnMatch false lets later rules add to the outcome, and an empty conditions list always
// matches. In the second type, age 8 with saignement leger matches Enfant (JOUR_J, route
// Pédodontiste) and then Sans gravité, whose DANS_SEMAINE loses to the more urgent JOUR_J;
// priority 60 and delay 720 are left as they were.
const TypeSeed typeSeeds[] = {
    {"Douleur dentaire", "Douleur aiguë ou persistante d’une ou de plusieurs dents", R"json({
      "nom_urg": "Douleur dentaire", "description": "Évaluer l’intensité et les signes d’infection",
      "priorite": 40, "delais": 2880,
      "questions": [
        {"key": "intensite", "label": "Intensité de la douleur (0 à 10)", "type": "INT", "required": true, "order": 1},
        {"key": "duree", "label": "Depuis quand la douleur dure-t-elle ?", "type": "SELECT", "required": true,
         "order": 2, "options": [{"value": "moins_24h", "label": "Moins de 24 heures", "order": 1},
                                 {"value": "un_a_trois_jours", "label": "Un à trois jours", "order": 2},
                                 {"value": "plus_de_trois_jours", "label": "Plus de trois jours", "order": 3}]},
        {"key": "antalgique_efficace", "label": "Les antalgiques soulagent-ils la douleur ?", "type": "BOOL",
         "order": 3},
        {"key": "fievre", "label": "Le patient a-t-il de la fièvre ?", "type": "BOOL", "order": 4},
        {"key": "description", "label": "Description de la douleur", "type": "STRING", "order": 5}],
      "rules": [
        {"name": "Douleur insupportable", "order": 1, "stopOnMatch": true,
         "conditions": [{"key": "intensite", "operator": "GTE", "valueInt": 8},
                        {"key": "antalgique_efficace", "operator": "EQ", "valueBool": false}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 80, "order": 1},
                     {"type": "SET_DELAIS", "delaisValue": 240, "order": 2},
                     {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 3},
                     {"type": "SHOW_MESSAGE", "message": "Proposer le premier créneau d’urgence de la journée",
                      "order": 4}]},
        {"name": "Douleur avec fièvre", "order": 2, "stopOnMatch": true,
         "conditions": [{"key": "fievre", "operator": "EQ", "valueBool": true}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 60, "order": 1},
                     {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 2},
                     {"type": "SHOW_MESSAGE", "message": "Suspicion d’infection : rendez-vous le jour même",
                      "order": 3},
                     {"type": "ROUTE_TO_ROLE", "routeRole": "Chirurgien-dentiste", "order": 4}]},
        {"name": "Gonflement signalé", "order": 3, "stopOnMatch": false,
         "conditions": [{"key": "description", "operator": "CONTAINS", "valueString": "gonfl"}],
         "actions": [{"type": "SHOW_MESSAGE",
                      "message": "Vérifier que le patient n’a aucune difficulté à avaler ou à respirer", "order": 1}]},
        {"name": "Douleur qui dure", "order": 4, "stopOnMatch": true,
         "conditions": [{"key": "duree", "operator": "IN", "valueList": ["un_a_trois_jours", "plus_de_trois_jours"]},
                        {"key": "intensite", "operator": "GTE", "valueInt": 5}],
         "actions": [{"type": "SET_DELAIS", "delaisValue": 1440, "order": 1},
                     {"type": "SET_RDV", "rdvPolicy": "DANS_SEMAINE", "order": 2}]},
        {"name": "Cas général", "order": 5, "stopOnMatch": true, "conditions": [],
         "actions": [{"type": "SET_RDV", "rdvPolicy": "CRENEAU_DISPO", "order": 1},
                     {"type": "SHOW_MESSAGE", "message": "Conseiller un antalgique adapté en attendant le rendez-vous",
                      "order": 2}]}]})json"},
    {"Traumatisme dentaire", "Choc, dent cassée, déplacée ou expulsée", R"json({
      "nom_urg": "Traumatisme dentaire", "description": "Chute, choc ou accident touchant les dents",
      "priorite": 60, "delais": 720,
      "questions": [
        {"key": "dent_expulsee", "label": "Une dent a-t-elle été expulsée ?", "type": "BOOL", "required": true,
         "order": 1},
        {"key": "age", "label": "Âge du patient", "type": "INT", "required": true, "order": 2},
        {"key": "saignement", "label": "Saignement", "type": "SELECT", "required": true, "order": 3,
         "options": [{"value": "aucun", "label": "Aucun", "order": 1},
                     {"value": "leger", "label": "Léger", "order": 2},
                     {"value": "abondant", "label": "Abondant", "order": 3}]},
        {"key": "circonstances", "label": "Circonstances du choc", "type": "STRING", "order": 4}],
      "rules": [
        {"name": "Dent expulsée", "order": 1, "stopOnMatch": true,
         "conditions": [{"key": "dent_expulsee", "operator": "EQ", "valueBool": true}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 100, "order": 1},
                     {"type": "SET_DELAIS", "delaisValue": 30, "order": 2},
                     {"type": "SET_RDV", "rdvPolicy": "URGENCE_ABSOLUE", "order": 3},
                     {"type": "SHOW_MESSAGE",
                      "message": "Conserver la dent dans du lait ou du sérum physiologique, sans la nettoyer",
                      "order": 4},
                     {"type": "ASK_PHOTO", "message": "Demander une photo de la bouche si possible", "order": 5},
                     {"type": "STOP", "order": 6}]},
        {"name": "Saignement abondant", "order": 2, "stopOnMatch": false,
         "conditions": [{"key": "saignement", "operator": "EQ", "valueString": "abondant"}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 80, "order": 1},
                     {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 2},
                     {"type": "SHOW_MESSAGE", "message": "Comprimer avec une compresse propre pendant 10 minutes",
                      "order": 3}]},
        {"name": "Enfant", "order": 3, "stopOnMatch": false,
         "conditions": [{"key": "age", "operator": "LT", "valueInt": 12}],
         "actions": [{"type": "ROUTE_TO_ROLE", "routeRole": "Pédodontiste", "order": 1},
                     {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 2}]},
        {"name": "Circonstances notées", "order": 4, "stopOnMatch": false,
         "conditions": [{"key": "circonstances", "operator": "EXISTS"}],
         "actions": [{"type": "SHOW_MESSAGE", "message": "Reporter les circonstances dans le dossier du patient",
                      "order": 1}]},
        {"name": "Sans gravité", "order": 5, "stopOnMatch": true,
         "conditions": [{"key": "saignement", "operator": "NOT_IN", "valueList": ["abondant"]}],
         "actions": [{"type": "SET_RDV", "rdvPolicy": "DANS_SEMAINE", "order": 1},
                     {"type": "SHOW_MESSAGE", "message": "Proposer une consultation de contrôle avec radiographie",
                      "order": 2}]}]})json"},
    {"Infection et gonflement", "Abcès, gonflement de la joue ou de la gencive, fièvre", R"json({
      "nom_urg": "Infection et gonflement", "description": "Rechercher les signes de gravité avant tout",
      "priorite": 60, "delais": 1440,
      "questions": [
        {"key": "difficulte_respirer", "label": "Difficulté à avaler ou à respirer ?", "type": "BOOL",
         "required": true, "order": 1},
        {"key": "gonflement", "label": "Gonflement du visage ou de la gencive ?", "type": "BOOL", "required": true,
         "order": 2},
        {"key": "temperature", "label": "Température mesurée (°C)", "type": "INT", "order": 3},
        {"key": "localisation", "label": "Localisation", "type": "SELECT", "order": 4,
         "options": [{"value": "gencive", "label": "Gencive", "order": 1},
                     {"value": "joue", "label": "Joue", "order": 2},
                     {"value": "sous_machoire", "label": "Sous la mâchoire", "order": 3}]},
        {"key": "traitement", "label": "Traitement en cours", "type": "STRING", "order": 5}],
      "rules": [
        {"name": "Signes de gravité", "order": 1, "stopOnMatch": true,
         "conditions": [{"key": "difficulte_respirer", "operator": "EQ", "valueBool": true}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 100, "order": 1},
                     {"type": "SET_DELAIS", "delaisValue": 0, "order": 2},
                     {"type": "SET_RDV", "rdvPolicy": "URGENCE_ABSOLUE", "order": 3},
                     {"type": "SHOW_MESSAGE", "message": "Orienter immédiatement vers le 15", "order": 4},
                     {"type": "ROUTE_TO_ROLE", "routeRole": "SAMU (15)", "order": 5}]},
        {"name": "Fièvre élevée", "order": 2, "stopOnMatch": false,
         "conditions": [{"key": "temperature", "operator": "GTE", "valueInt": 39}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 80, "order": 1},
                     {"type": "SET_DELAIS", "delaisValue": 240, "order": 2},
                     {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 3}]},
        {"name": "Gonflement de la joue", "order": 3, "stopOnMatch": false,
         "conditions": [{"key": "gonflement", "operator": "EQ", "valueBool": true},
                        {"key": "localisation", "operator": "IN", "valueList": ["joue", "sous_machoire"]}],
         "actions": [{"type": "SET_PRIORITY", "priorityValue": 80, "order": 1},
                     {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 2},
                     {"type": "ASK_PHOTO", "message": "Demander une photo du gonflement", "order": 3}]},
        {"name": "Antibiotiques en cours", "order": 4, "stopOnMatch": false,
         "conditions": [{"key": "traitement", "operator": "CONTAINS", "valueString": "antibio"}],
         "actions": [{"type": "SHOW_MESSAGE", "message": "Antibiotiques déjà pris : noter le nom du médicament",
                      "order": 1}]},
        {"name": "Sans gonflement", "order": 5, "stopOnMatch": true,
         "conditions": [{"key": "gonflement", "operator": "NEQ", "valueBool": true}],
         "actions": [{"type": "SET_RDV", "rdvPolicy": "DANS_SEMAINE", "order": 1},
                     {"type": "SHOW_MESSAGE", "message": "Rappeler en cas de fièvre ou de gonflement", "order": 2}]},
        {"name": "Cas général", "order": 6, "stopOnMatch": true, "conditions": [],
         "actions": [{"type": "SET_RDV", "rdvPolicy": "CRENEAU_DISPO", "order": 1}]}]
})json"},
};

} // namespace

// Seeds every type first, then one protocol slot per centre and type. protocols[c][t] belongs to
// directory.centres[c] and typeSeeds[t]. A centre that does not take emergencies gets 0 in every
// slot instead of a shorter list, so the indexes line up for every centre.
Emergencies seedEmergencies(QSqlDatabase db, const Directory& directory)
{
    Emergencies emergencies;
    // Types go in before any protocol because each protocol needs the id that RETURNING gives back
    // for its type.
    for (const TypeSeed& type : typeSeeds) {
        // Pushed in array order, so types[t] is the id for typeSeeds[t] and is later used as that
        // protocol's typeId.
        emergencies.types.push_back(
            Query(db, QStringLiteral(
                          "INSERT INTO type_urgences (nom, description) VALUES (?, ?) RETURNING id_type"))
                .bind(type.nom)
                .bind(type.description)
                .scalar());
    }
    // Every centre in the directory gets an entry, including those found below not to take
    // emergencies.
    for (const qint64 centre : directory.centres) {
        // The centre's list is added before any protocol is saved, which keeps one entry per
        // centre in directory order.
        std::vector<qint64>& protocols = emergencies.protocols.emplace_back();
        // Prepared again for each centre; both selected columns are read as flags below.
        Query accepts(
            db, QStringLiteral("SELECT accepte_urgences, statut_centre FROM centres WHERE id_centre = ?"));
        accepts.bind(centre).exec();
        // Both accepte_urgences and statut_centre must read true. A centre with no row (next()
        // false) counts as not taking emergencies, and short-circuiting means flag(1) is read only
        // when the row exists and flag(0) is true.
        const bool takesEmergencies = accepts.next() && accepts.flag(0) && accepts.flag(1);
        // Runs over every type even for a refusing centre, so the list always reaches one slot per
        // type.
        for (std::size_t t = 0; t < std::size(typeSeeds); ++t) {
            if (!takesEmergencies) {
                // 0 fills the slot where no protocol was saved for this centre and type.
                protocols.push_back(0);
                continue;
            }
            // Parsed again for each centre so every centre starts from an untouched body.
            // json::parse throws on malformed text and as_object throws on a non-object; either
            // exception leaves seedEmergencies.
            json::object body = json::parse(typeSeeds[t].protocol).as_object();
            // centreId and typeId are not part of the seed text. They are set here, replacing any
            // same-named key.
            body["centreId"] = centre;
            body["typeId"] = emergencies.types[t];
            // readProtocolBody turns the completed body into what insertProtocol saves, and
            // insertProtocol's result fills slot t.
            protocols.push_back(insertProtocol(db, readProtocolBody(body)));
        }
    }
    return emergencies;
}

} // namespace velorine::server::demo
