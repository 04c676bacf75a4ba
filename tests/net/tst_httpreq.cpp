#include "net/access_token.h"
#include "net/api_url.h"
#include "net/errors.h"
#include "net/httpreq.h"
#include "run_task.h"
#include "script_server.h"
#include "wire/errors.h"
#include "wire/json.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace velorine;
using velorine::test::failureOf;
using velorine::test::runTask;
using velorine::test::ScriptServer;

namespace {

const auto identity = [](const boost::json::value& value) { return value; };

// Sends one request with the named operation; "post" leaves `auth` at its default, "postAuth" sets it.
QCoro::Task<boost::json::value> send(QString operation, QString path = QStringLiteral("/centre/4"))
{
    const boost::json::object body{{"nom", "Centre Élysée"}, {"actif", true}};
    if (operation == QLatin1String("get"))
        co_return co_await HttpReq::get(path, identity);
    if (operation == QLatin1String("post"))
        co_return co_await HttpReq::post(path, body, identity);
    if (operation == QLatin1String("postAuth"))
        co_return co_await HttpReq::post(path, body, identity, true);
    if (operation == QLatin1String("put"))
        co_return co_await HttpReq::put(path, body, identity);
    if (operation == QLatin1String("patch"))
        co_return co_await HttpReq::patch(path, body, identity);
    co_return boost::json::value(co_await HttpReq::delete_(path));
}

QString textOf(const boost::json::value& value)
{
    return json::toQString(value.as_string());
}

} // namespace

