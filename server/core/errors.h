#pragma once

#include <stdexcept>
#include <string>

namespace velorine::server {

// A request that cannot be answered with success. what() is the French message sent to the client as
// {"message": …}; status() is the HTTP status.
class HttpError : public std::runtime_error
{
public:
    HttpError(int status, const std::string& message)
        : std::runtime_error(message)
        , m_status(status)
    {}

    int status() const { return m_status; }

private:
    int m_status;
};

[[noreturn]] void badRequest(const std::string& message);
// 400 naming a body field that is missing or has the wrong type.
[[noreturn]] void invalidField(std::string_view field);
[[noreturn]] void missingField(std::string_view field);
[[noreturn]] void unauthorized(const std::string& message = "Authentification requise");
[[noreturn]] void forbidden();
[[noreturn]] void notFound(const std::string& message);
[[noreturn]] void conflict(const std::string& message);

} // namespace velorine::server
