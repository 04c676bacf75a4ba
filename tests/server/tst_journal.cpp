// The call journal over HTTP: calls stored as sent, the history's filters and order, the counts by type, and
// who may write or read them.
#include "test_service.h"
#include "wire/journal.h"
#include "wire/json.h"
#include "wire/stats.h"

#include <QDateTime>
#include <QTest>

using namespace velorine::testing;
using velorine::HistoriqueAppel;
using velorine::HistoriqueStats;
using velorine::json::decodeList;
namespace bj = boost::json;

namespace {

constexpr qint64 dayMs = 24 * 3600 * 1000;

QString callBody(qint64 centreId, const QString& type, const QString& extra = {})
{
    return QString(R"({"centreId": %1, "type": "%2", "etapes": [
        {"ordre": 1, "type": "ACTION", "label": "Début de l’appel", "data": {}, "actionKey": "CALL_START"},
        {"ordre": 2, "type": "CHOIX", "label": "Spécialité sélectionnée", "data": {"nom": "Orthodontie"},
         "actionKey": "RDV_SELECT_SPECIALITE", "specialiteId": 4}]%3})")
        .arg(centreId)
        .arg(type)
        .arg(extra);
}

struct Fixture
{
    TestService service;
    QString admin = service.adminToken();
    qint64 centre = service.addCentre("Centre Lumière");
    qint64 otherCentre = service.addCentre("Centre Horizon");
    qint64 operatorId = service.createAccount(
        {"claire@test.fr", "mot-de-passe-op", "OPERATRICE", "Claire", "Martin", {centre, otherCentre}});
    qint64 secondOperatorId =
        service.createAccount({"ines@test.fr", "mot-de-passe-op", "OPERATRICE", "Inès", "Durand", {centre}});

    HttpReply post(qint64 account, const QString& body)
    {
        return service.call("POST", "/historique/create", body.toUtf8(), service.tokenFor(account));
    }
    qint64 record(qint64 account, qint64 centreId, const QString& type)
    {
        const HttpReply reply = post(account, callBody(centreId, type));
        if (reply.status != 201)
            qFatal("call not journaled: %d %s", reply.status, reply.body.constData());
        return reply.json().at("id_appel").as_int64();
    }
    HttpReply get(const QString& path)
    {
        return service.call("GET", path, QByteArray(), service.tokenFor(adminId()));
    }
    qint64 adminId()
    {
        return service.scalar("SELECT MIN(id_user) FROM users WHERE role = 'ADMIN'").toLongLong();
    }
    QList<qint64> history(const QString& query)
    {
        QList<qint64> ids;
        for (const auto& call :
             decodeList<HistoriqueAppel>(get("/historique" + query).json(), "HistoriqueAppel"))
            ids << call->idAppel;
        return ids;
    }
};

} // namespace

class TstJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void callIsStoredAsSent()
    {
        Fixture f;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // The operator and the date come from the service, whatever the body says.
        const HttpReply created =
            f.post(f.operatorId,
                   callBody(f.centre, "URGENCE",
                            R"(, "decision": {"messages": ["Rappeler"], "priorityValue": 80}, "urgenceId": 7,
                        "delais_propose": "60", "userId": 99, "date_appel": "2001-01-01T00:00:00.000")"));
        QCOMPARE(created.status, 201);

        const auto calls = decodeList<HistoriqueAppel>(f.get("/historique").json(), "HistoriqueAppel");
        QCOMPARE(calls.size(), 1);
        const auto& call = calls[0];
        QCOMPARE(call->type, "URGENCE");
        QCOMPARE(call->user->idUser, f.operatorId);
        QCOMPARE(call->user->prenom, "Claire");
        QCOMPARE(call->centre->nom, "Centre Lumière");
        const QDateTime date = QDateTime::fromString(call->dateAppel, Qt::ISODateWithMs);
        QVERIFY(date.isValid());
        QVERIFY(date.toMSecsSinceEpoch() >= before - 1000);
        QCOMPARE(call->etapes.size(), 2);
        QCOMPARE(call->etapes[0]->actionKey, "CALL_START");
        QCOMPARE(call->etapes[1]->label, "Spécialité sélectionnée");
        QCOMPARE(bj::serialize(call->etapes[1]->data), R"({"nom":"Orthodontie"})");
        QCOMPARE(call->etapes[1]->specialiteId, 4);
        QVERIFY(!call->etapes[1]->motifId);

        const bj::object raw = f.get("/historique").json().as_array().at(0).as_object();
        QCOMPARE(bj::serialize(raw.at("decision")),
                 R"({"resultat":{"messages":["Rappeler"],"priorityValue":80}})");
        QCOMPARE(raw.at("userId").as_int64(), f.operatorId);
        QCOMPARE(raw.at("urgenceId").as_int64(), 7);
        QCOMPARE(raw.at("delais_propose").as_string(), "60");
        QVERIFY(!raw.at("user").as_object().contains("password_hash"));
    }

    void decisionIsReadBackAsAnObject_data()
    {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("readBack");

        QTest::newRow("object") << R"(, "decision": {"prerequis": [], "praticiens": []})"
                                << R"({"resultat":{"prerequis":[],"praticiens":[]}})";
        QTest::newRow("text") << R"(, "decision": "Aucun centre sélectionné")"
                              << R"({"resultat":{"message":"Aucun centre sélectionné"}})";
        QTest::newRow("list") << R"(, "decision": [1, 2])"
                              << R"({"resultat":{"message":"[1,2]"}})";
        QTest::newRow("none") << QString() << "null";
    }

    void decisionIsReadBackAsAnObject()
    {
        QFETCH(QString, decision);
        QFETCH(QString, readBack);
        Fixture f;
        QCOMPARE(f.post(f.operatorId, callBody(f.centre, "PRISE_RDV", decision)).status, 201);
        const bj::value history = f.get("/historique").json();
        QCOMPARE(QString::fromStdString(bj::serialize(history.at(0).at("decision"))), readBack);
        QCOMPARE(decodeList<HistoriqueAppel>(history, "HistoriqueAppel").size(), 1);
    }

    void historyFiltersAndOrder()
    {
        Fixture f;
        // Three days: the first two calls on day 1, one on day 2, one on day 3.
        const qint64 a = f.record(f.operatorId, f.centre, "URGENCE");
        const qint64 b = f.record(f.secondOperatorId, f.centre, "PRISE_RDV");
        f.service.services().clock().advance(dayMs);
        const qint64 c = f.record(f.operatorId, f.otherCentre, "PRISE_RDV");
        f.service.services().clock().advance(dayMs);
        const qint64 d = f.record(f.operatorId, f.centre, "INFO_GENERALE");

        const auto dayOf = [&](qint64 id) {
            for (const auto& call :
                 decodeList<HistoriqueAppel>(f.get("/historique").json(), "HistoriqueAppel")) {
                if (call->idAppel == id)
                    return QDateTime::fromString(call->dateAppel, Qt::ISODateWithMs).date();
            }
            return QDate();
        };
        // As the client sends them: the chosen day's local midnight.
        const auto midnight = [](QDate day) {
            return QDateTime(day, QTime(0, 0)).toString(Qt::ISODateWithMs);
        };
        const QString day2 = midnight(dayOf(c));

        QCOMPARE(f.history(""), QList<qint64>({d, c, b, a}));
        QCOMPARE(f.history(QString("?centreId=%1").arg(f.centre)), QList<qint64>({d, b, a}));
        QCOMPARE(f.history(QString("?userId=%1").arg(f.operatorId)), QList<qint64>({d, c, a}));
        QCOMPARE(f.history(QString("?centreId=%1&userId=%2").arg(f.centre).arg(f.secondOperatorId)),
                 QList<qint64>({b}));
        QCOMPARE(f.history("?fromDate=" + day2), QList<qint64>({d, c}));
        QCOMPARE(f.history("?toDate=" + day2), QList<qint64>({c, b, a}));
        QCOMPARE(f.history("?fromDate=" + day2 + "&toDate=" + day2), QList<qint64>({c}));
        QCOMPARE(f.history(QString("?centreId=%1").arg(f.centre + 100)), QList<qint64>());

        const HttpReply badDate = f.get("/historique?fromDate=hier");
        QCOMPARE(badDate.status, 400);
        QVERIFY(badDate.message().contains("fromDate"));
        QCOMPARE(f.get("/historique?centreId=abc").status, 400);
    }

    void countsByCallType()
    {
        Fixture f;
        f.record(f.operatorId, f.centre, "URGENCE");
        f.record(f.operatorId, f.centre, "PRISE_RDV");
        f.record(f.secondOperatorId, f.centre, "PRISE_RDV");
        f.record(f.operatorId, f.otherCentre, "PRISE_RDV");

        const HttpReply all = f.get("/historique/stats");
        QCOMPARE(all.status, 200);
        QCOMPARE(bj::serialize(all.json()), R"({"appelsParType":[{"type":"PRISE_RDV","_count":{"type":3}},)"
                                            R"({"type":"URGENCE","_count":{"type":1}}],"totalAppels":4})");
        const auto filtered = HistoriqueStats::fromJson(
            f.get(QString("/historique/stats?centreId=%1&userId=%2").arg(f.centre).arg(f.operatorId)).json());
        QCOMPARE(filtered->appelsParType.keys(), QStringList({"PRISE_RDV", "URGENCE"}));
        QCOMPARE(filtered->appelsParType.value("PRISE_RDV"), 1);
        const HttpReply none = f.get(QString("/historique/stats?userId=%1").arg(f.adminId()));
        QCOMPARE(bj::serialize(none.json()), R"({"appelsParType":[],"totalAppels":0})");
    }

    void refusedCalls_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mentions");

        QTest::newRow("another centre") << callBody(-1, "URGENCE") << 403 << "";
        QTest::newRow("no steps") << R"({"centreId": %1, "type": "URGENCE"})" << 400 << "etapes";
        QTest::newRow("blank type") << R"({"centreId": %1, "type": " ", "etapes": []})" << 400 << "type";
        QTest::newRow("step without label")
            << R"({"centreId": %1, "type": "URGENCE", "etapes": [{"ordre": 1, "type": "ACTION", "label": "a"},
                   {"ordre": 2, "type": "ACTION"}]})"
            << 400 << "étape 2";
        QTest::newRow("step order as text")
            << R"({"centreId": %1, "type": "URGENCE", "etapes": [{"ordre": "1", "type": "ACTION", "label": "a"}]})"
            << 400 << "ordre";
        QTest::newRow("delay as number")
            << callBody(0, "URGENCE", R"(, "delais_propose": 60)") << 400 << "delais_propose";
    }

    void refusedCalls()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, mentions);
        Fixture f;
        const qint64 other = f.service.addCentre("Centre Étoile");
        body.replace("%1", QString::number(f.centre))
            .replace(R"("centreId": -1)", QString(R"("centreId": %1)").arg(other));
        body.replace(R"("centreId": 0)", QString(R"("centreId": %1)").arg(f.centre));
        const HttpReply reply = f.post(f.secondOperatorId, body);
        QCOMPARE(reply.status, status);
        QVERIFY2(reply.message().contains(mentions), qPrintable(reply.message()));
        QCOMPARE(f.service.scalar("SELECT COUNT(*) FROM appels").toLongLong(), 0);
        QCOMPARE(f.service.scalar("SELECT COUNT(*) FROM appel_etapes").toLongLong(), 0);
    }

    void onlyAdministratorsReadTheHistory()
    {
        Fixture f;
        const QString op = f.service.tokenFor(f.operatorId);
        QCOMPARE(f.service.call("GET", "/historique", QByteArray(), op).status, 403);
        QCOMPARE(f.service.call("GET", "/historique/stats", QByteArray(), op).status, 403);
        QCOMPARE(f.service.call("GET", "/historique", QByteArray(), QString()).status, 401);
        QCOMPARE(
            f.service.call("POST", "/historique/create", callBody(f.centre, "URGENCE").toUtf8(), QString())
                .status,
            401);
        // An administrator may journal a call too; an unknown centre is refused.
        QCOMPARE(f.service.call("POST", "/historique/create", callBody(f.centre, "URGENCE").toUtf8(), f.admin)
                     .status,
                 201);
        QCOMPARE(
            f.service
                .call("POST", "/historique/create", callBody(f.centre + 100, "URGENCE").toUtf8(), f.admin)
                .status,
            404);
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstJournal)
#include "tst_journal.moc"
