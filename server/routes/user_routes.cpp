// Accounts of administrators and operators.
#include "auth/passwords.h"
#include "core/errors.h"
#include "core/router.h"
#include "routes/records.h"
#include "routes/validation.h"

namespace velorine::server {

namespace {

// Takes the body's role, or fallback when it is absent, and rejects anything other than ADMIN or
// OPERATRICE through invalidField.
std::string checkedRole(const Fields& fields, const std::string& fallback)
{
    const auto role = fields.optionalText("role").value_or(fallback);
    if (role != "ADMIN" && role != "OPERATRICE") {
        invalidField("role");
    }
    return role;
}

// Uniqueness key for addresses: trimmed and lower-cased, so addresses that differ only in case or
// surrounding spaces collide.
std::string emailKey(const std::string& email)
{
    return QString::fromStdString(email).trimmed().toLower().toStdString();
}

// Throws a conflict when another account already has the same key. exceptUserId lets an update
// keep its own address; creation passes 0.
void requireFreeEmail(RequestContext& ctx, const std::string& email, qint64 exceptUserId)
{
    Query q(ctx.db(), QStringLiteral("SELECT COUNT(*) FROM users WHERE email_key = ? AND id_user <> ?"));
    if (q.bind(emailKey(email)).bind(exceptUserId).scalar() > 0) {
        conflict("Un compte utilise déjà cette adresse e-mail");
    }
}

// Refuses a change that would leave no active administrator to manage the service.
void keepOneAdministrator(RequestContext& ctx, qint64 userId, const std::string& newRole, bool newStatus)
{
    // A change that leaves the account an active administrator can never lower their number.
    if (newRole == "ADMIN" && newStatus) {
        return;
    }
    Query q(ctx.db(),
            QStringLiteral("SELECT COUNT(*) FROM users WHERE role = 'ADMIN' AND statut AND id_user <> ?"));
    // The change is refused only when no other active administrator exists and this account is one
    // now. With active admins A and B, deactivating A passes; with A alone, it fails. With no
    // active administrator at all, changes to other accounts still pass.
    if (q.bind(userId).scalar() == 0) {
        Query self(
            ctx.db(),
            QStringLiteral("SELECT COUNT(*) FROM users WHERE id_user = ? AND role = 'ADMIN' AND statut"));
        if (self.bind(userId).scalar() > 0) {
            conflict("Impossible de retirer le dernier administrateur actif");
        }
    }
}

boost::json::object existingAccount(RequestContext& ctx, qint64 id)
{
    auto account = records::account(ctx.db(), id);
    if (!account) {
        notFound("Compte introuvable");
    }
    return std::move(*account);
}

Response listAccounts(RequestContext& ctx)
{
    return Response::json(records::accounts(ctx.db()));
}

Response createAccount(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    const auto email = validation::email(fields, "email");
    const auto password = fields.requiredText("password");
    checkNewPassword(password);
    const auto role = checkedRole(fields, "OPERATRICE");
    const auto nom = fields.textOr("nom", "");
    const auto prenom = fields.textOr("prenom", "");
    // Hashing happens before the transaction begins, so the table lock is not held while it runs.
    const auto hash = hashPassword(password);
    auto transaction = ctx.transaction();
    // Locking before the e-mail check keeps the check and the insert together against concurrent
    // writers to users.
    ctx.lockTable("users");
    requireFreeEmail(ctx, email, 0);
    const qint64 id =
        Query(ctx.db(), QStringLiteral("INSERT INTO users (email, email_key, password_hash, nom, prenom, "
                                       "role, statut) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id_user"))
            .bind(email)
            .bind(emailKey(email))
            .bind(hash)
            .bind(nom)
            .bind(prenom)
            .bind(role)
            .bind(fields.boolOr("statut", true))
            .scalar();
    transaction.commit();
    // The account is read back after commit, so the reply has the stored form, without the hash,
    // with status 201.
    return Response::json(existingAccount(ctx, id), 201);
}

Response updateAccount(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    const auto fields = ctx.fields();
    // Members absent from the body keep their stored values. An unknown id stops here with
    // notFound, before any hashing or locking.
    auto current = existingAccount(ctx, id);
    const auto email = fields.has("email") ? validation::email(fields, "email")
                                           : std::string(current.at("email").as_string());
    const auto role = checkedRole(fields, std::string(current.at("role").as_string()));
    const bool status = fields.boolOr("statut", current.at("statut").as_bool());
    std::optional<std::string> hash;
    // An absent or empty password leaves the stored hash untouched.
    if (const auto password = fields.optionalText("password"); password && !password->empty()) {
        checkNewPassword(*password);
        hash = hashPassword(*password);
    }
    auto transaction = ctx.transaction();
    ctx.lockTable("users");
    requireFreeEmail(ctx, email, id);
    keepOneAdministrator(ctx, id, role, status);
    Query(
        ctx.db(),
        QStringLiteral("UPDATE users SET email = ?, email_key = ?, nom = ?, prenom = ?, role = ?, statut = ? "
                       "WHERE id_user = ?"))
        .bind(email)
        .bind(emailKey(email))
        .bind(fields.textOr("nom", std::string(current.at("nom").as_string())))
        .bind(fields.textOr("prenom", std::string(current.at("prenom").as_string())))
        .bind(role)
        .bind(status)
        .bind(id)
        .exec();
    if (hash) {
        Query(ctx.db(), QStringLiteral("UPDATE users SET password_hash = ? WHERE id_user = ?"))
            .bind(*hash)
            .bind(id)
            .exec();
    }
    transaction.commit();
    return Response::json(existingAccount(ctx, id));
}

Response setAccountStatus(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    // The account is read inside the transaction, after the lock, so the administrator check sees
    // its current role.
    const bool active = ctx.fields().requiredBool("actif");
    auto transaction = ctx.transaction();
    ctx.lockTable("users");
    const auto current = existingAccount(ctx, id);
    keepOneAdministrator(ctx, id, std::string(current.at("role").as_string()), active);
    Query(ctx.db(), QStringLiteral("UPDATE users SET statut = ? WHERE id_user = ?"))
        .bind(active)
        .bind(id)
        .exec();
    transaction.commit();
    return Response::json(existingAccount(ctx, id));
}

void registerUserRoutes(Router& router)
{
    router.get("/users/operatrices", Access::Admin, listAccounts);
    router.post("/users", Access::Admin, createAccount);
    router.put("/users/{id}", Access::Admin, updateAccount);
    router.put("/users/{id}/status", Access::Admin, setAccountStatus);
}

} // namespace

VELORINE_ROUTE_MODULE(registerUserRoutes)

} // namespace velorine::server
