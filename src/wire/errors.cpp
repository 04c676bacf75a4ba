/*
 * Builds the French message carried by what() and keeps the record and key for callers; a syntax
 * error keeps its message unchanged.
 */
#include "wire/errors.h"

namespace velorine {

namespace {

QString describe(const QString& record, const QString& key, const QString& problem)
{
    // An empty key means the problem concerns the whole value.
    if (key.isEmpty())
        return QStringLiteral("%1 : %2").arg(record, problem);
    return QStringLiteral("%1 : la clé \"%2\" %3").arg(record, key, problem);
}

} // namespace

DecodeError::DecodeError(const QString& record, const QString& key, const QString& problem)
    : std::runtime_error(describe(record, key, problem).toStdString())
    , m_record(record)
    , m_key(key)
{}

JsonSyntaxError::JsonSyntaxError(const QString& message)
    : std::runtime_error(message.toStdString())
{}

} // namespace velorine
