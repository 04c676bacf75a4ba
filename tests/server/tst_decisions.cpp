// Both decision paths over HTTP against stored data: answers read with the client's records, and who may ask.
#include "test_service.h"
#include "wire/emergency.h"
#include "wire/journal.h"

#include <QTest>

using namespace velorine::testing;
using velorine::EvaluationResult;
using velorine::RdvDecision;
namespace bj = boost::json;

namespace {

// A protocol starting at priority 40 and 240 minutes: strong pain in the upper jaw raises both and asks for a
// same-day visit; any other answer only adds a message.
const char* const painProtocol = R"({
  "centreId": %1, "typeId": %2, "nom_urg": "Douleur", "priorite": 40, "delais": 240,
  "questions": [
    {"key": "intensite", "label": "Intensité", "type": "INT", "order": 1},
    {"key": "zone", "label": "Zone", "type": "SELECT", "order": 2,
     "options": [{"value": "haut", "label": "Haut", "order": 1}, {"value": "bas", "label": "Bas", "order": 2}]},
    {"key": "fievre", "label": "Fièvre", "type": "BOOL", "order": 3}],
  "rules": [
    {"order": 2, "stopOnMatch": true, "conditions": [],
     "actions": [{"type": "SHOW_MESSAGE", "message": "Proposer un rendez-vous", "order": 1}]},
    {"order": 1, "stopOnMatch": true,
     "conditions": [{"key": "intensite", "operator": "GTE", "valueInt": 7},
                    {"key": "zone", "operator": "EQ", "valueString": "haut"}],
     "actions": [{"type": "SET_PRIORITY", "priorityValue": 80, "order": 1},
                 {"type": "SET_DELAIS", "delaisValue": 60, "order": 2},
                 {"type": "SET_RDV", "rdvPolicy": "JOUR_J", "order": 3},
                 {"type": "ROUTE_TO_ROLE", "routeRole": "Chirurgien", "order": 4}]}]})";

// Each test builds a fresh Fixture. Members initialise in declaration order, so `service` must
// stay first: every later member calls into it.
struct Fixture
{
    TestService service;
    // Fetched before any protocol exists; createProtocol and the refusal tests use it to pass
    // checks that stop the operator.
    QString admin = service.adminToken();
    qint64 centre = service.addCentre("Centre Lumière");
    qint64 otherCentre = service.addCentre("Centre Horizon");
    // The operator token is bound only to `centre`. Requests about `otherCentre` therefore show
    // the operator being refused while the admin is allowed.
    QString op = service.operatorToken({centre});

    // Creates the pain protocol for one centre through the admin endpoint, under a freshly
    // inserted emergency type, and returns the new `id_urg`.
    qint64 createProtocol(qint64 centreId)
    {
        const qint64 type = service.insert("type_urgences", {{"nom", "Douleur"}});
        QString body = QString::fromUtf8(painProtocol);
        // Each replace call fills every occurrence of its placeholder. Both appear once, so the
        // body names exactly this centre and this type.
        body.replace("%1", QString::number(centreId)).replace("%2", QString::number(type));
        const HttpReply reply = service.call("POST", "/admin/urgences", body.toUtf8(), admin);
        // qFatal aborts the whole run rather than failing one test, because nothing after this
        // point means anything without a stored protocol.
        if (reply.status != 201)
            qFatal("protocol not created: %d %s", reply.status, reply.body.constData());
        return reply.json().at("id_urg").as_int64();
    }
    // Thin wrapper that sends a POST with a UTF-8 body. An empty token sends the request as an
    // anonymous caller.
    HttpReply post(const QString& path, const QString& body, const QString& token)
    {
        return service.call("POST", path, body.toUtf8(), token);
    }
};

} // namespace

