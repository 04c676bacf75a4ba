/*
 * Keeps the process-wide token in a function-local static, created on first use; accessToken
 * returns a reference that reflects every later change.
 */
#include "net/access_token.h"

namespace velorine {

namespace {

std::optional<QString>& storedToken()
{
    static std::optional<QString> token;
    return token;
}

} // namespace

const std::optional<QString>& accessToken()
{
    return storedToken();
}

void setAccessToken(std::optional<QString> token)
{
    storedToken() = std::move(token);
}

} // namespace velorine
