// Emergency types and protocols over HTTP: answers read with the client's records, protocols saved whole,
// conflicts, nothing half-written, and who may read or change what.
#include "test_service.h"
#include "wire/directory.h"
#include "wire/emergency.h"
#include "wire/json.h"

#include <QTest>

using namespace velorine::testing;
using velorine::ActionType;
using velorine::Centre;
using velorine::Operator;
using velorine::QuestionType;
using velorine::RdvPolicy;
using velorine::TypeUrg;
using velorine::Urgence;
using velorine::json::decodeList;
namespace bj = boost::json;

namespace {

// Questions of the four kinds, listed out of order, and two rules with conditions and actions.
const char* const fullProtocol = R"({
  "centreId": %1, "typeId": %2, "nom_urg": "Douleur dentaire", "description": null, "delais": 240, "priorite": 40,
  "questions": [
    {"key": "intensite", "label": "Intensité de 0 à 10", "type": "INT", "required": true, "order": 2, "options": []},
    {"key": "fievre", "label": "Fièvre ?", "type": "BOOL", "required": false, "order": 1, "options": []},
    {"key": "zone", "label": "Zone", "type": "select", "required": false, "order": 3, "options": [
        {"value": "haut", "label": "Mâchoire du haut", "order": 2},
        {"value": "bas", "label": "Mâchoire du bas", "order": 1}]},
    {"key": "remarque", "label": "Remarque", "type": "STRING", "required": false, "order": 4, "options": []}
  ],
  "rules": [
    {"name": "Forte douleur", "order": 1, "stopOnMatch": true,
     "conditions": [{"key": "intensite", "operator": "GTE", "valueBool": null, "valueInt": 8, "valueString": null,
                     "valueList": []},
                    {"key": "zone", "operator": "in", "valueBool": null, "valueInt": null, "valueString": null,
                     "valueList": ["haut", 3]}],
     "actions": [{"type": "SET_PRIORITY", "rdvPolicy": null, "priorityValue": 80, "delaisValue": null,
                  "message": null, "routeRole": null, "order": 2},
                 {"type": "SET_RDV", "rdvPolicy": "jour_j", "priorityValue": null, "delaisValue": null,
                  "message": null, "routeRole": null, "order": 1}]},
    {"name": null, "order": 2, "stopOnMatch": false, "conditions": [],
     "actions": [{"type": "SHOW_MESSAGE", "rdvPolicy": null, "priorityValue": null, "delaisValue": null,
                  "message": "Proposer un antalgique", "routeRole": null, "order": 1}]}
  ]})";

// Fills the centre and type ids by plain text replacement rather than QString::arg, so a template
// may lack either placeholder. The "unknown centre" row has only %2, and replace still puts typeId
// there, where arg would have put centreId. A placeholder inside quotes becomes a JSON string.
// bj::parse throws if the result is not valid JSON.
bj::value protocolBody(qint64 centreId, qint64 typeId, const char* text = fullProtocol)
{
    QString body = QString::fromUtf8(text);
    body.replace("%1", QString::number(centreId)).replace("%2", QString::number(typeId));
    return bj::parse(body.toStdString());
}

// Each test builds its own fixture. Members are set up in declaration order, so service has to
// come first: the token and the three inserted rows are all read from it.
struct Fixture
{
    TestService service;
    QString admin = service.adminToken();
    // Only this centre accepts emergencies; otherCentre does not, and centresAcceptingEmergencies
    // relies on that.
    qint64 centre = service.insert("centres", {{"nom", "Centre Lumière"}, {"accepte_urgences", true}});
    qint64 otherCentre = service.insert("centres", {{"nom", "Centre Horizon"}, {"accepte_urgences", false}});
    qint64 type = service.insert("type_urgences", {{"nom", "Douleur"}});

