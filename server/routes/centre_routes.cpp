// Centres: directory, status, assignments of practitioners and accounts, practitioner hours, the operator's
// own centres, the specialties a centre offers, and the centre counts.
#include "core/errors.h"
#include "core/router.h"
#include "routes/columns.h"
#include "routes/records.h"
#include "routes/validation.h"

#include <boost/json/serialize.hpp>
#include <map>

namespace velorine::server {

namespace {

using boost::json::array;
using boost::json::object;
using columns::Kind;

// Maps each body key to its column and kind; createCentre and updateCentre both read the body
// through this one list.
const std::vector<columns::Column> centreColumns = {
    {"nom", "nom", Kind::Text},
    {"tel", "tel", Kind::Text},
    {"email", "email", Kind::Text},
    {"responsable", "responsable", Kind::NullableText},
    {"numsiret", "numsiret", Kind::NullableText},
    {"horaire", "horaire", Kind::Schedule},
    {"nv_pt", "nv_pt", Kind::NullableBool},
    {"accepte_urgences", "accepte_urgences", Kind::NullableBool},
    {"age_min_centre", "age_min_centre", Kind::NullableInt},
    {"age_max_centre", "age_max_centre", Kind::NullableInt},
    {"no_show", "no_show", Kind::NullableText},
    {"annulation", "annulation", Kind::NullableText},
    {"informations", "informations", Kind::Object},
    {"statut_centre", "statut_centre", Kind::Bool},
};

// The age limits a centre would have after applying the body.
void checkAges(RequestContext& ctx, std::optional<qint64> centreId)
{
    // Values come from the body first; a key that is present in the body is never replaced by the
    // stored value.
    const Fields fields(ctx.body());
    std::optional<qint64> minimum = fields.optionalInt("age_min_centre");
    std::optional<qint64> maximum = fields.optionalInt("age_max_centre");
    // On update, a limit absent from the body is taken from the stored centre. Example: stored
    // minimum 18 and a body with only age_max_centre 10 hand the pair 18 and 10 to
    // validation::ageLimits.
    if (centreId) {
        Query q(ctx.db(),
                QStringLiteral("SELECT age_min_centre, age_max_centre FROM centres WHERE id_centre = ?"));
        q.bind(*centreId).exec();
        if (q.next()) {
            if (!ctx.body().contains("age_min_centre") && !q.isNull(0)) {
                minimum = q.integer(0);
            }
            if (!ctx.body().contains("age_max_centre") && !q.isNull(1)) {
                maximum = q.integer(1);
            }
        }
    }
    validation::ageLimits(minimum, maximum, "age_min_centre");
}

// Reads the centre with default CentreParts and answers 404 if it is gone.
object fullCentre(RequestContext& ctx, qint64 id)
{
    auto centre = records::centre(ctx.db(), id, records::CentreParts{});
    if (!centre) {
        notFound("Centre introuvable");
    }
    return std::move(*centre);
}

// Takes the path id and answers 404 unless a centre has it.
qint64 existingCentre(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    if (!records::exists(ctx.db(), "centres", "id_centre", id)) {
        notFound("Centre introuvable");
    }
    return id;
}

Response listCentres(RequestContext& ctx)
{
    return Response::json(records::centres(ctx.db(), records::CentreSet::All, records::CentreParts{}));
}

Response myCentres(RequestContext& ctx)
{
    // Only the centres linked to the signed-in account.
    return Response::json(records::centresOfAccount(ctx.db(), ctx.principal().id));
}

Response createCentre(RequestContext& ctx)
{
    // nom is required and must not be blank when a centre is created.
    Fields(ctx.body()).requiredNonBlank("nom");
    checkAges(ctx, std::nullopt);
    const auto values = columns::read(ctx.body(), centreColumns);
    const qint64 id =
        columns::insert(ctx.db(), QStringLiteral("centres"), QStringLiteral("id_centre"), values);
    return Response::json(fullCentre(ctx, id), 201);
}

Response updateCentre(RequestContext& ctx)
{
    const qint64 id = existingCentre(ctx);
    // On update nom may be left out, but if it is sent it must not be blank.
    if (ctx.body().contains("nom")) {
        Fields(ctx.body()).requiredNonBlank("nom");
    }
    checkAges(ctx, id);
    columns::update(ctx.db(), QStringLiteral("centres"), QStringLiteral("id_centre"), id,
                    columns::read(ctx.body(), centreColumns));
    return Response::json(fullCentre(ctx, id));
}

Response setCentreStatus(RequestContext& ctx)
{
    const qint64 id = existingCentre(ctx);
    // statut_centre is required here, and it is the only column this route changes.
    const bool active = ctx.fields().requiredBool("statut_centre");
    Query(ctx.db(), QStringLiteral("UPDATE centres SET statut_centre = ? WHERE id_centre = ?"))
        .bind(active)
        .bind(id)
        .exec();
    return Response::json(fullCentre(ctx, id));
}

// Every id must name a row of the table; 404 naming the kind otherwise.
void requireAll(RequestContext& ctx, const std::vector<qint64>& ids, const char* table, const char* idColumn,
                const std::string& missing)
{
    for (const qint64 id : ids) {
        if (!records::exists(ctx.db(), table, idColumn, id)) {
            notFound(missing + " " + std::to_string(id) + " introuvable");
        }
    }
}

Response setCentreOperatrices(RequestContext& ctx)
{
    const qint64 id = existingCentre(ctx);
    // The list replaces the centre's accounts entirely: every link is deleted and the given ids
    // are inserted, so an empty list removes all accounts.
    const auto userIds = ctx.fields().requiredIdList("userIds");
    auto transaction = ctx.transaction();
    // Locks the centre row for the rest of the transaction before the links are rewritten.
    ctx.lockRow("centres", "id_centre", id);
    // Unknown accounts give 404 before anything is deleted.
    requireAll(ctx, userIds, "users", "id_user", "Compte");
    Query(ctx.db(), QStringLiteral("DELETE FROM user_centres WHERE centre_id = ?")).bind(id).exec();
    for (const qint64 userId : userIds) {
        Query(ctx.db(), QStringLiteral("INSERT INTO user_centres (user_id, centre_id) VALUES (?, ?)"))
            .bind(userId)
            .bind(id)
            .exec();
    }
    transaction.commit();
    return Response::json(fullCentre(ctx, id));
}

Response setCentrePraticiens(RequestContext& ctx)
{
    const qint64 id = existingCentre(ctx);
    const auto praticienIds = ctx.fields().requiredIdList("praticienIds");
    auto transaction = ctx.transaction();
    ctx.lockRow("centres", "id_centre", id);
    requireAll(ctx, praticienIds, "praticiens", "id_praticien", "Praticien");
    // Practitioners who stay keep their hours at this centre.
    std::vector<qint64> current;
    {
        Query q(ctx.db(), QStringLiteral("SELECT praticien_id FROM praticien_centres WHERE centre_id = ?"));
        q.bind(id).exec();
        while (q.next()) {
            current.push_back(q.integer(0));
        }
    }
    // Links whose practitioner is not in the new list are removed one by one.
    for (const qint64 praticienId : current) {
        if (std::find(praticienIds.begin(), praticienIds.end(), praticienId) == praticienIds.end()) {
            Query(ctx.db(),
                  QStringLiteral("DELETE FROM praticien_centres WHERE centre_id = ? AND praticien_id = ?"))
                .bind(id)
                .bind(praticienId)
                .exec();
        }
    }
    // Only ids not yet linked are inserted, so links that stay keep their horaire_prat. Example:
    // current 1, 2 and new 2, 3 removes 1, keeps 2 and inserts 3.
    for (const qint64 praticienId : praticienIds) {
        if (std::find(current.begin(), current.end(), praticienId) == current.end()) {
            Query(ctx.db(),
                  QStringLiteral("INSERT INTO praticien_centres (praticien_id, centre_id) VALUES (?, ?)"))
                .bind(praticienId)
                .bind(id)
                .exec();
        }
    }
    transaction.commit();
    return Response::json(fullCentre(ctx, id));
}

Response saveHoraire(RequestContext& ctx)
{
    const Fields fields(ctx.body());
    const qint64 praticienId = fields.requiredInt("praticienId");
    const qint64 centreId = fields.requiredInt("centreId");
    // horaire_prat must be present; a value for which validation::schedule gives nothing is stored
    // as an empty object.
    if (!fields.has("horaire_prat")) {
        missingField("horaire_prat");
    }
    const auto horaire = validation::schedule(fields, "horaire_prat").value_or(object());
    if (!records::exists(ctx.db(), "praticiens", "id_praticien", praticienId)) {
        notFound("Praticien introuvable");
    }
    if (!records::exists(ctx.db(), "centres", "id_centre", centreId)) {
        notFound("Centre introuvable");
    }
    // Serialised once, before the transaction, and stored as JSON text.
    const auto text = boost::json::serialize(horaire);
    auto transaction = ctx.transaction();
    // Locks the practitioner's row for the rest of the transaction.
    ctx.lockRow("praticiens", "id_praticien", praticienId);
    Query update(ctx.db(),
                 QStringLiteral("UPDATE praticien_centres SET horaire_prat = ? WHERE praticien_id = ? "
                                "AND centre_id = ?"));
    update.bind(text).bind(praticienId).bind(centreId).exec();
    // No existing link: saving hours also links the practitioner to the centre.
    if (update.rowsAffected() == 0) {
        Query(ctx.db(),
              QStringLiteral("INSERT INTO praticien_centres (praticien_id, centre_id, horaire_prat) "
                             "VALUES (?, ?, ?)"))
            .bind(praticienId)
            .bind(centreId)
            .bind(text)
            .exec();
    }
    transaction.commit();
    // Answers with the link as stored.
    return Response::json(*records::praticienCentreLink(ctx.db(), praticienId, centreId));
}

Response praticiensOfCentre(RequestContext& ctx)
{
    // Access to the centre is checked before its existence.
    ctx.requireCentre(ctx.pathId("id"));
    const qint64 id = existingCentre(ctx);
    const auto centre = records::centre(ctx.db(), id);
    std::vector<qint64> ids;
    std::map<qint64, boost::json::value> hours;
    {
        Query q(ctx.db(),
                QStringLiteral("SELECT praticien_id, horaire_prat FROM praticien_centres WHERE centre_id = ? "
                               "ORDER BY praticien_id"));
        q.bind(id).exec();
        while (q.next()) {
            ids.push_back(q.integer(0));
            const auto horaire = q.json(1);
            // Hours that are not a JSON object are answered as an empty object.
            hours[q.integer(0)] = horaire.is_object() ? horaire : object();
        }
    }
    array links;
    // Links are built only for the practitioners that records::praticiens returns; each carries
    // its hours and a copy of the centre.
    for (auto& praticien : records::praticiens(ctx.db(), ids)) {
        const qint64 praticienId = praticien.at("id_praticien").as_int64();
        links.push_back(object{{"praticienId", praticienId},
                               {"centreId", id},
                               {"horaire_prat", hours[praticienId]},
                               {"praticien", std::move(praticien)},
                               {"centre", *centre}});
    }
    return Response::json(links);
}

Response centresOfPraticien(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    if (!records::exists(ctx.db(), "praticiens", "id_praticien", id)) {
        notFound("Praticien introuvable");
    }
    Query q(ctx.db(),
            QStringLiteral("SELECT centre_id, horaire_prat FROM praticien_centres WHERE praticien_id = ? "
                           "ORDER BY centre_id"));
    q.bind(id).exec();
    array links;
    while (q.next()) {
        const auto horaire = q.json(1);
        object link{{"praticienId", id},
                    {"centreId", q.integer(0)},
                    {"horaire_prat", horaire.is_object() ? horaire : object()}};
        // The centre object is attached only when records::centre returns one.
        if (auto centre = records::centre(ctx.db(), q.integer(0))) {
            link["centre"] = std::move(*centre);
        }
        links.push_back(std::move(link));
    }
    return Response::json(links);
}

Response specialitesOfCentre(RequestContext& ctx)
{
    ctx.requireCentre(ctx.pathId("id"));
    const qint64 id = existingCentre(ctx);
    // A centre offers the specialties held by any practitioner assigned to it, each listed once
    // and with its motifs.
    Query q(ctx.db(), QStringLiteral("SELECT DISTINCT s.id_specialite, s.nom_spec FROM specialites s "
                                     "JOIN praticien_specialites ps ON ps.specialite_id = s.id_specialite "
                                     "JOIN praticien_centres pc ON pc.praticien_id = ps.praticien_id "
                                     "WHERE pc.centre_id = ? ORDER BY s.id_specialite"));
    q.bind(id).exec();
    array list;
    while (q.next()) {
        list.push_back(object{{"id_specialite", q.integer(0)},
                              {"nom_spec", q.text(1)},
                              {"motifs", records::motifsOfSpecialite(ctx.db(), q.integer(0))}});
    }
    return Response::json(list);
}

void registerCentreRoutes(Router& router)
{
    // my-centres and a centre's practitioners and specialties are open to any signed-in user, the
    // latter two still subject to requireCentre; every other route needs Admin.
    router.get("/centre", Access::Admin, listCentres);
    router.post("/centre", Access::Admin, createCentre);
    router.get("/centre/my-centres", Access::SignedIn, myCentres);
    router.post("/centre/horaire", Access::Admin, saveHoraire);
    router.patch("/centre/{id}", Access::Admin, updateCentre);
    router.put("/centre/{id}/status", Access::Admin, setCentreStatus);
    router.put("/centre/{id}/operatrices", Access::Admin, setCentreOperatrices);
    router.put("/centre/{id}/praticiens", Access::Admin, setCentrePraticiens);
    router.get("/centre/{id}/praticiens", Access::SignedIn, praticiensOfCentre);
    router.get("/centre/{id}/specialites", Access::SignedIn, specialitesOfCentre);
    router.get("/praticien-centre/{id}/centres", Access::Admin, centresOfPraticien);
}

} // namespace

VELORINE_ROUTE_MODULE(registerCentreRoutes)

} // namespace velorine::server
