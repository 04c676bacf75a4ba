#pragma once

#include <QString>
#include <optional>

namespace velorine {

// The signed-in user's token, held in memory for the whole process. The session sets it at sign-in
// and clears it at logout; the transport reads it each time it builds a request's headers.
const std::optional<QString>& accessToken();
void setAccessToken(std::optional<QString> token);

} // namespace velorine