    // Posts the full protocol for the given centre and returns its id_urg; any other status than
    // 201 ends the whole run through qFatal, since every caller needs a valid id.
    qint64 createProtocol(qint64 centreId)
    {
        const HttpReply reply = service.call("POST", "/admin/urgences", protocolBody(centreId, type), admin);
        if (reply.status != 201)
            qFatal("protocol not created: %d %s", reply.status, reply.body.constData());
        return reply.json().at("id_urg").as_int64();
    }
    // GET and DELETE carry no body, so both send an empty QByteArray.
    HttpReply get(const QString& path) { return service.call("GET", path, QByteArray(), admin); }
    HttpReply remove(const QString& path) { return service.call("DELETE", path, QByteArray(), admin); }
    // Counts every row of one table; the table names are the fixed ones used in this file.
    qint64 count(const QString& table)
    {
        return service.scalar("SELECT COUNT(*) FROM " + table).toLongLong();
    }
    // Every table a protocol owns rows in, counted, to prove a refused write left nothing behind.
    QList<qint64> partCounts()
    {
        // The order of the tables fixes the order of the counts, for example {1, 1, 0, 0, 0, 0} in
        // updateReplacesQuestionsAndRules.
        QList<qint64> counts;
        for (const char* table : {"urgences", "urgence_questions", "urgence_question_options",
                                  "urgence_rules", "urgence_rule_conditions", "urgence_rule_actions"})
            counts << count(table);
        return counts;
    }
};

} // namespace

