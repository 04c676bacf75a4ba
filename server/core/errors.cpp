/*
 * Each helper throws an HttpError with a fixed status and a French message for the client; the
 * field helpers quote the field name, and forbidden always sends the same text.
 */
#include "core/errors.h"

namespace velorine::server {

void badRequest(const std::string& message)
{
    throw HttpError(400, message);
}

void invalidField(std::string_view field)
{
    throw HttpError(400, "Le champ « " + std::string(field) + " » est invalide");
}

void missingField(std::string_view field)
{
    throw HttpError(400, "Le champ « " + std::string(field) + " » est obligatoire");
}

void unauthorized(const std::string& message)
{
    throw HttpError(401, message);
}

void forbidden()
{
    throw HttpError(403, "Accès refusé");
}

void notFound(const std::string& message)
{
    throw HttpError(404, message);
}

void conflict(const std::string& message)
{
    throw HttpError(409, message);
}

} // namespace velorine::server
