#include "auth/reset_tokens.h"

#include "auth/tokens.h"

#include <sodium.h>

namespace velorine::server {

namespace {

std::string tokenHash(const std::string& token)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

} // namespace

std::string ResetTokens::issue(QSqlDatabase db, qint64 userId, qint64 nowMs)
{
    std::string random(32, '\0');
    randombytes_buf(random.data(), random.size());
    const auto token = base64UrlEncode(random);
    Query(db,
          QStringLiteral("INSERT INTO password_resets (user_id, token_hash, expires_at_ms) VALUES (?, ?, ?)"))
        .bind(userId)
        .bind(tokenHash(token))
        .bind(nowMs + lifetimeMs)
        .exec();
    return token;
}

bool ResetTokens::isValid(QSqlDatabase db, const std::string& token, qint64 nowMs)
{
    Query query(
        db, QStringLiteral("SELECT COUNT(*) FROM password_resets WHERE token_hash = ? AND used_at_ms IS NULL "
                           "AND expires_at_ms > ?"));
    return query.bind(tokenHash(token)).bind(nowMs).scalar() > 0;
}

std::optional<qint64> ResetTokens::consume(QSqlDatabase db, const std::string& token, qint64 nowMs)
{
    Query claim(db, QStringLiteral("UPDATE password_resets SET used_at_ms = ? WHERE token_hash = ? "
                                   "AND used_at_ms IS NULL AND expires_at_ms > ? RETURNING user_id"));
    claim.bind(nowMs).bind(tokenHash(token)).bind(nowMs).exec();
    if (!claim.next()) {
        return std::nullopt;
    }
    const qint64 userId = claim.integer(0);
    Query(db, QStringLiteral(
                  "UPDATE password_resets SET used_at_ms = ? WHERE user_id = ? AND used_at_ms IS NULL"))
        .bind(nowMs)
        .bind(userId)
        .exec();
    return userId;
}

bool ResetTokens::issuedRecently(QSqlDatabase db, qint64 userId, qint64 nowMs)
{
    Query query(
        db, QStringLiteral("SELECT COUNT(*) FROM password_resets WHERE user_id = ? AND expires_at_ms > ?"));
    return query.bind(userId).bind(nowMs + lifetimeMs - 60 * 1000).scalar() > 0;
}

} // namespace velorine::server