class TstEmergencyProtocols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    // Create, update, list and delete for emergency types, with the 404 and 400 cases.
    void typesAreCreatedUpdatedListedAndDeleted()
    {
        Fixture f;
        HttpReply created = f.service.call("POST", "/admin/type-urg",
                                           bj::parse(R"({"nom":"Traumatisme","description":null})"), f.admin);
        QCOMPARE(created.status, 201);
        const auto type = TypeUrg::fromJson(created.json());
        QCOMPARE(type->nom, "Traumatisme");
        QVERIFY(!type->description);

        const HttpReply updated =
            f.service.call("PUT", QString("/admin/type-urg/%1").arg(type->idType),
                           bj::parse(R"({"nom":"Choc","description":"Dent cassée"})"), f.admin);
        QCOMPARE(updated.status, 200);
        QCOMPARE(TypeUrg::fromJson(updated.json())->description, "Dent cassée");

        const auto types = decodeList<TypeUrg>(f.get("/admin/type-urg").json(), "TypeUrg");
        // The fixture's "Douleur" comes first and the new type, renamed "Choc", comes second.
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0]->idType, f.type);
        QCOMPARE(types[1]->nom, "Choc");

        QCOMPARE(f.service.call("PUT", "/admin/type-urg/999", bj::parse(R"({"nom":"x"})"), f.admin).status,
                 404);
        // A name made only of spaces counts as blank, and the message names the field.
        const HttpReply blank =
            f.service.call("POST", "/admin/type-urg", bj::parse(R"({"nom":"  "})"), f.admin);
        QCOMPARE(blank.status, 400);
        QVERIFY(blank.message().contains("nom"));
        QCOMPARE(f.remove(QString("/admin/type-urg/%1").arg(type->idType)).status, 204);
        // A second delete of the same type is a 404.
        QCOMPARE(f.remove(QString("/admin/type-urg/%1").arg(type->idType)).status, 404);
    }

    // A type used by a protocol gives 409 and stays; once the protocol is deleted, the type can
    // go.
    void typeWithProtocolsCannotBeDeleted()
    {
        Fixture f;
        const qint64 protocol = f.createProtocol(f.centre);
        const QString typePath = QString("/admin/type-urg/%1").arg(f.type);
        const HttpReply refused = f.remove(typePath);
        QCOMPARE(refused.status, 409);
        QVERIFY(!refused.message().isEmpty());
        QCOMPARE(f.count("type_urgences"), 1);

        QCOMPARE(f.remove(QString("/admin/urgences/%1").arg(protocol)).status, 204);
        QCOMPARE(f.remove(typePath).status, 204);
    }

    // fullProtocol lists questions, options and actions out of order, and the create reply and a
    // later GET must both come back sorted by their order fields. Questions: fievre (1), intensite
    // (2), zone (3), remarque (4). Zone options: bas (1), haut (2). Actions of the first rule:
    // SET_RDV (1), then SET_PRIORITY with 80 (2).
    void protocolIsSavedWholeAndReadBackInOrder()
    {
        Fixture f;
        const HttpReply created =
            f.service.call("POST", "/admin/urgences", protocolBody(f.centre, f.type), f.admin);
        QCOMPARE(created.status, 201);
        const auto answer = Urgence::fromJson(created.json());
        const auto read = Urgence::fromJson(f.get(QString("/admin/urgences/%1").arg(answer->idUrg)).json());

        for (const auto& protocol : {answer, read}) {
            QCOMPARE(protocol->nomUrg, "Douleur dentaire");
            QCOMPARE(protocol->delais, 240);
            QCOMPARE(protocol->type->nom, "Douleur");
            QCOMPARE(protocol->questions.size(), 4);
            QCOMPARE(protocol->questions[0]->key, "fievre");
            QCOMPARE(protocol->questions[1]->key, "intensite");
            QVERIFY(protocol->questions[1]->required);
            const auto& zone = protocol->questions[2];
            QCOMPARE(zone->type, QuestionType::SELECT);
            QCOMPARE(zone->options.size(), 2);
            QCOMPARE(zone->options[0]->value, "bas");
            // Each option points back to the id of its question.
            QCOMPARE(zone->options[0]->questionId, zone->id);
            QCOMPARE(protocol->rules.size(), 2);
            const auto& strong = protocol->rules[0];
            QCOMPARE(strong->name, "Forte douleur");
            QCOMPARE(strong->conditions[1]->operator_, Operator::IN);
            // The number 3 in valueList comes back as the text "3".
            QCOMPARE(strong->conditions[1]->valueList, QStringList({"haut", "3"}));
            QCOMPARE(strong->actions[0]->type, ActionType::SET_RDV);
            // "in" and "jour_j" were sent in lower case and read back as the upper-case enum
            // members.
            QCOMPARE(strong->actions[0]->rdvPolicy, RdvPolicy::JOUR_J);
            QCOMPARE(strong->actions[1]->priorityValue, 80);
            QVERIFY(!protocol->rules[1]->stopOnMatch);
        }
        // Stored vocabulary is written as the members' names, whatever case was sent.
        QCOMPARE(
            f.service.scalar("SELECT type FROM urgence_questions WHERE question_key = 'zone'").toString(),
            "SELECT");

        // Only the centre is filled in here; %2 is left for the type id, given on each use below.
        const QString listPath = QString("/admin/centres-urgences/%1/type/%2").arg(f.centre);
        const auto listed = decodeList<Urgence>(f.get(listPath.arg(f.type)).json(), "Urgence");
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0]->questions.size(), 4);
        // A type id with no protocol gives an empty list with 200, not a 404.
        const HttpReply otherType = f.get(listPath.arg(f.type + 1));
        QCOMPARE(otherType.status, 200);
        QCOMPARE(otherType.json().as_array().size(), 0u);
    }

    // An update replaces the questions and rules wholesale, and fields missing from the body are
    // not kept from the old protocol.
    void updateReplacesQuestionsAndRules()
    {
        Fixture f;
        const qint64 id = f.createProtocol(f.centre);
        const char* const smaller = R"({"centreId": %1, "typeId": %2, "nom_urg": "Douleur légère",
            "questions": [{"key": "duree", "label": "Depuis combien de jours ?", "type": "INT"}], "rules": []})";
        const HttpReply updated = f.service.call("PUT", QString("/admin/urgences/%1").arg(id),
                                                 protocolBody(f.centre, f.type, smaller), f.admin);
        QCOMPARE(updated.status, 200);
        const auto protocol = Urgence::fromJson(updated.json());
        QCOMPARE(protocol->nomUrg, "Douleur légère");
        // The smaller body has no priorite, so the 40 stored before is gone.
        QVERIFY(!protocol->priorite);
        QCOMPARE(protocol->questions.size(), 1);
        // The question was sent without an order and reads back with order 1.
        QCOMPARE(protocol->questions[0]->order, 1);
        QVERIFY(protocol->rules.isEmpty());
        // One protocol and one question remain; the old options, rules, conditions and actions
        // were removed, not kept next to the new ones.
        QCOMPARE(f.partCounts(), QList<qint64>({1, 1, 0, 0, 0, 0}));

        QCOMPARE(
            f.service.call("PUT", "/admin/urgences/999", protocolBody(f.centre, f.type, smaller), f.admin)
                .status,
            404);
    }

    // Each row gives a body template, the expected status, and a text the error message must
    // contain.
    void refusedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mentions");

        QTest::newRow("unknown centre")
            << R"({"centreId": 999, "typeId": %2, "nom_urg": "X"})" << 404 << "Centre";
        QTest::newRow("unknown type")
            << R"({"centreId": %1, "typeId": 999, "nom_urg": "X"})" << 404 << "Type";
        QTest::newRow("blank name") << R"({"centreId": %1, "typeId": %2, "nom_urg": " "})" << 400
                                    << "nom_urg";
        // "%1" inside quotes makes centreId a JSON string, which is refused as the wrong type.
        QTest::newRow("centre as text")
            << R"({"centreId": "%1", "typeId": %2, "nom_urg": "X"})" << 400 << "centreId";
        QTest::newRow("question not an object")
            << R"({"centreId": %1, "typeId": %2, "nom_urg": "X", "questions": [3]})" << 400 << "questions";
        QTest::newRow("unknown question type")
            << R"({"centreId": %1, "typeId": %2, "nom_urg": "X", "questions": [{"key": "a", "type": "DATE"}]})"
            << 400 << "question 1";
        // The message names the exact place, counting from 1: the second action of the second
        // rule.
        QTest::newRow("bad action in the second rule")
            << R"({"centreId": %1, "typeId": %2, "nom_urg": "X", "rules": [
                   {"actions": [{"type": "STOP"}]},
                   {"actions": [{"type": "SHOW_MESSAGE"}, {"type": "CALL_DOCTOR"}]}]})"
            << 400 << "règle 2, action 2";
        QTest::newRow("unknown operator")
            << R"({"centreId": %1, "typeId": %2, "nom_urg": "X", "rules": [{"conditions": [{"key": "a",
                   "operator": "LIKE"}]}]})"
            << 400 << "operator";
        QTest::newRow("value list not a list")
            << R"({"centreId": %1, "typeId": %2, "nom_urg": "X", "rules": [{"conditions": [{"key": "a",
                   "operator": "IN", "valueList": "a,b"}]}]})"
            << 400 << "valueList";
    }

    // Sends each refused body both as a new protocol and as an update of an existing one.
    // Afterwards every table count and the stored protocol's JSON, byte for byte, must be
    // unchanged, so neither method leaves a partial write.
    void refusedSaveWritesNothing()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, mentions);
        Fixture f;
        const qint64 id = f.createProtocol(f.centre);
        const QByteArray stored = f.get(QString("/admin/urgences/%1").arg(id)).body;
        const QList<qint64> before = f.partCounts();
        const bj::value invalid = protocolBody(f.centre, f.type, body.toUtf8().constData());

        // Structured bindings unpack each method and path pair from the list.
        for (const auto& [method, path] : {std::pair<QByteArray, QString>{"POST", "/admin/urgences"},
                                           {"PUT", QString("/admin/urgences/%1").arg(id)}}) {
            const HttpReply refused = f.service.call(method, path, invalid, f.admin);
            QCOMPARE(refused.status, status);
            QVERIFY2(refused.message().contains(mentions), qPrintable(refused.message()));
        }
        QCOMPARE(f.partCounts(), before);
        QCOMPARE(f.get(QString("/admin/urgences/%1").arg(id)).body, stored);
    }

    // A protocol in another centre is made first. Deleting the second one brings every table back
    // to the counts taken after the first, so exactly the second protocol's rows went and the
    // first is still readable.
    void deletingAProtocolDeletesItsParts()
    {
        Fixture f;
        const qint64 kept = f.createProtocol(f.otherCentre);
        const QList<qint64> one = f.partCounts();
        const qint64 id = f.createProtocol(f.centre);
        QCOMPARE(f.remove(QString("/admin/urgences/%1").arg(id)).status, 204);
        QCOMPARE(f.partCounts(), one);
        QCOMPARE(f.get(QString("/admin/urgences/%1").arg(id)).status, 404);
        QCOMPARE(f.get(QString("/admin/urgences/%1").arg(kept)).status, 200);
        QCOMPARE(f.remove(QString("/admin/urgences/%1").arg(id)).status, 404);
    }

    // Only the fixture centre that accepts emergencies is listed.
    void centresAcceptingEmergencies()
    {
        Fixture f;
        const auto centres = decodeList<Centre>(f.get("/admin/centres-urgences").json(), "Centre");
        QCOMPARE(centres.size(), 1);
        QCOMPARE(centres[0]->idCentre, f.centre);
    }

    // An operator attached to f.centre only may read types and that centre's protocols. Reads for
    // the other centre, the list of emergency centres and every write give 403; a missing or
    // unknown token gives 401. Counts checked at the end show that no refused write changed
    // anything.
    void operatorReadsOnlyTheirCentresAndChangesNothing()
    {
        Fixture f;
        const qint64 own = f.createProtocol(f.centre);
        const qint64 foreign = f.createProtocol(f.otherCentre);
        const QString op = f.service.operatorToken({f.centre});
        const bj::value body = protocolBody(f.centre, f.type);
        const bj::value typeBody = bj::parse(R"({"nom":"Autre"})");

        // One request, its token, and the status it must get back.
        struct Case
        {
            QByteArray method;
            QString path;
            bj::value body;
            QString token;
            int status;
        };
        const QList<Case> cases{
            {"GET", "/admin/type-urg", {}, op, 200},
            {"GET", QString("/admin/centres-urgences/%1/type/%2").arg(f.centre).arg(f.type), {}, op, 200},
            {"GET", QString("/admin/urgences/%1").arg(own), {}, op, 200},
            {"GET",
             QString("/admin/centres-urgences/%1/type/%2").arg(f.otherCentre).arg(f.type),
             {},
             op,
             403},
            {"GET", QString("/admin/urgences/%1").arg(foreign), {}, op, 403},
            {"GET", "/admin/centres-urgences", {}, op, 403},
            {"POST", "/admin/type-urg", typeBody, op, 403},
            {"PUT", QString("/admin/type-urg/%1").arg(f.type), typeBody, op, 403},
            {"DELETE", QString("/admin/type-urg/%1").arg(f.type), {}, op, 403},
            {"POST", "/admin/urgences", body, op, 403},
            {"PUT", QString("/admin/urgences/%1").arg(own), body, op, 403},
            {"DELETE", QString("/admin/urgences/%1").arg(own), {}, op, 403},
            {"GET", "/admin/type-urg", {}, {}, 401},
            {"GET", QString("/admin/urgences/%1").arg(own), {}, "jeton-invalide", 401},
        };
        for (const Case& c : cases) {
            // A default bj::value is null, so cases without a body use the empty-body overload.
            const HttpReply reply = c.body.is_null() ? f.service.call(c.method, c.path, QByteArray(), c.token)
                                                     : f.service.call(c.method, c.path, c.body, c.token);
            // On failure, the method, the path and the status actually received are printed.
            QVERIFY2(reply.status == c.status,
                     qPrintable(c.method + " " + c.path + " → " + QString::number(reply.status)));
        }
        // The two protocols and the one type are all still there after the refused writes.
        QCOMPARE(f.count("urgences"), 2);
        QCOMPARE(f.count("type_urgences"), 1);
    }
};

// Registers the class with the project's test runner through its macro.
VELORINE_TEST_BOTH_BACKENDS(TstEmergencyProtocols)
#include "tst_emergency_protocols.moc"
