#include "test_service.h"

#include "auth/passwords.h"
#include "core/demo_hook.h"
#include "storage/database.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <httplib.h>
#include <map>
#include <mutex>
#include <stdexcept>

namespace velorine::testing {

using server::Query;

namespace {

// Argon2 is slow on purpose; tests reuse one hash per distinct password.
std::string cachedHash(const QString& password)
{
    static std::mutex mutex;
    static std::map<QString, std::string> hashes;
    std::lock_guard lock(mutex);
    auto& hash = hashes[password];
    if (hash.empty()) {
        hash = server::hashPassword(password.toStdString());
    }
    return hash;
}

QString idColumnOf(const QString& table)
{
    static const std::map<QString, QString> columns = {
        {"centres", "id_centre"},         {"praticiens", "id_praticien"},
        {"specialites", "id_specialite"}, {"motifs", "id_motif"},
        {"documents", "id_document"},     {"users", "id_user"},
        {"type_urgences", "id_type"},     {"urgences", "id_urg"},
        {"urgence_questions", "id"},      {"urgence_question_options", "id"},
        {"urgence_rules", "id"},          {"urgence_rule_conditions", "id"},
        {"urgence_rule_actions", "id"},   {"appels", "id_appel"},
        {"appel_etapes", "id"},           {"password_resets", "id"},
    };
    const auto found = columns.find(table);
    return found == columns.end() ? QString() : found->second;
}

void runAdmin(const QString& url, const QString& statement)
{
    const QString name = QStringLiteral("velorine-test-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        const auto location = server::DatabaseLocation::postgres(url);
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        db.setPassword(location.password);
        db.setDatabaseName(location.name);
        if (!db.open()) {
            throw std::runtime_error("PostgreSQL: " + db.lastError().text().toStdString());
        }
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            throw std::runtime_error("PostgreSQL: " + query.lastError().text().toStdString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

Backend requestedBackend()
{
    return qEnvironmentVariable("VELORINE_TEST_BACKEND") == QLatin1String("postgres") ? Backend::Postgres
                                                                                      : Backend::Sqlite;
}

QString postgresUrl()
{
    return qEnvironmentVariable("VELORINE_TEST_PG_URL");
}

boost::json::value HttpReply::json() const
{
    return boost::json::parse(std::string_view(body.constData(), std::size_t(body.size())));
}

QString HttpReply::message() const
{
    boost::json::error_code error;
    const auto value =
        boost::json::parse(std::string_view(body.constData(), std::size_t(body.size())), error);
    if (error || !value.is_object()) {
        return {};
    }
    const auto* message = value.get_object().if_contains("message");
    return message && message->is_string() ? QString::fromUtf8(message->get_string().c_str()) : QString();
}

TestService::TestService(Backend backend)
    : TestService(backend, {})
{}

TestService::TestService(Backend backend, const std::function<void(server::Config&)>& adjust)
    : m_backend(backend)
{
    start(adjust);
}

void TestService::start(const std::function<void(server::Config&)>& adjust)
{
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
    server::Config config;
    config.listenAddress = QStringLiteral("127.0.0.1");
    config.port = 0;
    config.dataDir = m_dir.path();
    config.workerThreads = 4;
    config.logRequests = false;
    // Tests must stop at once: no connection lingers after its answer.
    config.keepAliveMaxRequests = 1;
    config.throttle.delayStep = std::chrono::milliseconds(1);
    config.throttle.maxDelay = std::chrono::milliseconds(5);
    if (m_backend == Backend::Postgres) {
        m_pgAdminUrl = postgresUrl();
        if (m_pgAdminUrl.isEmpty()) {
            throw std::runtime_error("VELORINE_TEST_PG_URL is not set");
        }
        m_pgDatabase = QStringLiteral("velorine_test_") + QUuid::createUuid().toString(QUuid::Id128);
        runAdmin(m_pgAdminUrl, QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase));
        QUrl url(m_pgAdminUrl);
        url.setPath('/' + m_pgDatabase);
        config.database = url.toString();
    }
    if (adjust) {
        adjust(config);
    }
    m_server = std::make_unique<server::Server>(config);
    m_server->start();
}

TestService::~TestService()
{
    m_server.reset();
    if (!m_pgDatabase.isEmpty()) {
        try {
            runAdmin(m_pgAdminUrl,
                     QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
    }
}

QStringList TestService::outbox() const
{
    QStringList messages;
    QDir folder(QDir(m_dir.path()).filePath(QStringLiteral("outbox")));
    for (const auto& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            messages << QString::fromUtf8(file.readAll());
        }
    }
    return messages;
}

QString TestService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
}

void TestService::exec(const QString& sql, const QVariantList& values)
{
    Query query(services().database().connection(), sql);
    for (const auto& value : values) {
        query.bind(value);
    }
    query.exec();
}

QVariant TestService::scalar(const QString& sql, const QVariantList& values)
{
    Query query(services().database().connection(), sql);
    for (const auto& value : values) {
        query.bind(value);
    }
    query.exec();
    return query.next() ? query.value(0) : QVariant();
}

qint64 TestService::insert(const QString& table, const QList<std::pair<QString, QVariant>>& columns)
{
    QStringList names;
    QStringList marks;
    for (const auto& column : columns) {
        names << column.first;
        marks << QStringLiteral("?");
    }
    const QString idColumn = idColumnOf(table);
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
    if (columns.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    }
    if (!idColumn.isEmpty()) {
        sql += QStringLiteral(" RETURNING ") + idColumn;
    }
    Query query(services().database().connection(), sql);
    for (const auto& column : columns) {
        query.bind(column.second);
    }
    return idColumn.isEmpty() ? (query.exec(), 0) : query.scalar();
}

qint64 TestService::createAccount(const Account& account)
{
    QList<std::pair<QString, QVariant>> columns = {
        {"email", account.email},
        {"email_key", account.email.trimmed().toLower()},
        {"password_hash", QString::fromStdString(cachedHash(account.password))},
        {"nom", account.nom},
        {"prenom", account.prenom},
        {"role", account.role},
        {"statut", account.active},
    };
    const qint64 id = insert(QStringLiteral("users"), columns);
    for (const qint64 centre : account.centres) {
        insert(QStringLiteral("user_centres"), {{"user_id", id}, {"centre_id", centre}});
    }
    return id;
}

qint64 TestService::addCentre(const QString& nom, bool active)
{
    return insert(QStringLiteral("centres"), {{"nom", nom}, {"statut_centre", active}});
}

qint64 TestService::addPraticien(const QString& nom, const QString& prenom, bool active)
{
    return insert(QStringLiteral("praticiens"),
                  {{"nom_pratic", nom}, {"prenom_pratic", prenom}, {"statut_praticien", active}});
}

void TestService::linkPraticienCentre(qint64 praticienId, qint64 centreId, const QByteArray& horaireJson)
{
    insert(QStringLiteral("praticien_centres"), {{"praticien_id", praticienId},
                                                 {"centre_id", centreId},
                                                 {"horaire_prat", QString::fromUtf8(horaireJson)}});
}

qint64 TestService::addSpecialite(const QString& nom)
{
    return insert(QStringLiteral("specialites"), {{"nom_spec", nom}});
}

qint64 TestService::addMotif(qint64 specialiteId, const QString& nom, const QByteArray& prerequisJson)
{
    return insert(
        QStringLiteral("motifs"),
        {{"nom", nom}, {"specialite_id", specialiteId}, {"prerequis", QString::fromUtf8(prerequisJson)}});
}

qint64 TestService::addDocument(const QString& libelle)
{
    return insert(QStringLiteral("documents"), {{"libelle", libelle}});
}

QList<DemoAccount> TestService::seedDemo()
{
    const auto seeder = server::demoSeeder();
    if (!seeder) {
        throw std::runtime_error("no demo data in this build");
    }
    QList<DemoAccount> accounts;
    for (const auto& account : seeder(services())) {
        accounts.append({QString::fromStdString(account.email), QString::fromStdString(account.password),
                         QString::fromStdString(account.role)});
    }
    return accounts;
}

QString TestService::signIn(const QString& email, const QString& password)
{
    boost::json::object body{{"email", email.toStdString()}, {"password", password.toStdString()}};
    const auto reply = call("POST", QStringLiteral("/auth/login"), boost::json::value(body), {});
    if (reply.status != 200) {
        return {};
    }
    const auto answer = reply.json();
    const auto* token = answer.as_object().if_contains("access_token");
    return token && token->is_string() ? QString::fromUtf8(token->get_string().c_str()) : QString();
}

QString TestService::tokenFor(qint64 userId)
{
    Query user(services().database().connection(),
               QStringLiteral("SELECT email, prenom, nom, role FROM users WHERE id_user = ?"));
    user.bind(userId).exec();
    if (!user.next()) {
        throw std::runtime_error("unknown account");
    }
    server::TokenClaims claims;
    claims.sub = userId;
    claims.email = user.text(0);
    claims.prenom = user.text(1);
    claims.nom = user.text(2);
    claims.role = user.text(3);
    claims.iat = services().clock().nowSeconds();
    claims.exp = claims.iat + services().config().tokenLifetime.count();
    return QString::fromStdString(services().tokens().sign(claims));
}

QString TestService::adminToken()
{
    const auto email = QStringLiteral("admin%1@test.fr").arg(++m_accounts);
    return tokenFor(createAccount({email, QStringLiteral("mot-de-passe-admin"), QStringLiteral("ADMIN")}));
}

QString TestService::operatorToken(const QList<qint64>& centres)
{
    Account account{QStringLiteral("operatrice%1@test.fr").arg(++m_accounts),
                    QStringLiteral("mot-de-passe-op")};
    account.centres = centres;
    return tokenFor(createAccount(account));
}

HttpReply TestService::call(const QByteArray& method, const QString& path, const QByteArray& body,
                            const QString& token, const QByteArray& contentType)
{
    httplib::Client client("127.0.0.1", m_server->port());
    client.set_read_timeout(std::chrono::seconds(60));
    httplib::Headers headers;
    if (!token.isEmpty()) {
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    }
    const std::string target = QUrl(path).toString(QUrl::FullyEncoded).toStdString();
    httplib::Request request;
    request.method = method.toStdString();
    request.path = target;
    request.headers = headers;
    if (!body.isNull()) {
        request.body = body.toStdString();
        request.set_header("Content-Type", contentType.toStdString());
    }
    const auto result = client.send(request);
    if (!result) {
        throw std::runtime_error("no answer from the service: " + httplib::to_string(result.error()));
    }
    HttpReply reply;
    reply.status = result->status;
    reply.body = QByteArray::fromStdString(result->body);
    reply.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
    return reply;
}

HttpReply TestService::call(const QByteArray& method, const QString& path, const boost::json::value& body,
                            const QString& token)
{
    return call(method, path, QByteArray::fromStdString(boost::json::serialize(body)), token);
}

} // namespace velorine::testing
