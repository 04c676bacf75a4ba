/*
 * Data-driven tests of the API wrapper functions against ScriptServer. Each row of endpoint_data
 * holds a lambda that calls one wrapper through runTask and checks the decoded result. The row
 * also holds the status and body the server should answer, and the method, path, query and body
 * the request must carry. endpoint() queues that answer, runs the lambda, then inspects the single
 * recorded request and its bearer header. The remaining tests check that answers of the wrong
 * shape raise DecodeError, that service errors surface as ServiceError with their message, and how
 * getStatsParCentre merges its two requests.
 */
#include "net/access_token.h"
#include "net/api_url.h"
#include "net/centres_api.h"
#include "net/documents_api.h"
#include "net/errors.h"
#include "net/historique_api.h"
#include "net/motif_consultation_api.h"
#include "net/operatrice_api.h"
#include "net/praticien_api.h"
#include "net/rdv_api.h"
#include "net/specialite_api.h"
#include "net/stats_api.h"
#include "net/urgence_api.h"
#include "run_task.h"
#include "script_server.h"
#include "wire/errors.h"
#include "wire/json.h"

#include <QTest>
#include <functional>
#include <memory>

using namespace velorine;
using velorine::test::failureOf;
using velorine::test::runTask;
using velorine::test::ScriptServer;

// Calls one endpoint function and checks what it returned.
using Call = std::function<void()>;
// Lets a std::function be stored in and fetched from a QTest data column.
Q_DECLARE_METATYPE(Call)

namespace {

// Fixtures are built from one another: linkJson embeds the centre and the practitioner,
// motifLinkJson embeds the motif, and appelJson embeds the operator and the centre, so nested
// decoding is exercised.
const QByteArray centreJson =
    R"({"id_centre":4,"nom":"Centre dentaire Bellecour","tel":"0478000000",)"
    R"("email":"accueil@bellecour.fr","horaire":{"lundi":["08:00-12:00","14:00-18:30"]},)"
    R"("accepte_urgences":true,"statut_centre":false})";
const QByteArray praticienJson = R"({"id_praticien":5,"nom_pratic":"Martin","prenom_pratic":"Élise",)"
                                 R"("urgence":true,"statut_praticien":true,)"
                                 R"("specialites":[{"praticienId":5,"specialiteId":2,)"
                                 R"("specialite":{"id_specialite":2,"nom_spec":"Orthodontie"}}]})";
const QByteArray operatriceJson =
    R"({"id_user":7,"email":"claire@velorine.fr","nom":"Durand","prenom":"Claire",)"
    R"("role":"OPERATRICE","statut":true})";
const QByteArray motifJson = R"({"id_motif":12,"nom":"Détartrage","nouveau_patient":true,"enfant":false,)"
                             R"("prerequis":{"Pano":true,"ConeBeam":false},"specialiteId":2})";
const QByteArray linkJson = R"({"praticienId":5,"centreId":4,"horaire_prat":{"mardi":["09:00-12:00"]},)"
                            R"("centre":)" +
                            centreJson + R"(,"praticien":)" + praticienJson + "}";
const QByteArray motifLinkJson = R"({"praticienId":5,"motifId":12,"duree":30,)"
                                 R"("jours_motif":{"lundi":[{"periode":"matin"}]},"motif":)" +
                                 motifJson + "}";
const QByteArray documentJson = R"({"id_document":9,"libelle":"Carte Vitale","description":"Originale"})";
const QByteArray typeJson = R"({"id_type":3,"nom":"Douleur dentaire","description":null})";
const QByteArray urgenceJson =
    R"({"id_urg":11,"typeId":3,"centreId":4,"nom_urg":"Rage de dent","delais":24,"priorite":80,)"
    R"("questions":[{"id":1,"urgenceId":11,"key":"douleur","label":"Intensité ?","type":"INT","order":1}],)"
    R"("rules":[{"id":2,"urgenceId":11,"order":1,"conditions":[],"actions":[]}]})";
const QByteArray statsJson = R"({"total":5,"actifs":4,"inactifs":1})";
const QByteArray appelJson =
    R"({"id_appel":99,"date_appel":"2025-03-01T10:15:00.000Z","type":"PRISE_RDV","userId":7,"centreId":4,)"
    "\"etapes\":[{\"ordre\":1,\"type\":\"ACTION\",\"label\":\"Début de l'appel\",\"data\":{},"
    "\"actionKey\":\"CALL_START\"}],"
    R"("user":)" +
    operatriceJson + R"(,"centre":)" + centreJson + R"(,"decision":null})";

// Compares JSON as serialized text, so key order and exact values must match.
QString text(const boost::json::value& value)
{
    return QString::fromUtf8(json::serialize(value));
}

// Builds a request payload from a JSON literal; as_object() requires the text to be an object.
boost::json::object object(const char* jsonText)
{
    return json::parse(std::string_view(jsonText)).as_object();
}

// A one-step call journal with no id; the createAppel row expects it written with "data":{} in the
// step and without any id field.
HistoriqueAppelDto journal()
{
    auto step = std::make_shared<HistoriqueEtapeDto>();
    step->ordre = 1;
    step->type = QStringLiteral("ACTION");
    step->label = QStringLiteral("Début de l'appel");
    step->actionKey = QStringLiteral("CALL_START");
    HistoriqueAppelDto appel;
    appel.centreId = 4;
    appel.type = QStringLiteral("INFO_GENERALE");
    appel.etapes = {step};
    return appel;
}

} // namespace