class TestHttpReq : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptServer>();
        setApiBaseUrl(m_server->baseUrl());
        setAccessToken(std::nullopt);
    }

    void headerSets_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("tokenHeld");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("authorization");
        QTest::addColumn<bool>("body");

        QTest::newRow("get") << "get" << true << QByteArray("GET") << true << true << false;
        QTest::newRow("post without auth") << "post" << true << QByteArray("POST") << true << false << true;
        QTest::newRow("post with auth") << "postAuth" << true << QByteArray("POST") << true << true << true;
        QTest::newRow("put") << "put" << true << QByteArray("PUT") << true << true << true;
        QTest::newRow("patch") << "patch" << true << QByteArray("PATCH") << false << true << true;
        QTest::newRow("delete") << "delete" << true << QByteArray("DELETE") << true << true << false;
        QTest::newRow("get, signed out") << "get" << false << QByteArray("GET") << true << false << false;
        QTest::newRow("post with auth, signed out")
            << "postAuth" << false << QByteArray("POST") << true << false << true;
        QTest::newRow("patch, signed out")
            << "patch" << false << QByteArray("PATCH") << false << false << true;
        QTest::newRow("delete, signed out")
            << "delete" << false << QByteArray("DELETE") << true << false << false;
    }

    void headerSets()
    {
        QFETCH(QString, operation);
        QFETCH(bool, tokenHeld);
        QFETCH(QByteArray, method);
        QFETCH(bool, accept);
        QFETCH(bool, authorization);
        QFETCH(bool, body);
        if (tokenHeld)
            setAccessToken(QStringLiteral("jeton-é.123"));

        runTask(send(operation));

        QCOMPARE(m_server->requests.size(), 1);
        const test::RecordedRequest& request = m_server->requests.first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, QByteArray("/centre/4"));
        QCOMPARE(request.header("Content-Type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(request.header("Accept"),
                 accept ? std::optional<QByteArray>("application/json") : std::nullopt);
        QCOMPARE(request.header("Authorization"),
                 authorization ? std::optional<QByteArray>("Bearer jeton-\xc3\xa9.123") : std::nullopt);
        QCOMPARE(request.body, body ? QByteArray("{\"nom\":\"Centre \xc3\x89lys\xc3\xa9"
                                                 "e\",\"actif\":true}")
                                    : QByteArray());
    }

    void tokenIsReadWhenEachRequestIsBuilt()
    {
        setAccessToken(QStringLiteral("premier"));
        auto first = send(QStringLiteral("get"), QStringLiteral("/a"));
        setAccessToken(std::nullopt);
        auto second = send(QStringLiteral("put"), QStringLiteral("/b"));
        setAccessToken(QStringLiteral("troisième"));
        runTask(std::move(first));
        runTask(std::move(second));

        QCOMPARE(m_server->requests.size(), 2);
        for (const test::RecordedRequest& request : std::as_const(m_server->requests)) {
            const auto expected =
                request.path == "/a" ? std::optional<QByteArray>("Bearer premier") : std::nullopt;
            QCOMPARE(request.header("Authorization"), expected);
        }
    }

    void queryParameters_data()
    {
        QTest::addColumn<std::optional<QueryParameters>>("parameters");
        QTest::addColumn<std::optional<QByteArray>>("rawQuery");

        QTest::newRow("none") << std::optional<QueryParameters>() << std::optional<QByteArray>();
        QTest::newRow("in the order given")
            << std::optional<QueryParameters>({{"centreId", "3"}, {"userId", "7"}})
            << std::optional<QByteArray>("centreId=3&userId=7");
        QTest::newRow("not sorted") << std::optional<QueryParameters>({{"z", "1"}, {"a", "2"}})
                                    << std::optional<QByteArray>("z=1&a=2");
        QTest::newRow("delimiters and accents are escaped")
            << std::optional<QueryParameters>({{"q", "a&b=c+d é#"}, {"fromDate", "2025-03-01T00:00:00.000"}})
            << std::optional<QByteArray>("q=a%26b%3Dc%2Bd%20%C3%A9%23&fromDate=2025-03-01T00%3A00%3A00.000");
    }

    void queryParameters()
    {
        QFETCH(std::optional<QueryParameters>, parameters);
        QFETCH(std::optional<QByteArray>, rawQuery);

        runTask(HttpReq::get(QStringLiteral("/historique/stats"), identity, parameters));

        QCOMPARE(m_server->requests.size(), 1);
        QCOMPARE(m_server->requests.first().path, QByteArray("/historique/stats"));
        QCOMPARE(m_server->requests.first().query, rawQuery);
    }

    void baseUrlPathIsKeptAndTrailingSlashDropped()
    {
        setApiBaseUrl(m_server->baseUrl() + QStringLiteral("/api/v1/"));
        runTask(send(QStringLiteral("get"), QStringLiteral("/centre")));
        QCOMPARE(m_server->requests.first().path, QByteArray("/api/v1/centre"));
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");

        const QByteArray utf8 = "\"Ferm\xc3\xa9 \xc3\xa0 18h\"";
        const QByteArray latin1 = "\"Ferm\xe9 \xe0 18h\"";
        QTest::newRow("JSON without charset is UTF-8")
            << QByteArray("application/json") << utf8 << "Fermé à 18h";
        QTest::newRow("named UTF-8") << QByteArray("application/json; charset=utf-8") << utf8
                                     << "Fermé à 18h";
        QTest::newRow("quoted, upper case")
            << QByteArray("Application/JSON;Charset=\"UTF-8\"") << utf8 << "Fermé à 18h";
        QTest::newRow("named ISO-8859-1")
            << QByteArray("application/json; charset=ISO-8859-1") << latin1 << "Fermé à 18h";
        QTest::newRow("latin1 alias")
            << QByteArray("application/json; charset=latin1") << latin1 << "Fermé à 18h";
        QTest::newRow("ASCII") << QByteArray("application/json; charset=us-ascii") << QByteArray("\"Ferme\"")
                               << "Ferme";
        QTest::newRow("text/plain without charset is ISO-8859-1")
            << QByteArray("text/plain") << utf8 << QString::fromLatin1(utf8.mid(1, utf8.size() - 2));
        QTest::newRow("no Content-Type is ISO-8859-1")
            << QByteArray() << utf8 << QString::fromLatin1(utf8.mid(1, utf8.size() - 2));
        QTest::newRow("unknown charset is ISO-8859-1, not windows-1252")
            << QByteArray("application/json; charset=windows-1252") << QByteArray("\"\x80\"")
            << QString(QChar(0x80));
    }

    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        m_server->answer({200, contentType, body, {}});

        QCOMPARE(runTask(HttpReq::get(QStringLiteral("/centre"), textOf)), text);
    }

    void malformedBytesFail_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("ISO-8859-1 byte in UTF-8")
            << QByteArray("application/json") << QByteArray("\"Ferm\xe9\"");
        QTest::newRow("truncated sequence") << QByteArray("application/json") << QByteArray("\"Ferm\xc3\"");
        QTest::newRow("overlong encoding")
            << QByteArray("application/json; charset=utf-8") << QByteArray("\"\xc0\xaf\"");
        QTest::newRow("encoded surrogate")
            << QByteArray("application/json") << QByteArray("\"\xed\xa0\x80\"");
        QTest::newRow("8-bit byte in ASCII")
            << QByteArray("application/json; charset=us-ascii") << QByteArray("\"Ferm\xc3\xa9\"");
    }

    void malformedBytesFail()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);

        QVERIFY_THROWS_EXCEPTION(ResponseEncodingError, HttpReq::_handleResponse(200, contentType, body));
        QVERIFY_THROWS_EXCEPTION(ResponseEncodingError, HttpReq::_handleResponse(500, contentType, body));
    }

    void statusRule_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("value");

        QTest::newRow("200 object") << 200 << QByteArray("{\"id_centre\":1}") << QString()
                                    << "{\"id_centre\":1}";
        QTest::newRow("201") << 201 << QByteArray("[1,2]") << QString() << "[1,2]";
        QTest::newRow("204 empty is null") << 204 << QByteArray() << QString() << "null";
        QTest::newRow("299 is a success") << 299 << QByteArray("true") << QString() << "true";
        QTest::newRow("success with a message is not a failure")
            << 200 << QByteArray("{\"message\":\"ok\"}") << QString() << "{\"message\":\"ok\"}";
        QTest::newRow("404 with message") << 404 << QByteArray("{\"message\":\"Centre introuvable\"}")
                                          << "Exception: Centre introuvable" << QString();
        QTest::newRow("list of messages")
            << 400 << QByteArray("{\"message\":[\"nom requis\",\"email invalide\"]}")
            << "Exception: [nom requis, email invalide]" << QString();
        QTest::newRow("empty body") << 500 << QByteArray() << "Exception: Erreur serveur" << QString();
        QTest::newRow("no message") << 401 << QByteArray("{\"error\":\"Unauthorized\"}")
                                    << "Exception: Erreur serveur" << QString();
        QTest::newRow("null message")
            << 409 << QByteArray("{\"message\":null}") << "Exception: Erreur serveur" << QString();
        QTest::newRow("not an object")
            << 400 << QByteArray("[\"message\"]") << "Exception: Erreur serveur" << QString();
        QTest::newRow("number message")
            << 422 << QByteArray("{\"message\":42}") << "Exception: 42" << QString();
        QTest::newRow("199") << 199 << QByteArray("{}") << "Exception: Erreur serveur" << QString();
        QTest::newRow("300") << 300 << QByteArray("{\"message\":\"Déplacé\"}") << "Exception: Déplacé"
                             << QString();
    }

    void statusRule()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, value);

        try {
            const boost::json::value answer = HttpReq::_handleResponse(status, "application/json", body);
            QVERIFY2(failure.isEmpty(), "expected a ServiceError");
            QCOMPARE(QString::fromUtf8(json::serialize(answer)), value);
        } catch (const ServiceError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), failure);
        }
    }

    // The JSON reader's failure comes first, whatever the status: an HTML error page is not a ServiceError.
    void nonJsonBodiesFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("HTML error page")
            << 502 << QByteArray("text/html") << QByteArray("<html><body>Bad Gateway</body></html>");
        QTest::newRow("text on success") << 200 << QByteArray("text/plain") << QByteArray("OK");
        QTest::newRow("truncated JSON") << 200 << QByteArray("application/json") << QByteArray("{\"nom\":");
        QTest::newRow("blank body") << 404 << QByteArray("application/json") << QByteArray(" ");
    }

    void nonJsonBodiesFail()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        m_server->answer({status, contentType, body, {}});

        QVERIFY(failureOf<JsonSyntaxError>(send(QStringLiteral("get"))));
    }

    void answersReachEveryOperation_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"get", "post", "postAuth", "put", "patch"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }

    void answersReachEveryOperation()
    {
        QFETCH(QString, operation);
        m_server->answer({204, "application/json", {}, {}});
        m_server->answerJson("{\"message\":\"Centre introuvable\"}", 404);

        QVERIFY(runTask(send(operation)).is_null());
        QCOMPARE(failureOf<ServiceError>(send(operation)), QStringLiteral("Exception: Centre introuvable"));
    }

    // Every refusal reaches the caller with the service's message and its status, whichever error Qt files it
    // under (a 400 is a "protocol" error to Qt).
    void refusalsCarryTheirStatus_data()
    {
        QTest::addColumn<int>("status");
        for (const int status : {400, 401, 403, 404, 408, 409, 422, 429, 500, 503})
            QTest::newRow(QByteArray::number(status)) << status;
    }

    void refusalsCarryTheirStatus()
    {
        QFETCH(int, status);
        m_server->answerJson("{\"message\":\"Refusé\"}", status);

        try {
            runTask(send(QStringLiteral("post")));
            QFAIL("expected a ServiceError");
        } catch (const ServiceError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Exception: Refusé"));
            QCOMPARE(error.status, status);
        }
    }

    void deleteResult_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("200") << 200 << QByteArray("{\"ok\":true}") << true;
        QTest::newRow("204") << 204 << QByteArray() << true;
        QTest::newRow("201") << 201 << QByteArray("{}") << false;
        QTest::newRow("404 with message") << 404 << QByteArray("{\"message\":\"Introuvable\"}") << false;
        QTest::newRow("409") << 409 << QByteArray("{\"message\":\"Utilisé\"}") << false;
        QTest::newRow("500 HTML page, never read") << 500 << QByteArray("<html>\xff</html>") << false;
    }

    void deleteResult()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, deleted);
        m_server->answer({status, "application/json", body, {}});

        QCOMPARE(runTask(HttpReq::delete_(QStringLiteral("/documents/9"))), deleted);
    }

    // A redirection would carry the bearer token to another address: it is reported, not followed.
    void redirectionIsNotFollowed()
    {
        setAccessToken(QStringLiteral("secret"));
        m_server->answer({302, "text/html", {}, {{"Location", m_server->baseUrl().toUtf8() + "/ailleurs"}}});

        QCOMPARE(failureOf<ServiceError>(send(QStringLiteral("get"))),
                 QStringLiteral("Exception: Erreur serveur"));
        QCOMPARE(m_server->requests.size(), 1);
    }

    // Qt treats a challenge specially; the caller must still see the service's message.
    void unauthorisedWithChallengeIsAServiceError()
    {
        setAccessToken(QStringLiteral("expiré"));
        m_server->answer({401,
                          "application/json",
                          "{\"message\":\"Session expirée\"}",
                          {{"WWW-Authenticate", "Bearer realm=\"velorine\""}}});

        QCOMPARE(failureOf<ServiceError>(send(QStringLiteral("get"))),
                 QStringLiteral("Exception: Session expirée"));
        QCOMPARE(m_server->requests.size(), 1);
    }

    void unreachableServiceIsANetworkError()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        setApiBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));

        const std::optional<QString> text = failureOf<NetworkError>(send(QStringLiteral("get")));
        QVERIFY(text);
        QVERIFY(!text->isEmpty());
        QVERIFY(failureOf<NetworkError>(HttpReq::delete_(QStringLiteral("/documents/9"))));
    }

    void apiUrlRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << "https://accueil.velorine.fr" << true;
        QTest::newRow("https with port and path") << "https://10.0.0.5:8443/api" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http to 127.0.0.0/8") << "http://127.20.30.40" << true;
        QTest::newRow("http to localhost") << "http://LocalHost:3000/" << true;
        QTest::newRow("http to [::1]") << "http://[::1]:8080" << true;
        QTest::newRow("http to the network") << "http://192.168.1.10:8080" << false;
        QTest::newRow("http to a name") << "http://accueil.velorine.fr" << false;
        QTest::newRow("name beginning like loopback") << "http://127.0.0.1.example.com" << false;
        QTest::newRow("name beginning with localhost") << "http://localhost.example.com" << false;
        QTest::newRow("http to 0.0.0.0") << "http://0.0.0.0:8080" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << false;
        QTest::newRow("no scheme") << "127.0.0.1:8080" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("credentials in the address") << "https://admin:secret@accueil.velorine.fr" << false;
        QTest::newRow("query") << "https://accueil.velorine.fr/?debug=1" << false;
        QTest::newRow("fragment") << "https://accueil.velorine.fr/#x" << false;
    }

    void apiUrlRule()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);

        const std::optional<QString> problem = apiUrlProblem(url);
        QCOMPARE(!problem.has_value(), accepted);
        if (accepted) {
            setApiBaseUrl(url);
            QVERIFY(apiBaseUrl());
        } else {
            QVERIFY(problem->startsWith(QStringLiteral("L’adresse du service")) ||
                    problem->startsWith(QStringLiteral("Aucune adresse")));
            QVERIFY_THROWS_EXCEPTION(ApiUrlError, setApiBaseUrl(url));
        }
    }

    void refusedApiUrlSendsNothing()
    {
        try {
            setApiBaseUrl(QStringLiteral("http://192.168.1.10:8080"));
            QFAIL("the address should be refused");
        } catch (const ApiUrlError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral(
                         "L’adresse du service « http://192.168.1.10:8080 » est refusée : les échanges "
                         "avec le service doivent être chiffrés (adresse en https://). Une adresse en "
                         "http:// n’est acceptée que vers ce poste (localhost, 127.0.0.0/8 ou [::1])."));
        }
        QVERIFY(!apiBaseUrl());
        QVERIFY(failureOf<ApiUrlError>(send(QStringLiteral("get"))));
        QVERIFY(failureOf<ApiUrlError>(send(QStringLiteral("postAuth"))));
        QVERIFY(failureOf<ApiUrlError>(HttpReq::delete_(QStringLiteral("/documents/9"))));
        QVERIFY(m_server->requests.isEmpty());
    }

    void apiUrlSources_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("resolved");

        const QString env = QStringLiteral("https://env.example");
        const QString stored = QStringLiteral("https://stored.example");
        QTest::newRow("option with a separate value")
            << QStringList{"velorine", "--api-url", "https://cli.example"} << env << stored
            << "https://cli.example";
        QTest::newRow("option with =") << QStringList{"velorine", "--api-url=https://cli.example"} << env
                                       << stored << "https://cli.example";
        QTest::newRow("environment before settings") << QStringList{"velorine"} << env << stored << env;
        QTest::newRow("settings") << QStringList{"velorine"} << QString() << stored << stored;
        QTest::newRow("default") << QStringList{"velorine"} << QString() << QString()
                                 << "http://127.0.0.1:8080";
        QTest::newRow("option without value is ignored")
            << QStringList{"velorine", "--api-url"} << QString() << QString() << "http://127.0.0.1:8080";
        QTest::newRow("program name is not an option") << QStringList{"--api-url=https://x.example"}
                                                       << QString() << QString() << "http://127.0.0.1:8080";
    }

    void apiUrlSources()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, stored);
        QFETCH(QString, resolved);
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("velorine.ini")), QSettings::IniFormat);
        if (!stored.isEmpty())
            settings.setValue(QString::fromLatin1(kApiUrlSettingsKey), stored);
        QProcessEnvironment processEnvironment;
        if (!environment.isEmpty())
            processEnvironment.insert(QString::fromLatin1(kApiUrlEnvironment), environment);

        QCOMPARE(resolveApiUrl(arguments, processEnvironment, settings), resolved);
    }

private:
    std::unique_ptr<ScriptServer> m_server;
};

QTEST_GUILESS_MAIN(TestHttpReq)
#include "tst_httpreq.moc"
