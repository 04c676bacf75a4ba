/*
 * Hashes passwords into libsodium's self-describing crypto_pwhash string, checks a password
 * against such a string, and bounds the length of new passwords.
 */
#include "auth/passwords.h"

#include "core/errors.h"

#include <QList>
#include <QString>
#include <new>
#include <sodium.h>

namespace velorine::server {

std::string hashPassword(std::string_view password)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::bad_alloc();
    }
    return hash;
}

bool verifyPassword(std::string_view storedHash, std::string_view password)
{
    const std::string hash(storedHash); // needs its terminating zero
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verifyAgainstDummy(std::string_view password)
{
    // Computed once, on the first call; checking against it takes as long as a real check, and its
    // result is discarded.
    static const std::string dummy = hashPassword("velorine-dummy-password");
    verifyPassword(dummy, password);
}

void checkNewPassword(std::string_view password)
{
    // Counts Unicode code points, not bytes: twelve "é" make 24 UTF-8 bytes but 12 characters,
    // which passes.
    const auto characters = QString::fromUtf8(password.data(), qsizetype(password.size())).toUcs4().size();
    if (characters < 12 || characters > 128) {
        badRequest("Le mot de passe doit contenir entre 12 et 128 caractères");
    }
}

} // namespace velorine::server
