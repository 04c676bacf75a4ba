#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <boost/json/value.hpp>
#include <concepts>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velorine::server {

enum class Dialect
{
    Sqlite,
    Postgres
};

// Where the data lives: a SQLite file, or a PostgreSQL server given as a URL
// (postgresql://user:password@host:port/database?sslmode=require).
struct DatabaseLocation
{
    Dialect dialect = Dialect::Sqlite;
    QString sqlitePath;
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString name;
    QString options; // libpq connect options such as "sslmode=require"

    static DatabaseLocation sqlite(const QString& path);
    // Throws std::invalid_argument on a URL that is not postgresql:// or postgres://.
    static DatabaseLocation postgres(const QString& url);
};

// A storage failure; never shown to clients as is.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Qt SQL connections, one per thread: a connection may only be used by the thread that opened it.
class Database
{
public:
    explicit Database(DatabaseLocation location);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Dialect dialect() const { return m_location.dialect; }
    const DatabaseLocation& location() const { return m_location; }

    // The calling thread's connection, opened on first use.
    QSqlDatabase connection();
    // Closes the calling thread's connection; worker threads call it before they end.
    void closeThreadConnection();

    // Creates or upgrades the schema.
    void migrate();

private:
    QString connectionNameForThisThread() const;

    DatabaseLocation m_location;
    QString m_prefix;
    std::mutex m_mutex;
    std::vector<QString> m_names;
};

// A prepared statement with positional "?" parameters. Every failure throws DatabaseError.
class Query
{
public:
    Query(QSqlDatabase db, const QString& sql);

    Query& bind(const QVariant& value);
    Query& bind(const std::string& text);
    Query& bind(const char* text) { return bind(std::string(text)); }
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) Query& bind(Number number)
    {
        return bind(QVariant::fromValue(qint64(number)));
    }
    Query& bind(bool flag) { return bind(QVariant(flag)); }
    Query& bind(const std::optional<std::string>& text);
    Query& bind(const std::optional<qint64>& number);
    Query& bind(const std::optional<bool>& flag);
    // Stores a JSON value as its text; null gives SQL NULL.
    Query& bindJson(const boost::json::value& value);

    Query& exec();
    bool next() { return m_query.next(); }
    int rowsAffected() const { return m_query.numRowsAffected(); }

    QVariant value(int column) const { return m_query.value(column); }
    qint64 integer(int column) const { return m_query.value(column).toLongLong(); }
    std::string text(int column) const { return m_query.value(column).toString().toStdString(); }
    bool flag(int column) const;
    bool isNull(int column) const { return m_query.isNull(column); }
    // The column as JSON: null for NULL, an integer, a boolean or a string.
    boost::json::value optionalInt(int column) const;
    boost::json::value optionalText(int column) const;
    boost::json::value optionalBool(int column) const;
    // A column holding JSON text; NULL or unreadable text gives null.
    boost::json::value json(int column) const;

    // Runs the statement and returns the first column of its single row (for INSERT … RETURNING, COUNT).
    qint64 scalar();

private:
    QSqlQuery m_query;
    QString m_sql;
};

// One transaction on a connection; rolled back unless committed. SQLite takes the write lock at once so
// that two writers wait for each other instead of failing.
class Transaction
{
public:
    Transaction(QSqlDatabase db, Dialect dialect);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

// Inside a transaction: makes concurrent transactions that lock the same row wait for this one (PostgreSQL
// SELECT … FOR UPDATE; SQLite transactions already take the write lock when they begin).
void lockRow(QSqlDatabase db, Dialect dialect, const char* table, const char* idColumn, qint64 id);
// Inside a transaction: serialises writers of a whole table (account creation checks a unique address first).
void lockTable(QSqlDatabase db, Dialect dialect, const char* table);

} // namespace velorine::server
