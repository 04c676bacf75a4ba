// Emergency types and protocols. Operators read the types and the protocols of their own centres; only
// administrators change them.
#include "core/errors.h"
#include "core/router.h"
#include "decisions/protocols.h"
#include "routes/records.h"

#include <boost/json.hpp>

namespace velorine::server {
namespace {

namespace json = boost::json;

// Reads the name at nomColumn and the optional description right after it. listTypes passes 1
// because its id sits in column 0, while typeAnswer passes 0 and supplies the id itself.
json::object typeJson(qint64 id, const Query& row, int nomColumn)
{
    return json::object{
        {"id_type", id}, {"nom", row.text(nomColumn)}, {"description", row.optionalText(nomColumn + 1)}};
}

Response listTypes(RequestContext& ctx)
{
    Query query(ctx.db(),
                QStringLiteral("SELECT id_type, nom, description FROM type_urgences ORDER BY id_type"));
    query.exec();
    json::array types;
    while (query.next())
        types.push_back(typeJson(query.integer(0), query, 1));
    return Response::json(types);
}

struct TypeBody
{
    std::string nom;
    std::optional<std::string> description;
};

TypeBody readType(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    // The name must be present and non-blank; the description may be absent and is then stored as
    // NULL.
    return {fields.requiredNonBlank("nom"), fields.optionalText("description")};
}

Response typeAnswer(RequestContext& ctx, qint64 id, int status)
{
    Query query(ctx.db(), QStringLiteral("SELECT nom, description FROM type_urgences WHERE id_type = ?"));
    query.bind(id).exec();
    if (!query.next())
        notFound("Type d’urgence introuvable");
    return Response::json(typeJson(id, query, 0), status);
}

Response createType(RequestContext& ctx)
{
    const TypeBody type = readType(ctx);
    // RETURNING gives the new id in the same statement, and the row is then read back so the 201
    // answer has the stored form.
    const qint64 id =
        Query(ctx.db(),
              QStringLiteral("INSERT INTO type_urgences (nom, description) VALUES (?, ?) RETURNING id_type"))
            .bind(type.nom)
            .bind(type.description)
            .scalar();
    return typeAnswer(ctx, id, 201);
}

Response updateType(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    const TypeBody type = readType(ctx);
    Query update(ctx.db(),
                 QStringLiteral("UPDATE type_urgences SET nom = ?, description = ? WHERE id_type = ?"));
    update.bind(type.nom).bind(type.description).bind(id).exec();
    // Zero affected rows means no type with this id.
    if (update.rowsAffected() == 0)
        notFound("Type d’urgence introuvable");
    return typeAnswer(ctx, id, 200);
}

Response deleteType(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    // The protocol count and the delete run in one transaction, so a protocol added between them
    // cannot be left pointing at a removed type.
    auto transaction = ctx.transaction();
    if (Query(ctx.db(), QStringLiteral("SELECT COUNT(*) FROM urgences WHERE type_id = ?")).bind(id).scalar() >
        0)
        conflict("Ce type d’urgence a des protocoles : supprimez-les d’abord");
    Query remove(ctx.db(), QStringLiteral("DELETE FROM type_urgences WHERE id_type = ?"));
    remove.bind(id).exec();
    if (remove.rowsAffected() == 0)
        notFound("Type d’urgence introuvable");
    transaction.commit();
    return Response::noContent();
}

Response centresAcceptingEmergencies(RequestContext& ctx)
{
    // Lists only the centres that records::centres selects as accepting emergencies, with no extra
    // filter.
    return Response::json(records::centres(ctx.db(), records::CentreSet::AcceptingEmergencies, {}));
}

Response protocolsOfCentreAndType(RequestContext& ctx)
{
    const qint64 centreId = ctx.pathId("centre");
    const qint64 typeId = ctx.pathId("type");
    // Operators are limited to their own centres here, even though the route only requires
    // sign-in.
    ctx.requireCentre(centreId);
    json::array protocols;
    for (json::object& protocol : loadProtocols(ctx.db(), centreId, typeId))
        protocols.push_back(std::move(protocol));
    return Response::json(protocols);
}

Response getProtocol(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    // Looks up only the owning centre so access is refused before the full protocol is read; an
    // unknown id answers not found first.
    const auto centre = protocolCentre(ctx.db(), id);
    if (!centre)
        notFound("Protocole d’urgence introuvable");
    ctx.requireCentre(*centre);
    auto protocol = loadProtocol(ctx.db(), id);
    if (!protocol)
        notFound("Protocole d’urgence introuvable");
    return Response::json(*protocol);
}

// Reads the protocol back after the write so the answer shows what was stored, with the given
// status.
Response storedProtocol(RequestContext& ctx, qint64 id, int status)
{
    auto protocol = loadProtocol(ctx.db(), id);
    if (!protocol)
        notFound("Protocole d’urgence introuvable");
    return Response::json(*protocol, status);
}

Response createProtocol(RequestContext& ctx)
{
    // The body is parsed and validated before the transaction opens, so a malformed request writes
    // nothing.
    const ProtocolBody body = readProtocolBody(ctx.body());
    auto transaction = ctx.transaction();
    // The insert and its nested rows share one transaction, so a failure partway commits none of
    // them.
    const qint64 id = insertProtocol(ctx.db(), body);
    transaction.commit();
    return storedProtocol(ctx, id, 201);
}

Response updateProtocol(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    const ProtocolBody body = readProtocolBody(ctx.body());
    auto transaction = ctx.transaction();
    // A false result means no protocol with this id, and the transaction is not committed.
    if (!replaceProtocol(ctx.db(), id, body))
        notFound("Protocole d’urgence introuvable");
    transaction.commit();
    return storedProtocol(ctx, id, 200);
}

Response deleteProtocol(RequestContext& ctx)
{
    // A single DELETE needs no explicit transaction, because the cascading keys remove the
    // dependent rows within the same statement.
    const qint64 id = ctx.pathId("id");
    // Questions, options, rules, conditions and actions go with it (cascading keys).
    Query remove(ctx.db(), QStringLiteral("DELETE FROM urgences WHERE id_urg = ?"));
    remove.bind(id).exec();
    if (remove.rowsAffected() == 0)
        notFound("Protocole d’urgence introuvable");
    return Response::noContent();
}

void registerEmergencyRoutes(Router& router)
{
    // Types and protocol reads are open to any signed-in user; centre limits are applied inside
    // the protocol handlers, and every change requires an administrator.
    router.get("/admin/type-urg", Access::SignedIn, listTypes);
    router.post("/admin/type-urg", Access::Admin, createType);
    router.put("/admin/type-urg/{id}", Access::Admin, updateType);
    router.del("/admin/type-urg/{id}", Access::Admin, deleteType);
    router.get("/admin/centres-urgences", Access::Admin, centresAcceptingEmergencies);
    router.get("/admin/centres-urgences/{centre}/type/{type}", Access::SignedIn, protocolsOfCentreAndType);
    router.get("/admin/urgences/{id}", Access::SignedIn, getProtocol);
    router.post("/admin/urgences", Access::Admin, createProtocol);
    router.put("/admin/urgences/{id}", Access::Admin, updateProtocol);
    router.del("/admin/urgences/{id}", Access::Admin, deleteProtocol);
}

} // namespace

VELORINE_ROUTE_MODULE(registerEmergencyRoutes)

} // namespace velorine::server
