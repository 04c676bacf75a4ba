#pragma once

#include <string>
#include <string_view>

namespace velorine::server {

// Argon2id through libsodium, at its interactive limits.
std::string hashPassword(std::string_view password);
// Whether the password matches the stored hash; an unreadable hash never matches.
bool verifyPassword(std::string_view storedHash, std::string_view password);
// Spends the time of one verification, so that an unknown address answers as slowly as a known one.
void verifyAgainstDummy(std::string_view password);

// A new password must have 12 to 128 characters; otherwise throws a 400 with a French message.
void checkNewPassword(std::string_view password);

} // namespace velorine::server
