/*
 * Decodes access-token claims without checking signatures: tokenPayload splits and decodes the
 * payload, and the other functions build on it for expiry, claim text, the start route and the
 * footer lines. startRoute chains payload, expiry and role checks, falling back to /login at the
 * first failing step.
 */
#include "app/token.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <algorithm>

namespace velorine {

std::optional<QJsonObject> tokenPayload(const QString& token)
{
    // A token with two or four dots, or none at all (one part), is rejected here.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    // The abort flag makes any character outside the base64url alphabet fail decoding instead of
    // being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    // Valid JSON that is an array or a scalar is rejected as well; only an object carries claims.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QDateTime> tokenExpiry(const QJsonObject& payload)
{
    const QJsonValue exp = payload.value(QLatin1String("exp"));
    // An exp written as a string, such as "1700000000", gives no expiry, so startRoute sends such
    // a token to /login.
    if (!exp.isDouble())
        return std::nullopt;
    // Beyond a few thousand years every date compares the same; clamping keeps the conversion defined.
    constexpr double limit = 1e11;
    // For example an exp of 1e15 becomes 1e11 seconds; the cast then drops any fractional seconds.
    const double seconds = std::clamp(exp.toDouble(), -limit, limit);
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
}

QString claimText(const QJsonObject& payload, const QString& claim)
{
    const QJsonValue value = payload.value(claim);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
    case QJsonValue::Bool:
        // Through QVariant, 42 becomes "42" and true becomes "true".
        return value.toVariant().toString();
    case QJsonValue::Array:
        // Arrays and objects come back as compact JSON, for example [1, 2] as "[1,2]".
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QString routeForRole(const QString& role)
{
    if (role == QLatin1String("ADMIN"))
        return QStringLiteral("/admin");
    if (role == QLatin1String("OPERATRICE"))
        return QStringLiteral("/operatrice");
    return {};
}

QString startRoute(const std::optional<QString>& token, const QDateTime& now)
{
    const QString login = QStringLiteral("/login");
    if (!token)
        return login;
    const auto payload = tokenPayload(*token);
    if (!payload)
        return login;
    const auto expiry = tokenExpiry(*payload);
    // An expiry exactly equal to now still passes; only a strictly later now counts as expired.
    if (!expiry || now > *expiry)
        return login;
    // An absent or non-string role reads as empty and maps to no route.
    const QString route = routeForRole(payload->value(QLatin1String("role")).toString());
    return route.isEmpty() ? login : route;
}

QString footerNameLine(const std::optional<QString>& token)
{
    const auto payload = token ? tokenPayload(*token) : std::nullopt;
    if (!payload)
        return QStringLiteral("Nom Prénom");
    // Missing claims give empty parts, so a token with neither prenom nor nom yields a single
    // space.
    return claimText(*payload, QStringLiteral("prenom")) + QLatin1Char(' ') +
           claimText(*payload, QStringLiteral("nom"));
}

std::optional<QString> tokenEmail(const std::optional<QString>& token)
{
    const auto payload = token ? tokenPayload(*token) : std::nullopt;
    if (!payload)
        return std::nullopt;
    // A decodable token without an email claim yields an empty string rather than nothing, which
    // tells it apart from an absent token.
    return claimText(*payload, QStringLiteral("email"));
}

} // namespace velorine
