#include "auth/tokens.h"

#include "core/fields.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <sodium.h>
#include <stdexcept>

namespace velorine::server {

std::string base64UrlEncode(std::string_view bytes)
{
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

std::optional<std::string> base64UrlDecode(std::string_view text)
{
    std::string bytes(text.size(), '\0');
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

TokenSigner::TokenSigner(std::vector<unsigned char> key)
    : m_key(std::move(key))
{
    if (m_key.size() < 32) {
        throw std::invalid_argument("La clé de signature doit compter au moins 32 octets");
    }
}

std::string TokenSigner::mac(std::string_view signingInput) const
{
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, m_key.data(), m_key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signingInput.data()),
                                  signingInput.size());
    std::string digest(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    sodium_memzero(&state, sizeof state);
    return digest;
}

std::string TokenSigner::signRaw(const boost::json::object& header, const boost::json::object& payload) const
{
    const std::string signingInput = base64UrlEncode(boost::json::serialize(header)) + '.' +
                                     base64UrlEncode(boost::json::serialize(payload));
    return signingInput + '.' + base64UrlEncode(mac(signingInput));
}

std::string TokenSigner::sign(const TokenClaims& claims) const
{
    boost::json::object header{{"alg", "HS256"}, {"typ", "JWT"}};
    boost::json::object payload{{"sub", claims.sub},       {"role", claims.role}, {"email", claims.email},
                                {"prenom", claims.prenom}, {"nom", claims.nom},   {"iat", claims.iat},
                                {"exp", claims.exp}};
    return signRaw(header, payload);
}

namespace {

std::optional<boost::json::object> decodeObject(std::string_view part)
{
    auto text = base64UrlDecode(part);
    if (!text) {
        return std::nullopt;
    }
    boost::json::error_code error;
    auto value = boost::json::parse(*text, error);
    if (error || !value.is_object()) {
        return std::nullopt;
    }
    return value.get_object();
}

std::optional<std::string> textClaim(const boost::json::object& payload, std::string_view key)
{
    const auto* value = payload.if_contains(key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return std::string(value->get_string());
}

} // namespace

std::optional<TokenClaims> TokenSigner::verify(std::string_view token, qint64 now) const
{
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto signingInput = token.substr(0, secondDot);
    const auto signature = base64UrlDecode(token.substr(secondDot + 1));
    if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES) {
        return std::nullopt;
    }
    const auto expected = mac(signingInput);
    if (sodium_memcmp(expected.data(), signature->data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const auto header = decodeObject(token.substr(0, firstDot));
    const auto payload = decodeObject(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!header || !payload) {
        return std::nullopt;
    }
    const auto* alg = header->if_contains("alg");
    if (!alg || !alg->is_string() || alg->get_string() != "HS256") {
        return std::nullopt;
    }
    const auto* sub = payload->if_contains("sub");
    const auto* exp = payload->if_contains("exp");
    const auto subject = sub ? jsonInteger(*sub) : std::nullopt;
    const auto expiry = exp ? jsonInteger(*exp) : std::nullopt;
    const auto role = textClaim(*payload, "role");
    if (!subject || !expiry || !role || *expiry <= now) {
        return std::nullopt;
    }
    TokenClaims claims;
    claims.sub = *subject;
    claims.exp = *expiry;
    claims.role = *role;
    claims.email = textClaim(*payload, "email").value_or("");
    claims.prenom = textClaim(*payload, "prenom").value_or("");
    claims.nom = textClaim(*payload, "nom").value_or("");
    if (const auto* iat = payload->if_contains("iat")) {
        claims.iat = jsonInteger(*iat).value_or(0);
    }
    return claims;
}

} // namespace velorine::server
