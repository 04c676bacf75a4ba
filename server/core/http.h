#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velorine::server {

// One request as the router sees it, independent of the socket layer (tests and the fuzzer build these
// directly).
struct Request
{
    std::string method;
    std::string path; // without the query
    std::vector<std::pair<std::string, std::string>> query;
    std::string body;
    std::string contentType;
    std::string authorization;
    std::string clientAddress;

    std::optional<std::string> queryValue(std::string_view name) const;
};

struct Response
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";

    static Response json(const boost::json::value& value, int status = 200);
    static Response noContent();
    static Response html(std::string page, int status = 200);
    static Response error(int status, std::string_view message);
};

} // namespace velorine::server
