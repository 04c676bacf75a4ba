#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <stdexcept>
#include <variant>

namespace velorine {

// The service answered with a status outside 200 to 299. `message` is the service's "message" member
// (a text, or a list of texts when the service reports several problems at once), or "Erreur serveur".
// `status` lets a caller tell a refusal that will not change (most 4xx) from one worth retrying.
class ServiceError : public std::runtime_error
{
public:
    using Message = std::variant<QString, QStringList>;

    ServiceError(Message message, int status);

    // The message as shown to the user: a text unchanged, a list as "[a, b]".
    QString messageText() const;

    Message message;
    int status;
};

// The HTTP client could not complete the exchange (no connection, TLS refused, connection cut...).
// The text is Qt's own description of the failure.
class NetworkError : public std::runtime_error
{
public:
    explicit NetworkError(const QString& text);
};

// The answer's bytes are not valid in the character set its Content-Type names.
class ResponseEncodingError : public std::runtime_error
{
public:
    explicit ResponseEncodingError(const QString& charsetName);
};

// The service address is missing or refused; nothing is sent while it is so.
class ApiUrlError : public std::runtime_error
{
public:
    explicit ApiUrlError(const QString& text);
};

// The French text of any failure, for the controllers' catch-all clauses: every failure type of the project
// carries it in what().
QString failureText(std::exception_ptr failure);

} // namespace velorine
