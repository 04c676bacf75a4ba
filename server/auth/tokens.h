#pragma once

#include <QtGlobal>
#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velorine::server {

struct TokenClaims
{
    qint64 sub = 0;
    std::string role;
    std::string email;
    std::string prenom;
    std::string nom;
    qint64 iat = 0;
    qint64 exp = 0;
};

// HS256 JSON Web Tokens. Only HS256 is accepted, whatever the header asks for.
class TokenSigner
{
public:
    // The key must hold at least 32 bytes.
    explicit TokenSigner(std::vector<unsigned char> key);

    std::string sign(const TokenClaims& claims) const;
    // Signs any header and payload as given (tests forge tokens with it).
    std::string signRaw(const boost::json::object& header, const boost::json::object& payload) const;

    // The claims of a well-formed token with a valid signature whose "exp" is after now (seconds since
    // 1970 UTC); nothing otherwise.
    std::optional<TokenClaims> verify(std::string_view token, qint64 now) const;

private:
    std::string mac(std::string_view signingInput) const;

    std::vector<unsigned char> m_key;
};

std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

} // namespace velorine::server
