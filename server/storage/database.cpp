/*
 * Hands out one Qt SQL connection per thread, for SQLite or PostgreSQL, and wraps prepared
 * statements, transactions and locks around it. Database names each thread's connection from a
 * per-instance prefix plus a thread number, and remembers the names so its destructor can remove
 * them. Query prepares on construction, takes positional binds in call order and throws
 * DatabaseError on any failure. Transaction begins on construction and rolls back in its
 * destructor unless commit succeeded.
 */
#include "storage/database.h"

#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <atomic>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace velorine::server {

namespace {

// Gives each thread a fixed number on its first call, counting from 1 across all threads. Because
// the counter is process-wide, the instance prefix keeps the names of different Database objects
// apart.
int threadNumber()
{
    static std::atomic<int> next{0};
    thread_local const int number = ++next;
    return number;
}

[[noreturn]] void throwSqlError(const QString& what, const QSqlError& error)
{
    throw DatabaseError((what + ": " + error.text()).toStdString());
}

} // namespace

DatabaseLocation DatabaseLocation::sqlite(const QString& path)
{
    DatabaseLocation location;
    location.dialect = Dialect::Sqlite;
    location.sqlitePath = path;
    return location;
}

// The port defaults to 5432, the leading slash of the path is dropped, and an empty name becomes
// "velorine". Query items become driver options joined by ';', so "?a=1&b=2" gives "a=1;b=2".
DatabaseLocation DatabaseLocation::postgres(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "postgresql" && url.scheme() != "postgres") ||
        url.host().isEmpty()) {
        throw std::invalid_argument("Adresse PostgreSQL invalide");
    }
    DatabaseLocation location;
    location.dialect = Dialect::Postgres;
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.name = url.path(QUrl::FullyDecoded).mid(1);
    if (location.name.isEmpty()) {
        location.name = QStringLiteral("velorine");
    }
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        options << key + '=' + value;
    }
    location.options = options.join(';');
    return location;
}

