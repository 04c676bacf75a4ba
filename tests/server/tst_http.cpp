#include "server_test_helpers.h"

using namespace velorine;
using namespace velorine::testing;

// Bad input at the HTTP level: every failure is {"message": …} in French with its status, and nothing is
// written.
class TstHttp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestService> m_service;
    QString m_admin;

private slots:
    void initTestCase()
    {
        VELORINE_SKIP_WITHOUT_BACKEND();
        m_service = std::make_unique<TestService>();
        m_admin = m_service->adminToken();
    }

    void cleanupTestCase() { m_service.reset(); }

    void badRequestsAnswerAFrenchMessage_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed JSON")
            << QByteArray("POST") << "/specialites" << QByteArray("{\"nom_spec\": ") << 400
            << "Le corps de la requête n’est pas un JSON valide";
        QTest::newRow("trailing garbage") << QByteArray("POST") << "/specialites" << QByteArray("{} {}")
                                          << 400 << "Le corps de la requête n’est pas un JSON valide";
        QTest::newRow("empty body") << QByteArray("POST") << "/specialites" << QByteArray("") << 400
                                    << "Le corps de la requête est vide";
        QTest::newRow("wrong shape") << QByteArray("POST") << "/specialites" << QByteArray("\"texte\"") << 400
                                     << "Le corps de la requête doit être un objet JSON";
        QTest::newRow("missing field") << QByteArray("POST") << "/specialites" << QByteArray("{}") << 400
                                       << "Le champ « nom_spec » est obligatoire";
        QTest::newRow("wrong type") << QByteArray("POST") << "/documents"
                                    << QByteArray(R"({"libelle": ["a"]})") << 400
                                    << "Le champ « libelle » est invalide";
        QTest::newRow("real where an integer goes")
            << QByteArray("POST") << "/motifs" << QByteArray(R"({"nom": "a", "specialiteId": 1.5})") << 400
            << "Le champ « specialiteId » est invalide";
        QTest::newRow("nul character in a text")
            << QByteArray("POST") << "/documents" << QByteArray(R"({"libelle": "a\u0000b"})") << 400
            << "Le corps de la requête contient un caractère nul";
        QTest::newRow("nul character in a nested key")
            << QByteArray("POST") << "/specialites"
            << QByteArray(R"({"nom_spec": "a", "x": [{"\u0000": 1}]})") << 400
            << "Le corps de la requête contient un caractère nul";
        QTest::newRow("deep nesting") << QByteArray("POST") << "/specialites" << QByteArray(5000, '[') << 400
                                      << "Le corps de la requête n’est pas un JSON valide";
        QTest::newRow("unknown path")
            << QByteArray("GET") << "/nulle-part" << QByteArray() << 404 << "Ressource introuvable";
        QTest::newRow("id not a number")
            << QByteArray("PUT") << "/documents/abc" << QByteArray(R"({"libelle": "a"})") << 404
            << "Ressource introuvable";
        QTest::newRow("id too large") << QByteArray("PUT") << "/documents/99999999999999999999"
                                      << QByteArray(R"({"libelle": "a"})") << 404 << "Ressource introuvable";
        QTest::newRow("unknown id") << QByteArray("PUT") << "/documents/42"
                                    << QByteArray(R"({"libelle": "a"})") << 404 << "Document introuvable";
        QTest::newRow("method not served")
            << QByteArray("DELETE") << "/centre" << QByteArray() << 405 << "Méthode non autorisée";
    }

    void badRequestsAnswerAFrenchMessage()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        const auto reply = m_service->call(method, path, body, m_admin);
        QCOMPARE(reply.status, status);
        QVERIFY(reply.contentType.startsWith("application/json"));
        QCOMPARE(reply.message(), message);
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM specialites").toInt(), 0);
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM documents").toInt(), 0);
    }

    void oversizedBodiesAreRefused()
    {
        const QByteArray body = "{\"nom_spec\": \"" + QByteArray(1024 * 1024, 'a') + "\"}";
        const auto reply = m_service->call("POST", "/specialites", body, m_admin);
        QCOMPARE(reply.status, 413);
        QVERIFY(!reply.message().isEmpty());
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM specialites").toInt(), 0);
        // The service keeps answering.
        QCOMPARE(m_service->call("GET", "/specialites", QByteArray(), m_admin).status, 200);
    }

    void requestsWithoutSocketsGoThroughTheSameRouter()
    {
        server::Request request;
        request.method = "POST";
        request.path = "/auth/login";
        request.body = "{";
        const auto response = m_service->server().handle(request);
        QCOMPARE(response.status, 400);
        request.path = "/centre";
        request.method = "GET";
        QCOMPARE(m_service->server().handle(request).status, 401);
    }
};

QTEST_GUILESS_MAIN(TstHttp)
#include "tst_http.moc"
