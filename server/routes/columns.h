#pragma once

#include "core/fields.h"
#include "storage/database.h"

#include <QString>
#include <QVariant>
#include <vector>

// Writing the plain columns of a record from a request body: which body key goes to which column, and how it
// is read. An insert takes every key given; an update only the keys present, so a partial body changes only
// them.
namespace velorine::server::columns {

enum class Kind
{
    Text,         // text, NOT NULL: null or absent keeps the default ""
    NullableText, // text or null
    Bool,         // boolean, NOT NULL: null or absent keeps the default
    NullableBool, // boolean or null
    NullableInt,  // integer or null
    Object,       // JSON object or null
    Schedule,     // day → ranges, checked; null stores {}
};

struct Column
{
    const char* key;
    const char* column;
    Kind kind;
};

struct Value
{
    QString column;
    QVariant value; // JSON kinds hold their JSON text
};

// The values of the keys present in the body.
std::vector<Value> read(const boost::json::object& body, const std::vector<Column>& columns);

// INSERT of the values plus RETURNING idColumn; returns the new identifier.
qint64 insert(QSqlDatabase db, const QString& table, const QString& idColumn,
              const std::vector<Value>& values);
// UPDATE of the values for one row; false when the row does not exist.
bool update(QSqlDatabase db, const QString& table, const QString& idColumn, qint64 id,
            const std::vector<Value>& values);

} // namespace velorine::server::columns
