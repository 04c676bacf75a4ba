/*
 * Matches requests to registered handlers, authenticates the caller and turns every thrown error
 * into a JSON response. dispatch splits the path, picks the route for the method with the most
 * literal pieces, and extracts the {name} parameters. run authenticates non-public routes and
 * builds a RequestContext, which handlers use to read path ids, query values, the lazily parsed
 * body and the principal. authenticate verifies a bearer token and reloads the account and its
 * centres from the database on each call. Route modules register in a static list that Server
 * applies to its router.
 */
#include "core/router.h"

#include "core/errors.h"

#include <QLoggingCategory>
#include <algorithm>
#include <boost/json/parse.hpp>
#include <charconv>

Q_LOGGING_CATEGORY(lcRouter, "velorine.server")

namespace velorine::server {

namespace {

std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Using <= lets the piece after the last slash be read; empty pieces from leading, trailing or
    // doubled slashes are skipped, so "/a//b/" gives [a, b].
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) {
            pieces.emplace_back(path.substr(start, end - start));
        }
        // When no slash remains, end is size() and start becomes size()+1, which ends the loop.
        start = end + 1;
    }
    return pieces;
}

bool isParameter(const std::string& piece)
{
    // Requiring more than two characters means "{}" is not a parameter and is matched as a
    // literal.
    return piece.size() > 2 && piece.front() == '{' && piece.back() == '}';
}

} // namespace

bool Principal::hasCentre(qint64 centreId) const
{
    // binary_search needs centres in ascending order, which authenticate guarantees with ORDER BY.
    return std::binary_search(centres.begin(), centres.end(), centreId);
}

RequestContext::RequestContext(const Request& request, Services& services,
                               std::vector<std::pair<std::string, std::string>> params,
                               std::optional<Principal> principal)
    : m_request(request)
    , m_services(services)
    , m_params(std::move(params))
    , m_principal(std::move(principal))
{}

