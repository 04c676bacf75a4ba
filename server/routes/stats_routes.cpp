// Directory counts for the dashboard.
#include "core/router.h"

namespace velorine::server {

namespace {

using boost::json::array;
using boost::json::object;

// Counts every row of the table, filtered by the optional WHERE suffix, and the rows whose status
// column is true. With 10 centres of which 7 are active, the answer is
// {"total":10,"actifs":7,"inactifs":3}.
Response statusCounts(RequestContext& ctx, const QString& table, const QString& statusColumn,
                      const QString& where)
{
    // Table, column and suffix are spliced into the SQL text rather than bound, so callers pass
    // only fixed strings. COALESCE turns the NULL sum of an empty set into 0, which makes all
    // three counts 0.
    Query q(ctx.db(),
            QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0) FROM %2%3")
                .arg(statusColumn, table, where));
    q.exec();
    q.next();
    const qint64 total = q.integer(0);
    const qint64 active = q.integer(1);
    return Response::json(object{{"total", total}, {"actifs", active}, {"inactifs", total - active}});
}

// Lists each centre in identifier order with the number of link rows pointing at it. Centres
// without links get 0 from the correlated subquery. linkFilter must begin with " AND" because it
// extends that subquery's WHERE.
Response perCentre(RequestContext& ctx, const QString& linkTable, const QString& linkFilter,
                   const char* countKey)
{
    Query q(ctx.db(),
            QStringLiteral("SELECT c.id_centre, c.nom, (SELECT COUNT(*) FROM %1 l WHERE l.centre_id = "
                           "c.id_centre%2) FROM centres c ORDER BY c.id_centre")
                .arg(linkTable, linkFilter));
    q.exec();
    array list;
    while (q.next()) {
        list.push_back(
            object{{"id_centre", q.integer(0)}, {"nom_centre", q.text(1)}, {countKey, q.integer(2)}});
    }
    return Response::json(list);
}

void registerStatsRoutes(Router& router)
{
    router.get("/centre/stats", Access::Admin, [](RequestContext& ctx) {
        return statusCounts(ctx, QStringLiteral("centres"), QStringLiteral("statut_centre"), {});
    });
    router.get("/praticien/stats", Access::Admin, [](RequestContext& ctx) {
        return statusCounts(ctx, QStringLiteral("praticiens"), QStringLiteral("statut_praticien"), {});
    });
    router.get("/users/stats", Access::Admin, [](RequestContext& ctx) {
        return statusCounts(ctx, QStringLiteral("users"), QStringLiteral("statut"),
                            QStringLiteral(" WHERE role = 'OPERATRICE'"));
    });
    router.get("/centre/praticiens-per-centre", Access::Admin, [](RequestContext& ctx) {
        return perCentre(ctx, QStringLiteral("praticien_centres"), {}, "nbPraticiens");
    });
    // Only links whose account has the OPERATRICE role are counted, so administrators assigned to
    // a centre are left out.
    router.get("/centre/operatrices-per-centre", Access::Admin, [](RequestContext& ctx) {
        return perCentre(
            ctx, QStringLiteral("user_centres"),
            QStringLiteral(" AND l.user_id IN (SELECT id_user FROM users WHERE role = 'OPERATRICE')"),
            "nbOperatrices");
    });
}

} // namespace

VELORINE_ROUTE_MODULE(registerStatsRoutes)

} // namespace velorine::server
