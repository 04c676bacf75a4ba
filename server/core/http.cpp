/*
 * Builds Response values for the router. JSON bodies are serialized and keep the default content
 * type, HTML pages carry their own type, 204 has an empty body, and errors are wrapped as
 * {"message": …}. Query lookup returns the first parameter with the given name.
 */
#include "core/http.h"

#include <boost/json/serialize.hpp>

namespace velorine::server {

std::optional<std::string> Request::queryValue(std::string_view name) const
{
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

Response Response::json(const boost::json::value& value, int status)
{
    return Response{status, boost::json::serialize(value)};
}

Response Response::noContent()
{
    return Response{204, {}, {}};
}

Response Response::html(std::string page, int status)
{
    return Response{status, std::move(page), "text/html; charset=utf-8"};
}

Response Response::error(int status, std::string_view message)
{
    boost::json::object body;
    body["message"] = message;
    return json(body, status);
}

} // namespace velorine::server
