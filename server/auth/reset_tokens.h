#pragma once

#include "storage/database.h"

#include <QtGlobal>
#include <optional>
#include <string>

namespace velorine::server {

// Single-use password reset links. Only a hash of each token is stored.
class ResetTokens
{
public:
    static constexpr qint64 lifetimeMs = 30 * 60 * 1000;

    // A new token for the account, valid for 30 minutes from nowMs; returns the token to put in the link.
    static std::string issue(QSqlDatabase db, qint64 userId, qint64 nowMs);
    // Whether a token is unused and unexpired (the reset page checks before showing its form).
    static bool isValid(QSqlDatabase db, const std::string& token, qint64 nowMs);
    // Marks the token used, with every other open token of the same account, and returns its account; nothing
    // when the token is unknown, used or expired. Call inside the transaction that sets the new password.
    static std::optional<qint64> consume(QSqlDatabase db, const std::string& token, qint64 nowMs);
    // Whether a token was issued for the account less than a minute ago (limits mails to one per minute).
    static bool issuedRecently(QSqlDatabase db, qint64 userId, qint64 nowMs);
};

} // namespace velorine::server
