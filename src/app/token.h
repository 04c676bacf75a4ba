#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace velorine {

// Reading the claims of an access token. The client never checks the signature: the service does,
// on every request.

// The payload of a token of exactly three dot-separated parts: the middle part decoded as
// base64url (padding optional), then UTF-8 JSON; it must be an object.
std::optional<QJsonObject> tokenPayload(const QString& token);

// The "exp" claim (seconds since 1970-01-01 UTC) when present and a number.
std::optional<QDateTime> tokenExpiry(const QJsonObject& payload);

// A claim's text form: a text as is, a number or boolean written out, absent or null as "".
QString claimText(const QJsonObject& payload, const QString& claim);

// The route of a role: "ADMIN" → "/admin", "OPERATRICE" → "/operatrice", anything else → "".
QString routeForRole(const QString& role);

// The first screen for a stored token: its role's shell when it decodes, carries "exp" and has
// not expired at `now`; "/login" in every other case.
QString startRoute(const std::optional<QString>& token, const QDateTime& now);

// The name line of a sidebar footer: "prenom nom" from the token, or "Nom Prénom" when the token
// is absent or does not decode.
QString footerNameLine(const std::optional<QString>& token);

// The e-mail line's value read from a stored token ("" when it has no "email" claim), or nothing
// when the token is absent or does not decode.
std::optional<QString> tokenEmail(const std::optional<QString>& token);

} // namespace velorine
