#pragma once

#include "core/fields.h"
#include "core/http.h"
#include "core/services.h"
#include "storage/database.h"

#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velorine::server {

// Who may call a route. SignedIn routes that touch a centre's data call RequestContext::requireCentre.
enum class Access
{
    Public,   // no token needed
    SignedIn, // any valid token of an active account
    Admin,    // administrators only; others get 403
};

// The account behind a valid token, as stored now (a role or status changed since the token was issued
// counts at once).
struct Principal
{
    qint64 id = 0;
    std::string role;
    std::string email;
    std::string prenom;
    std::string nom;
    std::vector<qint64> centres; // assigned centres, ascending

    bool isAdmin() const { return role == "ADMIN"; }
    bool hasCentre(qint64 centreId) const;
};

// Everything a handler sees of one request.
class RequestContext
{
public:
    RequestContext(const Request& request, Services& services,
                   std::vector<std::pair<std::string, std::string>> params,
                   std::optional<Principal> principal);

    const Request& request() const { return m_request; }
    Services& services() { return m_services; }

    // A "{name}" piece of the path as an identifier; 404 when it is not a decimal integer.
    qint64 pathId(std::string_view name) const;
    std::optional<std::string> query(std::string_view name) const { return m_request.queryValue(name); }
    // An integer query parameter; 400 naming it when present but not an integer.
    std::optional<qint64> queryId(std::string_view name) const;

    // The body as a JSON object; 400 when it is missing, malformed or not an object.
    const boost::json::object& body();
    Fields fields() { return Fields(body()); }

    // The signed-in account; only for SignedIn and Admin routes.
    const Principal& principal() const;
    bool isAdmin() const { return m_principal && m_principal->isAdmin(); }
    // Administrators pass; an operator passes for an assigned centre; anyone else gets 403.
    void requireCentre(qint64 centreId) const;
    void requireAdmin() const;

    QSqlDatabase db() { return m_services.database().connection(); }
    Dialect dialect() const { return m_services.database().dialect(); }
    Transaction transaction() { return Transaction(db(), dialect()); }
    // See lockRow and lockTable (storage/database.h); call right after transaction().
    void lockRow(const char* table, const char* idColumn, qint64 id)
    {
        server::lockRow(db(), dialect(), table, idColumn, id);
    }
    void lockTable(const char* table) { server::lockTable(db(), dialect(), table); }
    qint64 nowMs() const { return m_services.clock().nowMs(); }

private:
    const Request& m_request;
    Services& m_services;
    std::vector<std::pair<std::string, std::string>> m_params;
    std::optional<Principal> m_principal;
    std::optional<boost::json::object> m_body;
};

using Handler = std::function<Response(RequestContext&)>;

// Method + path pattern ("/centre/{id}/praticiens") → handler. A literal piece wins over a "{name}" piece,
// so "/centre/stats" and "/centre/{id}" can live side by side.
class Router
{
public:
    void add(std::string method, std::string pattern, Access access, Handler handler);
    void get(std::string pattern, Access access, Handler handler)
    {
        add("GET", std::move(pattern), access, std::move(handler));
    }
    void post(std::string pattern, Access access, Handler handler)
    {
        add("POST", std::move(pattern), access, std::move(handler));
    }
    void put(std::string pattern, Access access, Handler handler)
    {
        add("PUT", std::move(pattern), access, std::move(handler));
    }
    void patch(std::string pattern, Access access, Handler handler)
    {
        add("PATCH", std::move(pattern), access, std::move(handler));
    }
    void del(std::string pattern, Access access, Handler handler)
    {
        add("DELETE", std::move(pattern), access, std::move(handler));
    }

    // Never throws: every failure becomes {"message": …} with its status.
    Response dispatch(const Request& request, Services& services) const;

private:
    struct Route
    {
        std::string method;
        std::vector<std::string> pieces;
        Access access;
        Handler handler;
    };

    Response run(const Route& route, const Request& request, Services& services,
                 std::vector<std::pair<std::string, std::string>> params) const;

    std::vector<Route> m_routes;
};

// Route modules add their routes to the router of every new service. A module declares itself once, at
// namespace scope of its .cpp:  VELORINE_ROUTE_MODULE(registerCentreRoutes)
using RouteModule = void (*)(Router&);
bool addRouteModule(RouteModule module);
const std::vector<RouteModule>& routeModules();

#define VELORINE_ROUTE_MODULE(function)                                                                      \
    namespace {                                                                                              \
    [[maybe_unused]] const bool routeModule_##function = ::velorine::server::addRouteModule(&function);      \
    }

// The signed-in account for an "Authorization: Bearer …" header, or nothing for a missing, malformed,
// forged or expired token, or an unknown or disabled account.
std::optional<Principal> authenticate(std::string_view authorization, Services& services);

} // namespace velorine::server