class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row as well as every test, so each row starts with an empty request
    // list and answer queue; the token makes every request carry "Bearer jeton".
    void init()
    {
        m_server = std::make_unique<ScriptServer>();
        setApiBaseUrl(m_server->baseUrl());
        setAccessToken(QStringLiteral("jeton"));
    }

    void endpoint_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<std::optional<QByteArray>>("query");
        QTest::addColumn<QString>("body");

        // body defaults to the empty text, meaning no request body is expected; query defaults to
        // empty, meaning the target must have no '?' part.
        const auto row = [](const char* name, Call call, int status, const QByteArray& answer,
                            const char* method, const char* path, const char* body = "",
                            std::optional<QByteArray> query = {}) {
            QTest::newRow(name) << call << status << answer << QByteArray(method) << QByteArray(path) << query
                                << QString::fromUtf8(body);
        };

        // Centres.
        row(
            "getcenters",
            [] {
                const QList<CentrePtr> centres = runTask(centres_api::getcenters());
                QCOMPARE(centres.size(), 1);
                QCOMPARE(centres[0]->nom, QStringLiteral("Centre dentaire Bellecour"));
                QCOMPARE(centres[0]->horaire.value(QStringLiteral("lundi")).size(), 2);
                // value() on an empty optional would throw, so this also checks that statut_centre
                // was decoded.
                QCOMPARE(centres[0]->statutCentre.value(), false);
            },
            200, "[" + centreJson + "]", "GET", "/centre");
        row(
            "getcentersforOp", [] { QVERIFY(runTask(centres_api::getcentersforOp()).isEmpty()); }, 200, "[]",
            "GET", "/centre/my-centres");
        row(
            "getSpecialites_centre",
            [] {
                // This wrapper gives the raw JSON, compared as text; getSpecialitesCentre below
                // decodes the same route into records, including their motifs.
                QCOMPARE(text(runTask(centres_api::getSpecialites_centre(4))),
                         QStringLiteral(R"([{"id_specialite":2,"nom_spec":"Orthodontie","motifs":[]}])"));
            },
            200, R"([{"id_specialite":2,"nom_spec":"Orthodontie","motifs":[]}])", "GET",
            "/centre/4/specialites");
        row(
            "getSpecialitesCentre",
            [] {
                const auto specialites = runTask(centres_api::getSpecialitesCentre(4));
                QCOMPARE(specialites.size(), 1);
                QCOMPARE(specialites[0]->nomSpec, QStringLiteral("Orthodontie"));
                QCOMPARE(specialites[0]->motifs.size(), 1);
                QCOMPARE(specialites[0]->motifs[0]->nom, QStringLiteral("Détartrage"));
            },
            200, R"([{"id_specialite":2,"nom_spec":"Orthodontie","motifs":[)" + motifJson + "]}]", "GET",
            "/centre/4/specialites");
        row(
            "getcentresprat",
            [] {
                const auto links = runTask(centres_api::getcentresprat(5));
                QCOMPARE(links.size(), 1);
                QCOMPARE(links[0]->centre->idCentre, 4);
                QCOMPARE(links[0]->horairePrat.value(QStringLiteral("mardi")).size(), 1);
            },
            200, "[" + linkJson + "]", "GET", "/praticien-centre/5/centres");
        row(
            "create_centre",
            [] {
                QCOMPARE(runTask(centres_api::create_centre(object(R"({"nom":"Bellecour"})")))->idCentre, 4);
            },
            201, centreJson, "POST", "/centre", R"({"nom":"Bellecour"})");
        row(
            "update_centre",
            [] {
                QCOMPARE(runTask(centres_api::update_centre(4, object(R"({"nom":"Bellecour"})")))->idCentre,
                         4);
            },
            200, centreJson, "PATCH", "/centre/4", R"({"nom":"Bellecour"})");
        row(
            "setStatus_centre",
            [] { QCOMPARE(runTask(centres_api::setStatus_centre(4, false))->statutCentre.value(), false); },
            200, centreJson, "PUT", "/centre/4/status", R"({"statut_centre":false})");
        row(
            "setOperatricesForCentre",
            [] {
                // An empty 200 answer still gives a result that tests as true.
                QVERIFY(runTask(centres_api::setOperatricesForCentre(4, {7, 8})));
            },
            200, "", "PUT", "/centre/4/operatrices", R"({"userIds":[7,8]})");
        row(
            "setPraticiensForCentre, no one",
            [] { QVERIFY(runTask(centres_api::setPraticiensForCentre(4, {}))); }, 204, "", "PUT",
            "/centre/4/praticiens", R"({"praticienIds":[]})");
        row(
            "create_horaire_prat",
            [] {
                const auto link = runTask(centres_api::create_horaire_prat(
                    object(R"({"praticienId":5,"centreId":4,"horaire_prat":{"mardi":["09:00-12:00"]}})")));
                QCOMPARE(link->praticien->idPraticien, 5);
            },
            201, linkJson, "POST", "/centre/horaire",
            R"({"praticienId":5,"centreId":4,"horaire_prat":{"mardi":["09:00-12:00"]}})");

        // Practitioners.
        row(
            "getAllPraticiens",
            [] {
                const auto praticiens = runTask(praticien_api::getAllPraticiens());
                QCOMPARE(praticiens.size(), 1);
                QCOMPARE(praticiens[0]->prenomPratic, std::optional<QString>(QStringLiteral("Élise")));
                QCOMPARE(praticiens[0]->specialites.size(), 1);
            },
            200, "[" + praticienJson + "]", "GET", "/praticien");
        row(
            "getPraticiensByCentre",
            [] {
                const auto links = runTask(praticien_api::getPraticiensByCentre(4));
                QCOMPARE(links.size(), 1);
                QCOMPARE(links[0]->praticien->nomPratic, std::optional<QString>(QStringLiteral("Martin")));
            },
            200, "[" + linkJson + "]", "GET", "/centre/4/praticiens");
        row(
            "createpraticien",
            [] {
                QVERIFY(
                    runTask(praticien_api::createpraticien(object(R"({"nom_pratic":"Martin"})")))->urgence);
            },
            201, praticienJson, "POST", "/praticien", R"({"nom_pratic":"Martin"})");
        row(
            "updatepraticien",
            [] {
                QCOMPARE(
                    runTask(praticien_api::updatepraticien(5, object(R"({"urgence":true})")))->idPraticien,
                    5);
            },
            200, praticienJson, "PUT", "/praticien/5", R"({"urgence":true})");
        row(
            "setStatus_Praticien",
            [] { QVERIFY(runTask(praticien_api::setStatus_Praticien(5, true))->statutPraticien.value()); },
            200, praticienJson, "PUT", "/praticien/5/status", R"({"statut_praticien":true})");
        row(
            "assignSpecialite",
            [] {
                QVERIFY(runTask(praticien_api::assignSpecialite(5, {2, 3})));
            },
            200, R"({"ok":true})", "PUT", "/praticien/5/specialites", R"({"specialiteIds":[2,3]})");

        // Specialties and motifs.
        row(
            "getAllspecialites",
            [] { QCOMPARE(runTask(SpecialiteApi::getAllspecialites())[0]->idSpecialite, 2); }, 200,
            R"([{"id_specialite":2,"nom_spec":"Orthodontie"}])", "GET", "/specialites");
        row(
            "SpecialiteApi::create",
            [] {
                QCOMPARE(runTask(SpecialiteApi::create(object(R"({"nom_spec":"Parodontie"})")))->nomSpec,
                         QStringLiteral("Parodontie"));
            },
            201, R"({"id_specialite":6,"nom_spec":"Parodontie"})", "POST", "/specialites",
            R"({"nom_spec":"Parodontie"})");
        row(
            "SpecialiteApi::update",
            [] {
                QCOMPARE(runTask(SpecialiteApi::update(6, object(R"({"nom_spec":"Paro"})")))->idSpecialite,
                         6);
            },
            200, R"({"id_specialite":6,"nom_spec":"Paro"})", "PUT", "/specialites/6",
            R"({"nom_spec":"Paro"})");
        row(
            "SpecialiteApi::delete_", [] { QVERIFY(runTask(SpecialiteApi::delete_(6))); }, 204, "", "DELETE",
            "/specialites/6");
        row(
            "getBySpecialite",
            [] {
                const auto motifs = runTask(MotifConsultationApi::getBySpecialite(2));
                QCOMPARE(motifs.size(), 1);
                QCOMPARE(text(motifs[0]->prerequis), QStringLiteral(R"({"Pano":true,"ConeBeam":false})"));
            },
            200, "[" + motifJson + "]", "GET", "/motifs/specialite/2");
        row(
            "MotifConsultationApi::create",
            [] {
                QCOMPARE(runTask(MotifConsultationApi::create(object(R"({"nom":"Détartrage"})")))->idMotif,
                         12);
            },
            201, motifJson, "POST", "/motifs", R"({"nom":"Détartrage"})");
        row(
            "MotifConsultationApi::update",
            [] {
                QVERIFY(
                    runTask(MotifConsultationApi::update(12, object(R"({"enfant":false})")))->nouveauPatient);
            },
            200, motifJson, "PUT", "/motifs/12", R"({"enfant":false})");
        row(
            "MotifConsultationApi::delete_", [] { QVERIFY(runTask(MotifConsultationApi::delete_(12))); }, 200,
            "{}", "DELETE", "/motifs/12");
        row(
            "fetchPraticienMotifs",
            [] {
                const auto links = runTask(MotifConsultationApi::fetchPraticienMotifs(5));
                QCOMPARE(links.size(), 1);
                QCOMPARE(links[0]->duree, 30);
                QCOMPARE(links[0]->motif->nom, QStringLiteral("Détartrage"));
            },
            200, "[" + motifLinkJson + "]", "GET", "/praticien-motifs/praticien/5");
        row(
            "assignMotifToPraticien",
            [] {
                const auto link = runTask(MotifConsultationApi::assignMotifToPraticien(
                    30, object(R"({"lundi":[{"periode":"matin"}]})"), 12, 5));
                QCOMPARE(link->motifId, 12);
            },
            201, motifLinkJson, "POST", "/praticien-motifs/12/praticien/5",
            R"({"duree":30,"jours_motif":{"lundi":[{"periode":"matin"}]}})");

        // Documents.
        row(
            "getAllDocs",
            [] {
                QCOMPARE(runTask(DocumentApi::getAllDocs())[0]->description,
                         std::optional<QString>(QStringLiteral("Originale")));
            },
            200, "[" + documentJson + "]", "GET", "/documents");
        row(
            "createDoc",
            [] {
                QCOMPARE(runTask(DocumentApi::createDoc(
                                     object(R"({"libelle":"Carte Vitale","description":null})")))
                             ->idDocument,
                         9);
            },
            201, documentJson, "POST", "/documents", R"({"libelle":"Carte Vitale","description":null})");
        row(
            "updateDoc",
            [] {
                QCOMPARE(runTask(DocumentApi::updateDoc(9, object(R"({"libelle":"Carte Vitale"})")))->libelle,
                         QStringLiteral("Carte Vitale"));
            },
            200, documentJson, "PUT", "/documents/9", R"({"libelle":"Carte Vitale"})");
        row(
            "deleteDoc on 404", [] { QVERIFY(!runTask(DocumentApi::deleteDoc(9))); }, 404,
            R"({"message":"Document introuvable"})", "DELETE", "/documents/9");
        row(
            "assignDocToPraticien",
            [] {
                QCOMPARE(text(runTask(DocumentApi::assignDocToPraticien(
                             object(R"({"praticienId":5,"documents":[{"documentId":9}]})")))),
                         QStringLiteral(R"({"count":1})"));
            },
            201, R"({"count":1})", "POST", "/documents/assign",
            R"({"praticienId":5,"documents":[{"documentId":9}]})");

        // Operator accounts.
        row(
            "fetchUsers",
            [] {
                const auto users = runTask(operatrice_api::fetchUsers());
                QCOMPARE(users.size(), 1);
                QCOMPARE(users[0]->email, QStringLiteral("claire@velorine.fr"));
            },
            200, "[" + operatriceJson + "]", "GET", "/users/operatrices");
        row(
            "createUser",
            [] { QCOMPARE(runTask(operatrice_api::createUser(object(R"({"nom":"Durand"})")))->idUser, 7); },
            201, operatriceJson, "POST", "/users", R"({"nom":"Durand"})");
        row(
            "updateUser",
            [] {
                QCOMPARE(runTask(operatrice_api::updateUser(7, object(R"({"prenom":"Claire"})")))->prenom,
                         QStringLiteral("Claire"));
            },
            200, operatriceJson, "PUT", "/users/7", R"({"prenom":"Claire"})");
        row(
            "updateUserStatus, empty answer", [] { runTask(operatrice_api::updateUserStatus(7, false)); },
            204, "", "PUT", "/users/7/status", R"({"actif":false})");

        // Emergencies.
        row(
            "getAllTypeUrgences",
            [] {
                QCOMPARE(runTask(UrgencesApi::getAllTypeUrgences())[0]->nom,
                         QStringLiteral("Douleur dentaire"));
            },
            200, "[" + typeJson + "]", "GET", "/admin/type-urg");
        row(
            "createTypeUrg",
            [] {
                QCOMPARE(runTask(UrgencesApi::createTypeUrg(
                                     object(R"({"nom":"Douleur dentaire","description":null})")))
                             ->idType,
                         3);
            },
            201, typeJson, "POST", "/admin/type-urg", R"({"nom":"Douleur dentaire","description":null})");
        row(
            "updateTypeUrg",
            [] {
                QCOMPARE(
                    runTask(UrgencesApi::updateTypeUrg(3, object(R"({"nom":"Douleur dentaire"})")))->idType,
                    3);
            },
            200, typeJson, "PUT", "/admin/type-urg/3", R"({"nom":"Douleur dentaire"})");
        row(
            "deleteTypeUrg on 409", [] { QVERIFY(!runTask(UrgencesApi::deleteTypeUrg(3))); }, 409,
            R"({"message":"Type utilisé"})", "DELETE", "/admin/type-urg/3");
        row(
            "listCentresAcceptingUrgences",
            [] { QCOMPARE(runTask(UrgencesApi::listCentresAcceptingUrgences())[0]->accepteUrgences, true); },
            200, "[" + centreJson + "]", "GET", "/admin/centres-urgences");
        row(
            "getUrgencesParCentreandType",
            [] {
                const auto urgences = runTask(UrgencesApi::getUrgencesParCentreandType(4, 3));
                QCOMPARE(urgences.size(), 1);
                QCOMPARE(urgences[0]->nomUrg, QStringLiteral("Rage de dent"));
            },
            200, "[" + urgenceJson + "]", "GET", "/admin/centres-urgences/4/type/3");
        row(
            "getUrgenceById",
            [] {
                const UrgencePtr urgence = runTask(UrgencesApi::getUrgenceById(11));
                QCOMPARE(urgence->questions.size(), 1);
                // The question's "type":"INT" decodes to the matching enum value.
                QCOMPARE(urgence->questions[0]->type, QuestionType::INT);
                QCOMPARE(urgence->rules.size(), 1);
            },
            200, urgenceJson, "GET", "/admin/urgences/11");
        row(
            "createUrgence",
            [] {
                QCOMPARE(runTask(UrgencesApi::createUrgence(object(R"({"typeId":3,"centreId":4})")))->idUrg,
                         11);
            },
            201, urgenceJson, "POST", "/admin/urgences", R"({"typeId":3,"centreId":4})");
        row(
            "updateUrgence",
            [] { QCOMPARE(runTask(UrgencesApi::updateUrgence(11, object(R"({"delais":24})")))->delais, 24); },
            200, urgenceJson, "PUT", "/admin/urgences/11", R"({"delais":24})");
        row(
            "deleteUrgence", [] { QVERIFY(runTask(UrgencesApi::deleteUrgence(11))); }, 200, "{}", "DELETE",
            "/admin/urgences/11");
        row(
            "evaluate",
            [] {
                const EvaluationResultPtr result =
                    runTask(UrgencesApi::evaluate(object(R"({"urgenceId":11,"reponses":{"douleur":8}})")));
                QCOMPARE(result->rdvPolicy, std::optional<RdvPolicy>(RdvPolicy::JOUR_J));
                QCOMPARE(result->priorityValue, std::optional<qint64>(80));
                QCOMPARE(result->messages, QStringList{QStringLiteral("Rappeler le patient sous 1 h")});
            },
            200, R"({"rdvPolicy":"JOUR_J","priorityValue":80,"messages":["Rappeler le patient sous 1 h"]})",
            "POST", "/decision", R"({"urgenceId":11,"reponses":{"douleur":8}})");

        // Appointment decision.
        row(
            "evaluateRdv",
            [] {
                // The answer nests prerequis and praticiens inside a "praticiens" object, which
                // the decoder unwraps; wrongShapesFail shows that a list in that place fails.
                const RdvDecisionPtr decision = runTask(RDV_api::evaluateRdv(
                    object(R"({"centreId":4,"agePatient":34,"specialiteId":2,"motifId":null})")));
                QCOMPARE(decision->prerequis, QStringList{QStringLiteral("Pano")});
                QCOMPARE(decision->praticiens.size(), 1);
                QCOMPARE(decision->praticiens[0]->dureeMotif, 30);
                QCOMPARE(decision->praticiens[0]->documents.size(), 1);
            },
            200,
            R"({"praticiens":{"prerequis":["Pano"],"praticiens":[{"idPraticien":5,"nom":"Martin","prenom":"Élise",)"
            R"("horaire_prat":{"lundi":["08:00-12:00"]},"dureeMotif":30,"joursMotif":{"lundi":[{"periode":"matin"}]},)"
            R"("documents":[{"idDocument":9,"libelle":"Carte Vitale","obligatoire":true}]}]}})",
            "POST", "/moteur/decision", R"({"centreId":4,"agePatient":34,"specialiteId":2,"motifId":null})");

        // Call journal.
        row(
            "createAppel",
            [] {
                // The created journal comes back as raw JSON, compared as text.
                QCOMPARE(text(runTask(HistoriqueApi::createAppel(journal()))),
                         QStringLiteral(R"({"id_appel":99})"));
            },
            201, R"({"id_appel":99})", "POST", "/historique/create",
            R"({"centreId":4,"type":"INFO_GENERALE","etapes":[{"ordre":1,"type":"ACTION",)"
            "\"label\":\"Début de l'appel\",\"data\":{},\"actionKey\":\"CALL_START\"}]}");
        row(
            "getAllHistorique, no filter",
            [] {
                const auto appels = runTask(HistoriqueApi::getAllHistorique());
                QCOMPARE(appels.size(), 1);
                QCOMPARE(appels[0]->idAppel, 99);
                QCOMPARE(appels[0]->etapes[0]->actionKey,
                         std::optional<QString>(QStringLiteral("CALL_START")));
                QCOMPARE(appels[0]->user->prenom, QStringLiteral("Claire"));
            },
            200, "[" + appelJson + "]", "GET", "/historique");
        row(
            "getAllHistorique, centre only",
            [] { QVERIFY(runTask(HistoriqueApi::getAllHistorique(4)).isEmpty()); }, 200, "[]", "GET",
            "/historique", "", "centreId=4");
        row(
            "getAllHistorique, every filter",
            [] {
                // Local times without a zone: the query keeps the order centreId, userId,
                // fromDate, toDate, escapes ':' as %3A and keeps milliseconds, for example
                // 23:59:59.999 becomes 23%3A59%3A59.999.
                const QDateTime from(QDate(2025, 3, 1), QTime(0, 0));
                const QDateTime to(QDate(2025, 3, 31), QTime(23, 59, 59, 999));
                runTask(HistoriqueApi::getAllHistorique(4, from, to, 7));
            },
            200, "[]", "GET", "/historique", "",
            "centreId=4&userId=7&fromDate=2025-03-01T00%3A00%3A00.000&toDate=2025-03-31T23%3A59%3A59.999");

        // Statistics.
        row(
            "getCentresStats", [] { QCOMPARE(runTask(stats::getCentresStats())->actifs, 4); }, 200, statsJson,
            "GET", "/centre/stats");
        row(
            "getPraticienStats", [] { QCOMPARE(runTask(stats::getPraticienStats())->inactifs, 1); }, 200,
            statsJson, "GET", "/praticien/stats");
        row(
            "getOperatriceStats", [] { QCOMPARE(runTask(stats::getOperatriceStats())->total(), 5); }, 200,
            statsJson, "GET", "/users/stats");
        row(
            "getPraticiensParCentre",
            [] { QCOMPARE(runTask(stats::getPraticiensParCentre())[0]->nbPraticiens, 3); }, 200,
            R"([{"id_centre":1,"nom_centre":"A","nbPraticiens":3}])", "GET", "/centre/praticiens-per-centre");
        row(
            "getOperatricesParCentre",
            [] { QCOMPARE(runTask(stats::getOperatricesParCentre())[0]->nbOperatrices, 2); }, 200,
            R"([{"id_centre":1,"nom_centre":"A","nbOperatrices":2}])", "GET",
            "/centre/operatrices-per-centre");
        row(
            "getStats, centre and account",
            [] { QCOMPARE(text(runTask(stats::getStats(3, 7))), QStringLiteral(R"({"totalAppels":0})")); },
            200, R"({"totalAppels":0})", "GET", "/historique/stats", "", "centreId=3&userId=7");
        row(
            "getStats, no filter", [] { runTask(stats::getStats()); }, 200, R"({"totalAppels":0})", "GET",
            "/historique/stats");
    }

    // The scripted server and the client share this thread; runTask's local event loop is what
    // lets the server accept and answer while the wrapper waits.
    void endpoint()
    {
        QFETCH(Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(std::optional<QByteArray>, query);
        QFETCH(QString, body);
        // The answer must be queued before the call, because the server takes it from the queue
        // when the request arrives.
        m_server->answer({status, "application/json", answer, {}});

        call();

        // Exactly one request: a retry or an extra call would fail the row.
        QCOMPARE(m_server->requests.size(), 1);
        const test::RecordedRequest& request = m_server->requests.first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(request.query, query);
        // Body compared as text; an empty expected text means no body was sent.
        QCOMPARE(QString::fromUtf8(request.body), body);
        // Every operation, the two decision requests included, identifies the signed-in user.
        QCOMPARE(request.header("Authorization"), std::optional<QByteArray>("Bearer jeton"));
    }

    // An answer of the wrong shape is lost whole, as a decoding failure naming the record.
    void wrongShapesFail_data()
    {
        // Each row's lambda asserts its own failure, so the slot only queues the answer and runs
        // it.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("answer");

        // The rows cover an object where a list is due, a list with one element that is not an
        // object, an empty body for a single record, an object where the raw list is due, and a
        // list where the decision object is due.
        QTest::newRow("object for a list")
            << Call([] { QVERIFY(failureOf<DecodeError>(centres_api::getcenters())); }) << QByteArray("{}");
        QTest::newRow("one element not an object")
            << Call([] { QVERIFY(failureOf<DecodeError>(centres_api::getcenters())); })
            << "[" + centreJson + ",3]";
        QTest::newRow("empty answer for a record")
            << Call([] { QVERIFY(failureOf<DecodeError>(UrgencesApi::getUrgenceById(11))); }) << QByteArray();
        QTest::newRow("object for the raw specialty list")
            << Call([] { QVERIFY(failureOf<DecodeError>(centres_api::getSpecialites_centre(4))); })
            << QByteArray("{}");
        QTest::newRow("decision with a list of practitioners") << Call([] {
            QVERIFY(failureOf<DecodeError>(RDV_api::evaluateRdv({{"centreId", 4}})));
        }) << QByteArray(R"({"praticiens":[]})");
    }

    // failureOf gives text only for a DecodeError; any other failure is printed and gives nothing,
    // so the QVERIFY inside the row fails.
    void wrongShapesFail()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, answer);
        m_server->answer({200, "application/json", answer, {}});

        call();
    }

    void serviceErrorsPropagate()
    {
        // A 403 with a message surfaces as a ServiceError whose text is "Exception: " followed by
        // that message.
        m_server->answerJson(R"({"message":"Accès refusé"})", 403);
        QCOMPARE(failureOf<ServiceError>(operatrice_api::updateUserStatus(7, true)),
                 QStringLiteral("Exception: Accès refusé"));
    }

    void statsParCentreMerge_data()
    {
        QTest::addColumn<QByteArray>("praticiens");
        QTest::addColumn<QByteArray>("operatrices");
        QTest::addColumn<QString>("merged");

        // Worked example: the practitioner list gives centre 1 its place and its count of 3; the
        // operator list renames it "A2" and adds 2; centre 2, found only among operators, comes
        // after it with 0 practitioners.
        QTest::newRow("operators' name wins, unknown centres last")
            << QByteArray(R"([{"id_centre":1,"nom_centre":"A","nbPraticiens":3}])")
            << QByteArray(R"([{"id_centre":2,"nom_centre":"B","nbOperatrices":1},)"
                          R"({"id_centre":1,"nom_centre":"A2","nbOperatrices":2}])")
            << R"([{"id_centre":1,"nom_centre":"A2","nbPraticiens":3,"nbOperatrices":2},)"
               R"({"id_centre":2,"nom_centre":"B","nbPraticiens":0,"nbOperatrices":1}])";
        QTest::newRow("both empty") << QByteArray("[]") << QByteArray("[]") << "[]";
        // Centre 1 appears twice among practitioners: it keeps its first position but takes the
        // later entry's name and count ("A bis", 5); with no operator data, each count is 0.
        QTest::newRow("repeated centre keeps its first place")
            << QByteArray(R"([{"id_centre":1,"nom_centre":"A","nbPraticiens":3},)"
                          R"({"id_centre":2,"nom_centre":"B","nbPraticiens":1},)"
                          R"({"id_centre":1,"nom_centre":"A bis","nbPraticiens":5}])")
            << QByteArray("[]")
            << R"([{"id_centre":1,"nom_centre":"A bis","nbPraticiens":5,"nbOperatrices":0},)"
               R"({"id_centre":2,"nom_centre":"B","nbPraticiens":1,"nbOperatrices":0}])";
    }

    void statsParCentreMerge()
    {
        QFETCH(QByteArray, praticiens);
        QFETCH(QByteArray, operatrices);
        QFETCH(QString, merged);
        // The answers are queued in order, so the first request gets the practitioner list and the
        // second the operator list; the path checks below confirm that the requests arrive in that
        // order.
        m_server->answerJson(praticiens);
        m_server->answerJson(operatrices);

        const QList<CentreStatsPtr> result = runTask(stats::getStatsParCentre());

        boost::json::array written;
        for (const CentreStatsPtr& entry : result)
            written.push_back(entry->toJson());
        QCOMPARE(text(written), merged);
        QCOMPARE(m_server->requests.size(), 2);
        QCOMPARE(m_server->requests[0].path, QByteArray("/centre/praticiens-per-centre"));
        QCOMPARE(m_server->requests[1].path, QByteArray("/centre/operatrices-per-centre"));
    }

    // The first request succeeds but the second gets a 503: the whole call fails with the
    // service's message, and no partial list is returned.
    void statsParCentreFailsWhole()
    {
        m_server->answerJson(R"([{"id_centre":1,"nom_centre":"A","nbPraticiens":3}])");
        m_server->answerJson(R"({"message":"Indisponible"})", 503);

        QCOMPARE(failureOf<ServiceError>(stats::getStatsParCentre()),
                 QStringLiteral("Exception: Indisponible"));
    }

private:
    // Replaced in every init; the previous server is destroyed with its sockets and listening
    // port.
    std::unique_ptr<ScriptServer> m_server;
};

// No widgets are needed, so the test runs with a QCoreApplication only.
QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
