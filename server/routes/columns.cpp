/*
 * Converts a JSON request body into column/value pairs and writes them with a parameterised INSERT
 * or UPDATE. read walks the column table in its own order and skips keys the body lacks. valueOf
 * converts each present key according to its Kind. insert and update then build their placeholder
 * lists and bind values in that same order. Table and column names are pasted into the SQL text;
 * only the values are bound.
 */
#include "routes/columns.h"

#include "routes/validation.h"

#include <QStringList>
#include <boost/json/serialize.hpp>

namespace velorine::server::columns {

namespace {

QVariant nullOf(QMetaType type)
{
    // A QVariant built from a metatype without data holds no value. It binds as SQL NULL while
    // still carrying the column's type.
    return QVariant(type);
}

QVariant jsonText(const std::optional<boost::json::object>& object)
{
    // The object is stored as its serialised JSON text. An absent object becomes a null
    // string-typed value.
    return object ? QVariant(QString::fromStdString(boost::json::serialize(*object)))
                  : nullOf(QMetaType::fromType<QString>());
}

// Returns nullopt when the column should be left out of the statement, so the row keeps its
// default or current value. The nullable kinds return an explicit NULL instead. Example: for
// {"urgence": null} with Kind::Bool, read sees the key and calls here, optionalBool gives nothing,
// and urgence is not written.
std::optional<Value> valueOf(const Fields& fields, const Column& column)
{
    const QString name = QLatin1String(column.column);
    switch (column.kind) {
    case Kind::Text:
        if (auto text = fields.optionalText(column.key)) {
            return Value{name, QString::fromStdString(*text)};
        }
        return std::nullopt;
    case Kind::NullableText:
        if (auto text = fields.optionalText(column.key)) {
            return Value{name, QString::fromStdString(*text)};
        }
        return Value{name, nullOf(QMetaType::fromType<QString>())};
    case Kind::Bool:
        if (auto flag = fields.optionalBool(column.key)) {
            return Value{name, *flag};
        }
        return std::nullopt;
    case Kind::NullableBool:
        if (auto flag = fields.optionalBool(column.key)) {
            return Value{name, *flag};
        }
        return Value{name, nullOf(QMetaType::fromType<bool>())};
    case Kind::NullableInt:
        if (auto number = fields.optionalInt(column.key)) {
            return Value{name, QVariant::fromValue(*number)};
        }
        return Value{name, nullOf(QMetaType::fromType<qint64>())};
    case Kind::Object:
        return Value{name, jsonText(fields.optionalObject(column.key))};
    case Kind::Schedule:
        // When validation::schedule yields nothing, the text {} is stored rather than NULL.
        return Value{name,
                     jsonText(validation::schedule(fields, column.key).value_or(boost::json::object()))};
    }
    // Reached only when kind holds a value outside the enumerators; that column is then skipped.
    return std::nullopt;
}

} // namespace

std::vector<Value> read(const boost::json::object& body, const std::vector<Column>& columns)
{
    const Fields fields(body);
    std::vector<Value> values;
    for (const auto& column : columns) {
        // Absent keys are never written, so an update changes only the columns the body names.
        if (!body.contains(column.key)) {
            continue;
        }
        if (auto value = valueOf(fields, column)) {
            values.push_back(std::move(*value));
        }
    }
    return values;
}

qint64 insert(QSqlDatabase db, const QString& table, const QString& idColumn,
              const std::vector<Value>& values)
{
    QStringList names;
    QStringList marks;
    for (const auto& value : values) {
        names << value.column;
        marks << QStringLiteral("?");
    }
    // With no values, DEFAULT VALUES still creates a row and returns its id.
    const QString sql =
        values.empty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(table, idColumn)
                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                             .arg(table, names.join(", "), marks.join(", "), idColumn);
    Query query(db, sql);
    for (const auto& value : values) {
        query.bind(value.value);
    }
    return query.scalar();
}

bool update(QSqlDatabase db, const QString& table, const QString& idColumn, qint64 id,
            const std::vector<Value>& values)
{
    // With nothing to set, a count still tells the caller whether the row exists, so a missing row
    // gives false in both paths.
    if (values.empty()) {
        Query exists(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, idColumn));
        return exists.bind(id).scalar() > 0;
    }
    QStringList assignments;
    for (const auto& value : values) {
        assignments << value.column + QStringLiteral(" = ?");
    }
    Query query(db,
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, assignments.join(", "), idColumn));
    for (const auto& value : values) {
        query.bind(value.value);
    }
    // The id binds last because its placeholder follows every SET placeholder.
    query.bind(id).exec();
    return query.rowsAffected() > 0;
}

} // namespace velorine::server::columns