Database::Database(DatabaseLocation location)
    : m_location(std::move(location))
    , m_prefix(QStringLiteral("velorine-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + '-')
{}

// Each handle is closed and dropped in its own block before removeDatabase, so no copy of the
// connection is still alive when its name is removed.
Database::~Database()
{
    std::lock_guard lock(m_mutex);
    for (const auto& name : m_names) {
        {
            auto db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QString Database::connectionNameForThisThread() const
{
    return m_prefix + QString::number(threadNumber());
}

QSqlDatabase Database::connection()
{
    const QString name = connectionNameForThisThread();
    // A name already registered is reused and reopened if it was closed. A failed reopen throws
    // instead of adding the name again.
    if (QSqlDatabase::contains(name)) {
        auto db = QSqlDatabase::database(name, false);
        if (db.isOpen() || db.open()) {
            return db;
        }
        throwSqlError(QStringLiteral("Ouverture de la base"), db.lastError());
    }
    {
        std::lock_guard lock(m_mutex);
        // The name is recorded before opening. A connection whose open fails is therefore still
        // removed later, and it is retried through the branch above on the next call.
        m_names.push_back(name);
    }
    if (m_location.dialect == Dialect::Sqlite) {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_location.sqlitePath);
        // Waits up to 15 seconds on a locked file. foreign_keys and synchronous are per-connection
        // settings in SQLite, so they are set on every new connection.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!db.open()) {
            throwSqlError(QStringLiteral("Ouverture de la base"), db.lastError());
        }
        for (const char* pragma :
             {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=NORMAL"}) {
            QSqlQuery query(db);
            if (!query.exec(QString::fromLatin1(pragma))) {
                throwSqlError(QString::fromLatin1(pragma), query.lastError());
            }
        }
        return db;
    }
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(m_location.host);
    db.setPort(m_location.port);
    db.setUserName(m_location.user);
    db.setPassword(m_location.password);
    db.setDatabaseName(m_location.name);
    db.setConnectOptions(m_location.options);
    if (!db.open()) {
        throwSqlError(QStringLiteral("Connexion à PostgreSQL"), db.lastError());
    }
    return db;
}

void Database::closeThreadConnection()
{
    const QString name = connectionNameForThisThread();
    if (!QSqlDatabase::contains(name)) {
        return;
    }
    {
        auto db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    std::lock_guard lock(m_mutex);
    std::erase(m_names, name);
}

Query::Query(QSqlDatabase db, const QString& sql)
    : m_query(db)
    , m_sql(sql)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) {
        throwSqlError(QStringLiteral("Préparation de « ") + sql + QStringLiteral(" »"), m_query.lastError());
    }
}

Query& Query::bind(const QVariant& value)
{
    m_query.addBindValue(value);
    return *this;
}

Query& Query::bind(const std::string& text)
{
    return bind(QVariant(QString::fromStdString(text)));
}

Query& Query::bind(const std::optional<std::string>& text)
{
    // A missing optional binds a typed null, so the column receives SQL NULL.
    return text ? bind(*text) : bind(QVariant(QMetaType::fromType<QString>()));
}

Query& Query::bind(const std::optional<qint64>& number)
{
    return number ? bind(*number) : bind(QVariant(QMetaType::fromType<qint64>()));
}

Query& Query::bind(const std::optional<bool>& flag)
{
    return flag ? bind(*flag) : bind(QVariant(QMetaType::fromType<bool>()));
}

Query& Query::bindJson(const boost::json::value& value)
{
    // JSON null is stored as SQL NULL. Any other value, strings included, is stored as its
    // serialised text.
    if (value.is_null()) {
        return bind(QVariant(QMetaType::fromType<QString>()));
    }
    return bind(boost::json::serialize(value));
}

Query& Query::exec()
{
    if (!m_query.exec()) {
        throwSqlError(QStringLiteral("Requête « ") + m_sql + QStringLiteral(" »"), m_query.lastError());
    }
    return *this;
}

bool Query::flag(int column) const
{
    return m_query.value(column).toBool();
}

boost::json::value Query::optionalInt(int column) const
{
    if (isNull(column)) {
        return nullptr;
    }
    return integer(column);
}

boost::json::value Query::optionalText(int column) const
{
    if (isNull(column)) {
        return nullptr;
    }
    return boost::json::string(text(column));
}

boost::json::value Query::optionalBool(int column) const
{
    if (isNull(column)) {
        return nullptr;
    }
    return flag(column);
}

boost::json::value Query::json(int column) const
{
    if (isNull(column)) {
        return nullptr;
    }
    boost::json::error_code error;
    auto value = boost::json::parse(text(column), error);
    // Text that does not parse yields JSON null, the same as a NULL column.
    return error ? boost::json::value() : value;
}

// Returns the first column of the first row as an integer; a statement that returns no row throws.
qint64 Query::scalar()
{
    exec();
    if (!next()) {
        throw DatabaseError(("Aucune ligne pour « " + m_sql + " »").toStdString());
    }
    return integer(0);
}

Transaction::Transaction(QSqlDatabase db, Dialect dialect)
    : m_db(std::move(db))
{
    QSqlQuery query(m_db);
    // BEGIN IMMEDIATE makes SQLite take its write lock at once. Concurrent writers therefore wait,
    // up to the busy timeout, at the start instead of failing at their first write.
    if (!query.exec(dialect == Dialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                               : QStringLiteral("BEGIN"))) {
        throwSqlError(QStringLiteral("Début de transaction"), query.lastError());
    }
}

Transaction::~Transaction()
{
    // Without a successful commit, for instance when a handler throws, the work is rolled back.
    // Errors from the rollback are not checked.
    if (!m_done) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        throwSqlError(QStringLiteral("Validation de transaction"), query.lastError());
    }
    m_done = true;
}

// The row lock lasts until the transaction ends. On SQLite this function and lockTable do nothing,
// because the IMMEDIATE transaction already excludes other writers.
void lockRow(QSqlDatabase db, Dialect dialect, const char* table, const char* idColumn, qint64 id)
{
    if (dialect == Dialect::Postgres) {
        Query(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? FOR UPDATE")
                      .arg(QLatin1String(table), QLatin1String(idColumn)))
            .bind(id)
            .exec();
    }
}

void lockTable(QSqlDatabase db, Dialect dialect, const char* table)
{
    if (dialect == Dialect::Postgres) {
        // LOCK cannot be a prepared statement; the table name is one of ours, never outside input.
        QSqlQuery query(db);
        if (!query.exec(
                QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(QLatin1String(table)))) {
            throwSqlError(QStringLiteral("Verrouillage"), query.lastError());
        }
    }
}

} // namespace velorine::server