namespace {

std::optional<qint64> parseId(std::string_view text)
{
    qint64 value = 0;
    // Signs are refused up front, so "-5" and "+5" give nothing and an id is a plain run of
    // digits.
    if (text.empty() || text.front() == '-' || text.front() == '+') {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as "12abc", or a value too large for qint64, gives nothing.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

qint64 RequestContext::pathId(std::string_view name) const
{
    for (const auto& [key, value] : m_params) {
        if (key == name) {
            if (auto id = parseId(value)) {
                return *id;
            }
            // A non-numeric id is reported as a missing resource rather than a bad request.
            notFound("Ressource introuvable");
        }
    }
    // This is reached only when a handler asks for a name its route pattern does not declare; run
    // turns it into a 500.
    throw std::logic_error("unknown path parameter");
}

std::optional<qint64> RequestContext::queryId(std::string_view name) const
{
    auto text = query(name);
    // An empty value, as in "?centre=", counts as absent rather than invalid.
    if (!text || text->empty()) {
        return std::nullopt;
    }
    auto id = parseId(*text);
    if (!id) {
        badRequest("Le paramètre « " + std::string(name) + " » est invalide");
    }
    return id;
}

namespace {

// PostgreSQL cannot store U+0000 in a text: refuse it up front, the same on every database.
bool containsNul(const boost::json::value& value)
{
    const auto hasNul = [](std::string_view text) { return text.find('\0') != std::string_view::npos; };
    switch (value.kind()) {
    case boost::json::kind::string:
        return hasNul(value.get_string());
    case boost::json::kind::array:
        return std::ranges::any_of(value.get_array(), containsNul);
    case boost::json::kind::object:
        // Keys are checked as well as values, at any nesting depth.
        return std::ranges::any_of(value.get_object(), [&](const boost::json::key_value_pair& member) {
            return hasNul(member.key()) || containsNul(member.value());
        });
    default:
        return false;
    }
}

} // namespace

const boost::json::object& RequestContext::body()
{
    // The body is parsed once and cached, so later calls to body() or fields() reuse the same
    // object.
    if (!m_body) {
        if (m_request.body.empty()) {
            badRequest("Le corps de la requête est vide");
        }
        boost::json::error_code error;
        auto value = boost::json::parse(m_request.body, error);
        if (error) {
            badRequest("Le corps de la requête n’est pas un JSON valide");
        }
        if (!value.is_object()) {
            badRequest("Le corps de la requête doit être un objet JSON");
        }
        if (containsNul(value)) {
            badRequest("Le corps de la requête contient un caractère nul");
        }
        m_body = std::move(value.get_object());
    }
    return *m_body;
}

const Principal& RequestContext::principal() const
{
    if (!m_principal) {
        unauthorized();
    }
    return *m_principal;
}

void RequestContext::requireCentre(qint64 centreId) const
{
    const auto& who = principal();
    // Administrators skip the centre check entirely; everyone else needs the centre in their
    // assigned list.
    if (!who.isAdmin() && !who.hasCentre(centreId)) {
        forbidden();
    }
}

void RequestContext::requireAdmin() const
{
    if (!principal().isAdmin()) {
        forbidden();
    }
}

void Router::add(std::string method, std::string pattern, Access access, Handler handler)
{
    m_routes.push_back(Route{std::move(method), splitPath(pattern), access, std::move(handler)});
}

Response Router::dispatch(const Request& request, Services& services) const
{
    // With routes "/centre/{id}" (one literal) and "/centre/stats" (two literals), GET
    // /centre/stats picks the second. A path matched only by routes of other methods gives 405
    // rather than 404.
    const auto pieces = splitPath(request.path);
    const Route* best = nullptr;
    int bestLiterals = -1;
    bool pathKnown = false;
    for (const auto& route : m_routes) {
        if (route.pieces.size() != pieces.size()) {
            continue;
        }
        int literals = 0;
        bool matches = true;
        for (std::size_t i = 0; i < pieces.size() && matches; ++i) {
            if (isParameter(route.pieces[i])) {
                continue;
            }
            matches = route.pieces[i] == pieces[i];
            // The count also includes the literal that failed to match, but a mismatch discards
            // the route, so that count is never used.
            ++literals;
        }
        if (!matches) {
            continue;
        }
        pathKnown = true;
        // Strict > keeps the earliest registered route when two routes tie on literals.
        if (route.method == request.method && literals > bestLiterals) {
            best = &route;
            bestLiterals = literals;
        }
    }
    if (!best) {
        return pathKnown ? Response::error(405, "Méthode non autorisée")
                         : Response::error(404, "Ressource introuvable");
    }
    std::vector<std::pair<std::string, std::string>> params;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (isParameter(best->pieces[i])) {
            // The braces are stripped, so the piece "{id}" yields the name "id", paired with the
            // request's piece at the same position.
            params.emplace_back(best->pieces[i].substr(1, best->pieces[i].size() - 2), pieces[i]);
        }
    }
    return run(*best, request, services, std::move(params));
}

Response Router::run(const Route& route, const Request& request, Services& services,
                     std::vector<std::pair<std::string, std::string>> params) const
{
    try {
        std::optional<Principal> principal;
        // Public routes never authenticate, so their handlers get no principal, and principal()
        // throws 401 there.
        if (route.access != Access::Public) {
            principal = authenticate(request.authorization, services);
            if (!principal) {
                unauthorized("Session invalide ou expirée");
            }
            if (route.access == Access::Admin && !principal->isAdmin()) {
                forbidden();
            }
        }
        RequestContext context(request, services, std::move(params), std::move(principal));
        return route.handler(context);
    } catch (const HttpError& error) {
        // HttpError messages are written for the client and are sent back unchanged with their
        // status.
        return Response::error(error.status(), error.what());
    } catch (const std::exception& error) {
        // Any other exception is logged with method and path only, and the client gets the generic
        // 500 below.
        qCWarning(lcRouter).noquote()
            << request.method.c_str() << request.path.c_str() << "failed:" << error.what();
    } catch (...) {
        qCWarning(lcRouter).noquote() << request.method.c_str() << request.path.c_str() << "failed";
    }
    return Response::error(500, "Erreur interne du serveur");
}

std::optional<Principal> authenticate(std::string_view authorization, Services& services)
{
    constexpr std::string_view scheme = "bearer ";
    // The scheme is compared case-insensitively against the header, so "Bearer " and "BEARER "
    // both pass; a header that is exactly the scheme with no token is refused.
    if (authorization.size() <= scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), authorization.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        return std::nullopt;
    }
    auto token = authorization.substr(scheme.size());
    // Extra spaces between the scheme and the token are tolerated.
    while (!token.empty() && token.front() == ' ') {
        token.remove_prefix(1);
    }
    const auto claims = services.tokens().verify(token, services.clock().nowSeconds());
    if (!claims) {
        return std::nullopt;
    }
    auto db = services.database().connection();
    Query user(db, QStringLiteral("SELECT email, prenom, nom, role, statut FROM users WHERE id_user = ?"));
    user.bind(claims->sub).exec();
    // The fifth column, statut, must be true: an unknown or disabled account rejects the token
    // even when its signature and expiry are valid.
    if (!user.next() || !user.flag(4)) {
        return std::nullopt;
    }
    Principal principal;
    principal.id = claims->sub;
    principal.email = user.text(0);
    principal.prenom = user.text(1);
    principal.nom = user.text(2);
    principal.role = user.text(3);
    // Centres are fetched in ascending order so that hasCentre can binary-search them.
    Query centres(db,
                  QStringLiteral("SELECT centre_id FROM user_centres WHERE user_id = ? ORDER BY centre_id"));
    centres.bind(claims->sub).exec();
    while (centres.next()) {
        principal.centres.push_back(centres.integer(0));
    }
    return principal;
}

bool addRouteModule(RouteModule module)
{
    // Modules register from namespace-scope initializers before main runs. The function-local
    // static is constructed on first use, so it exists no matter which translation unit
    // initializes first.
    const_cast<std::vector<RouteModule>&>(routeModules()).push_back(module);
    return true;
}

const std::vector<RouteModule>& routeModules()
{
    static std::vector<RouteModule> modules;
    return modules;
}

} // namespace velorine::server