class TstDecisions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    // The rules in painProtocol are listed with order 2 before order 1. The first row only yields
    // priority 80 with no message if rules run by their `order` field and the matching rule's
    // stopOnMatch skips the catch-all.
    void emergencyIsEvaluatedFromTheStoredProtocol_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("result");

        // Intensity 9 ≥ 7 and zone "haut" satisfy both conditions of the order-1 rule. Its four
        // actions give 80, 60, Chirurgien and JOUR_J, and stopOnMatch keeps the catch-all's
        // message out.
        QTest::newRow("strong pain above")
            << R"({"intensite": 9, "zone": "haut", "fievre": false})"
            << R"({"messages":[],"priorityValue":80,"delaisValue":60,"routeRole":"Chirurgien","rdvPolicy":"JOUR_J"})";
        // Zone "bas" fails the EQ condition, so only the empty-condition rule applies. Priority
        // and delay stay at the protocol's 40 and 240, and routeRole and rdvPolicy are absent from
        // the result.
        QTest::newRow("strong pain below")
            << R"({"intensite": 9, "zone": "bas", "fievre": true})"
            << R"({"messages":["Proposer un rendez-vous"],"priorityValue":40,"delaisValue":240})";
        // A missing intensity and a null zone must not be errors. They simply match no condition
        // and fall through to the catch-all.
        QTest::newRow("nothing answered")
            << R"({"zone": null})"
            << R"({"messages":["Proposer un rendez-vous"],"priorityValue":40,"delaisValue":240})";
    }

    void emergencyIsEvaluatedFromTheStoredProtocol()
    {
        QFETCH(QString, answers);
        QFETCH(QString, result);
        Fixture f;
        const qint64 protocol = f.createProtocol(f.centre);
        const HttpReply reply = f.post(
            "/decision", QString(R"({"urgenceId": %1, "reponses": %2})").arg(protocol).arg(answers), f.op);
        QCOMPARE(reply.status, 200);
        // Both sides go through boost::json::serialize, and boost::json objects keep insertion
        // order. The server's keys must therefore come out in exactly the order of the expected
        // strings, with no extra or missing keys.
        QCOMPARE(bj::serialize(reply.json()), bj::serialize(bj::parse(result.toStdString())));
        // Besides matching the exact JSON, the reply must also decode into the client's
        // EvaluationResult type.
        QVERIFY(EvaluationResult::fromJson(reply.json()));
    }

    void emergencyRefusals()
    {
        Fixture f;
        const qint64 own = f.createProtocol(f.centre);
        const qint64 foreign = f.createProtocol(f.otherCentre);
        // Empty answers are enough here: these checks are about who may evaluate, not about the
        // rules.
        const auto body = [](qint64 id) { return QString(R"({"urgenceId": %1, "reponses": {}})").arg(id); };

        // The order of checks in the server shows here: authentication (401) comes before centre
        // access (403), which the admin bypasses, and before existence (404).
        QCOMPARE(f.post("/decision", body(own), {}).status, 401);
        QCOMPARE(f.post("/decision", body(foreign), f.op).status, 403);
        QCOMPARE(f.post("/decision", body(foreign), f.admin).status, 200);
        QCOMPARE(f.post("/decision", body(999), f.admin).status, 404);
        // A body missing urgenceId gets 400, and the message must name the missing field so the
        // client can show it.
        const HttpReply missing = f.post("/decision", R"({"reponses": {}})", f.op);
        QCOMPARE(missing.status, 400);
        QVERIFY(missing.message().contains("urgenceId"));
        const HttpReply notAnObject =
            f.post("/decision", QString(R"({"urgenceId": %1, "reponses": [1]})").arg(own), f.op);
        QCOMPARE(notAnObject.status, 400);
        QVERIFY(notAnObject.message().contains("reponses"));
    }

    void appointmentDecision()
    {
        Fixture f;
        TestService& s = f.service;
        const qint64 dentaire = s.addSpecialite("Chirurgie dentaire");
        const qint64 ortho = s.addSpecialite("Orthodontie");
        // Prerequisites are stored as a JSON map of flags; only the keys set to true are expected
        // in the decision's `prerequis`.
        const qint64 extraction = s.addMotif(dentaire, "Extraction", R"({"Pano": true, "ConeBeam": false})");

        const qint64 martin = s.addPraticien("Martin", "Claire");
        // Thursday has an empty list of slots. The decision must still carry the key, as checked
        // below, rather than dropping it.
        s.linkPraticienCentre(martin, f.centre, R"({"lundi":["08:00-12:00","14:00-18:00"],"jeudi":[]})");
        s.insert("praticien_specialites", {{"praticien_id", martin}, {"specialite_id", dentaire}});
        s.insert("praticien_motifs", {{"praticien_id", martin},
                                      {"motif_id", extraction},
                                      {"duree", 45},
                                      {"jours_motif", R"({"lundi":[{"periode":"matin"}]})"}});
        const qint64 carte = s.addDocument("Carte Vitale");
        s.insert("praticien_documents", {{"praticien_id", martin},
                                         {"document_id", carte},
                                         {"obligatoire", true},
                                         {"remarque", "originale"}});

        // Same specialty but too young patients only, an orthodontist, an inactive dentist, and a dentist of
        // another centre: none of them is proposed for an extraction on a 30-year-old.
        const qint64 pedo = s.addPraticien("Petit", "Louis");
        // Capping this dentist's patients at 16 excludes them for a 30-year-old, even though they
        // have the specialty and the motif.
        s.exec("UPDATE praticiens SET age_max_prat = 16 WHERE id_praticien = ?", {pedo});
        const qint64 orthodontiste = s.addPraticien("Bernard", "Lucie");
        const qint64 inactive = s.addPraticien("Roux", "Hugo", false);
        const qint64 elsewhere = s.addPraticien("Lefèvre", "Anne");
        // Practitioners linked without a schedule argument; none of them is proposed for the
        // extraction.
        for (const qint64 id : {pedo, orthodontiste, inactive})
            s.linkPraticienCentre(id, f.centre);
        s.linkPraticienCentre(elsewhere, f.otherCentre);
        // The orthodontist gets no row in this loop, so it lacks the dental specialty and the
        // extraction motif. The other three have both and are excluded only by age, activity or
        // centre.
        for (const qint64 id : {pedo, inactive, elsewhere}) {
            s.insert("praticien_specialites", {{"praticien_id", id}, {"specialite_id", dentaire}});
            s.insert("praticien_motifs", {{"praticien_id", id}, {"motif_id", extraction}, {"duree", 30}});
        }
        s.insert("praticien_specialites", {{"praticien_id", orthodontiste}, {"specialite_id", ortho}});

        const HttpReply reply =
            f.post("/moteur/decision",
                   QString(R"({"centreId": %1, "agePatient": 30, "specialiteId": %2, "motifId": %3})")
                       .arg(f.centre)
                       .arg(dentaire)
                       .arg(extraction),
                   f.op);
        QCOMPARE(reply.status, 200);
        const auto decision = RdvDecision::fromJson(reply.json());
        // From {"Pano": true, "ConeBeam": false}, only Pano survives.
        QCOMPARE(decision->prerequis, QStringList{"Pano"});
        QCOMPARE(decision->praticiens.size(), 1);
        const auto& proposed = decision->praticiens[0];
        QCOMPARE(proposed->idPraticien, martin);
        QCOMPARE(proposed->prenom, "Claire");
        // 45 comes from Martin's praticien_motifs row, so the duration is per practitioner and
        // motif.
        QCOMPARE(proposed->dureeMotif, 45);
        QCOMPARE(proposed->horairePrat.value("lundi"), QStringList({"08:00-12:00", "14:00-18:00"}));
        QVERIFY(proposed->horairePrat.contains("jeudi"));
        QCOMPARE(proposed->joursMotif.value("lundi").size(), 1);
        QCOMPARE(proposed->joursMotif.value("lundi")[0].periode, "matin");
        QCOMPARE(proposed->documents.size(), 1);
        QCOMPARE(proposed->documents[0]->libelle, "Carte Vitale");
        QVERIFY(proposed->documents[0]->obligatoire);
        QCOMPARE(proposed->documents[0]->remarque, "originale");

        // Without criteria: every active practitioner of the centre, without motif settings.
        const auto open = RdvDecision::fromJson(
            f.post("/moteur/decision",
                   QString(R"({"centreId": %1, "agePatient": null, "specialiteId": null, "motifId": null})")
                       .arg(f.centre),
                   f.op)
                .json());
        // Null criteria give Martin, the pediatric dentist and the orthodontist: 3. The inactive
        // dentist and the one of the other centre are still left out.
        QCOMPARE(open->praticiens.size(), 3);
        QVERIFY(open->prerequis.isEmpty());
        // With no motif there is no praticien_motifs row to read, so duration is 0 and the motif
        // days are empty.
        QCOMPARE(open->praticiens[0]->dureeMotif, 0);
        QCOMPARE(open->praticiens[0]->joursMotif.size(), 0);
    }

    void appointmentRefusals()
    {
        Fixture f;
        // The body omits specialiteId and motifId entirely. The admin's 200 below shows that
        // absent criteria are accepted just like nulls.
        const auto body = [](qint64 centre) {
            return QString(R"({"centreId": %1, "agePatient": 30})").arg(centre);
        };
        QCOMPARE(f.post("/moteur/decision", body(f.centre), {}).status, 401);
        QCOMPARE(f.post("/moteur/decision", body(f.otherCentre), f.op).status, 403);
        QCOMPARE(f.post("/moteur/decision", body(f.otherCentre), f.admin).status, 200);
        QCOMPARE(f.post("/moteur/decision", body(999), f.admin).status, 404);
        // An age sent as a string is a 400 naming the field, not a silently ignored criterion.
        const HttpReply badAge = f.post(
            "/moteur/decision", QString(R"({"centreId": %1, "agePatient": "trente"})").arg(f.centre), f.op);
        QCOMPARE(badAge.status, 400);
        QVERIFY(badAge.message().contains("agePatient"));
        // A body that is not valid JSON is refused with 400.
        QCOMPARE(f.post("/moteur/decision", "{", f.op).status, 400);
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstDecisions)
#include "tst_decisions.moc"
