#pragma once

#include "core/server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <utility>

namespace velorine::testing {

enum class Backend
{
    Sqlite,
    Postgres
};

// The backend asked for by VELORINE_TEST_BACKEND ("postgres" or, by default, "sqlite").
Backend requestedBackend();
// VELORINE_TEST_PG_URL, empty when no PostgreSQL was started for the tests.
QString postgresUrl();

// Skips the whole test when it runs for PostgreSQL and none was given.
#define VELORINE_SKIP_WITHOUT_BACKEND()                                                                      \
    do {                                                                                                     \
        if (::velorine::testing::requestedBackend() == ::velorine::testing::Backend::Postgres &&             \
            ::velorine::testing::postgresUrl().isEmpty()) {                                                  \
            QSKIP("VELORINE_TEST_PG_URL is not set");                                                        \
        }                                                                                                    \
    } while (false)

struct Account
{
    QString email;
    QString password;
    QString role = QStringLiteral("OPERATRICE");
    QString prenom = QStringLiteral("Prénom");
    QString nom = QStringLiteral("Nom");
    QList<qint64> centres;
    bool active = true;
};

struct DemoAccount
{
    QString email;
    QString password;
    QString role;
};

// A synchronous answer of the service.
struct HttpReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // The body as JSON; fails the calling test's expectations by throwing when it is not JSON.
    boost::json::value json() const;
    // The "message" of an error body, or an empty text.
    QString message() const;
};

// A real velorine-server on 127.0.0.1 with a free port and a throwaway database: SQLite in a temporary
// folder, or a fresh PostgreSQL database (dropped afterwards) when the backend is Postgres. The service runs
// on its own threads, so a Qt client on the main thread can talk to it.
class TestService
{
public:
    explicit TestService(Backend backend = requestedBackend());
    // Lets a test adjust the settings (throttling, token lifetime…) before the service starts.
    TestService(Backend backend, const std::function<void(server::Config&)>& adjust);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    QString baseUrl() const;
    server::Server& server() { return *m_server; }
    server::Services& services() { return m_server->services(); }
    QString dataDir() const { return m_dir.path(); }
    // The messages the service wrote to its outbox folder, oldest first.
    QStringList outbox() const;

    // Fixtures written straight to the database.
    qint64 createAccount(const Account& account);
    // Inserts one row and returns its generated identifier (0 for tables without one). Values are bound, so
    // any text is stored as given; JSON columns take their JSON text.
    qint64 insert(const QString& table, const QList<std::pair<QString, QVariant>>& columns);
    qint64 addCentre(const QString& nom, bool active = true);
    qint64 addPraticien(const QString& nom, const QString& prenom, bool active = true);
    void linkPraticienCentre(qint64 praticienId, qint64 centreId, const QByteArray& horaireJson = "{}");
    qint64 addSpecialite(const QString& nom);
    qint64 addMotif(qint64 specialiteId, const QString& nom, const QByteArray& prerequisJson = "null");
    qint64 addDocument(const QString& libelle);
    // Runs any statement with bound values on the harness's own connection.
    void exec(const QString& sql, const QVariantList& values = {});
    // The first column of the first row of a query (counts, single values).
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // Fills the database with the demonstration data of velorine-server --demo; returns its accounts with their
    // passwords. Throws when this build has no demo data.
    QList<DemoAccount> seedDemo();

    // Signs in through POST /auth/login; empty text when refused.
    QString signIn(const QString& email, const QString& password);
    // A valid token for an account, without going through sign-in (fast).
    QString tokenFor(qint64 userId);
    // Creates an account with the role and returns a token for it.
    QString adminToken();
    QString operatorToken(const QList<qint64>& centres);

    // Synchronous HTTP calls to the running service. The body is sent as given with a JSON content type.
    HttpReply call(const QByteArray& method, const QString& path, const QByteArray& body = {},
                   const QString& token = {}, const QByteArray& contentType = "application/json");
    HttpReply call(const QByteArray& method, const QString& path, const boost::json::value& body,
                   const QString& token);

private:
    void start(const std::function<void(server::Config&)>& adjust);

    Backend m_backend;
    QTemporaryDir m_dir;
    QString m_pgAdminUrl;
    QString m_pgDatabase;
    std::unique_ptr<server::Server> m_server;
    int m_accounts = 0;
};

} // namespace velorine::testing

// The main() of a server test that also runs against PostgreSQL (tests/server/CMakeLists.txt looks for this
// name to add the second run).
#define VELORINE_TEST_BOTH_BACKENDS(TestClass) QTEST_GUILESS_MAIN(TestClass)
