// Practitioners: directory, status, specialties, documents to bring, and the per-motif settings.
#include "core/errors.h"
#include "core/router.h"
#include "routes/columns.h"
#include "routes/records.h"
#include "routes/validation.h"

#include <boost/json/serialize.hpp>

namespace velorine::server {

namespace {

using boost::json::array;
using boost::json::object;
using columns::Kind;

// Each accepted body key maps to the praticiens column of the same name. urgence and
// statut_praticien are Bool, so a null or absent value leaves them out of the write instead of
// storing NULL.
const std::vector<columns::Column> praticienColumns = {
    {"nom_pratic", "nom_pratic", Kind::NullableText},
    {"prenom_pratic", "prenom_pratic", Kind::NullableText},
    {"restriction", "restriction", Kind::Object},
    {"age_min_prat", "age_min_prat", Kind::NullableInt},
    {"age_max_prat", "age_max_prat", Kind::NullableInt},
    {"urgence", "urgence", Kind::Bool},
    {"statut_praticien", "statut_praticien", Kind::Bool},
};

// Reloads the practitioner together with its specialties, documents, centres and motifs, so each
// response shows the stored state after the write.
object fullPraticien(RequestContext& ctx, qint64 id)
{
    auto praticien = records::praticien(ctx.db(), id);
    if (!praticien) {
        notFound("Praticien introuvable");
    }
    return std::move(*praticien);
}

// Returns the id unchanged, so a caller can check and keep it in a single expression.
qint64 existingPraticien(RequestContext& ctx, qint64 id)
{
    if (!records::exists(ctx.db(), "praticiens", "id_praticien", id)) {
        notFound("Praticien introuvable");
    }
    return id;
}

// Checks the age limits the row will have after the write. A key present in the body is taken from
// the body alone; an absent key falls back to the stored value. Example: stored 18/65 and body
// {"age_max_prat": 12} give minimum 18 and maximum 12 to ageLimits.
void checkAges(RequestContext& ctx, std::optional<qint64> praticienId)
{
    const Fields fields(ctx.body());
    auto minimum = fields.optionalInt("age_min_prat");
    auto maximum = fields.optionalInt("age_max_prat");
    // Without an id (the create path), only the body's values are checked.
    if (praticienId) {
        Query q(ctx.db(),
                QStringLiteral("SELECT age_min_prat, age_max_prat FROM praticiens WHERE id_praticien = ?"));
        q.bind(*praticienId).exec();
        if (q.next()) {
            if (!ctx.body().contains("age_min_prat") && !q.isNull(0)) {
                minimum = q.integer(0);
            }
            if (!ctx.body().contains("age_max_prat") && !q.isNull(1)) {
                maximum = q.integer(1);
            }
        }
    }
    validation::ageLimits(minimum, maximum, "age_min_prat");
}

// A practitioner needs a name: a last name or a first name that is not blank.
void checkName(RequestContext& ctx)
{
    const Fields fields(ctx.body());
    auto blank = [&](const char* key) {
        // A missing text counts as blank, and trimmed() makes a whitespace-only name blank too.
        const auto text = fields.optionalText(key).value_or("");
        return QString::fromStdString(text).trimmed().isEmpty();
    };
    if (blank("nom_pratic") && blank("prenom_pratic")) {
        // The error names nom_pratic even when both names are blank.
        missingField("nom_pratic");
    }
}

Response listPraticiens(RequestContext& ctx)
{
    return Response::json(records::praticiens(ctx.db()));
}

// Both checks run before the insert, so a rejected body writes nothing. Columns the body omits
// take their database defaults.
Response createPraticien(RequestContext& ctx)
{
    checkName(ctx);
    checkAges(ctx, std::nullopt);
    const qint64 id = columns::insert(ctx.db(), QStringLiteral("praticiens"), QStringLiteral("id_praticien"),
                                      columns::read(ctx.body(), praticienColumns));
    return Response::json(fullPraticien(ctx, id), 201);
}

Response updatePraticien(RequestContext& ctx)
{
    // Existence is checked first, so an unknown id is reported as not found before any age error.
    // The boolean that update returns is therefore not needed.
    const qint64 id = existingPraticien(ctx, ctx.pathId("id"));
    checkAges(ctx, id);
    columns::update(ctx.db(), QStringLiteral("praticiens"), QStringLiteral("id_praticien"), id,
                    columns::read(ctx.body(), praticienColumns));
    return Response::json(fullPraticien(ctx, id));
}

Response setPraticienStatus(RequestContext& ctx)
{
    const qint64 id = existingPraticien(ctx, ctx.pathId("id"));
    // Unlike updatePraticien, the status is read here with requiredBool from ctx.fields().
    const bool active = ctx.fields().requiredBool("statut_praticien");
    Query(ctx.db(), QStringLiteral("UPDATE praticiens SET statut_praticien = ? WHERE id_praticien = ?"))
        .bind(active)
        .bind(id)
        .exec();
    return Response::json(fullPraticien(ctx, id));
}

// Replaces the practitioner's specialty set with the given ids by diffing it against the stored
// links. Example: stored {1,2} and requested {2,3} delete 1, insert 3 and leave 2 untouched.
Response assignSpecialites(RequestContext& ctx)
{
    const qint64 id = existingPraticien(ctx, ctx.pathId("id"));
    const auto specialiteIds = ctx.fields().requiredIdList("specialiteIds");
    auto transaction = ctx.transaction();
    // The practitioner row is locked before the current links are read, so the diff below is
    // computed under that lock.
    ctx.lockRow("praticiens", "id_praticien", id);
    for (const qint64 specialiteId : specialiteIds) {
        // Every id is checked before any delete or insert, so one unknown specialty stops the
        // request before any link changes.
        if (!records::exists(ctx.db(), "specialites", "id_specialite", specialiteId)) {
            notFound("Spécialité " + std::to_string(specialiteId) + " introuvable");
        }
    }
    std::vector<qint64> current;
    {
        Query q(ctx.db(),
                QStringLiteral("SELECT specialite_id FROM praticien_specialites WHERE praticien_id = ?"));
        q.bind(id).exec();
        while (q.next()) {
            current.push_back(q.integer(0));
        }
    }
    // Specialties that stay keep their dedicated days.
    for (const qint64 specialiteId : current) {
        if (std::find(specialiteIds.begin(), specialiteIds.end(), specialiteId) == specialiteIds.end()) {
            Query(ctx.db(),
                  QStringLiteral(
                      "DELETE FROM praticien_specialites WHERE praticien_id = ? AND specialite_id = ?"))
                .bind(id)
                .bind(specialiteId)
                .exec();
        }
    }
    for (const qint64 specialiteId : specialiteIds) {
        if (std::find(current.begin(), current.end(), specialiteId) == current.end()) {
            Query(ctx.db(),
                  QStringLiteral(
                      "INSERT INTO praticien_specialites (praticien_id, specialite_id) VALUES (?, ?)"))
                .bind(id)
                .bind(specialiteId)
                .exec();
        }
    }
    transaction.commit();
    return Response::json(fullPraticien(ctx, id));
}

// One requested document. remarqueGiven tells an absent remarque key (keep the stored remark)
// apart from one that is present but yields no text, which the optional alone cannot do.
struct DocumentChoice
{
    qint64 documentId;
    std::optional<bool> obligatoire;
    std::optional<std::string> remarque;
    bool remarqueGiven;
};

// Takes the practitioner id from the body rather than the path. Replaces the document set with the
// same diff approach as assignSpecialites and returns only the resulting documents array.
Response assignDocuments(RequestContext& ctx)
{
    const Fields fields(ctx.body());
    const qint64 id = existingPraticien(ctx, fields.requiredInt("praticienId"));
    const auto* documents = ctx.body().if_contains("documents");
    // An absent or null documents field counts as missing, and any other non-array as invalid. An
    // empty array removes every document link.
    if (!documents || documents->is_null()) {
        missingField("documents");
    }
    if (!documents->is_array()) {
        invalidField("documents");
    }
    std::vector<DocumentChoice> choices;
    for (const auto& element : documents->get_array()) {
        if (!element.is_object()) {
            invalidField("documents");
        }
        const Fields item(element.get_object());
        // documentId is preferred; document_id is read only when the first gives nothing.
        const auto documentId =
            item.optionalInt("documentId") ? item.optionalInt("documentId") : item.optionalInt("document_id");
        if (!documentId) {
            missingField("documentId");
        }
        // A repeated document keeps its first entry. Example: [{documentId:4, obligatoire:true},
        // {documentId:4}] keeps only the first.
        if (std::any_of(choices.begin(), choices.end(),
                        [&](const auto& c) { return c.documentId == *documentId; })) {
            continue;
        }
        choices.push_back({*documentId, item.optionalBool("obligatoire"), item.optionalText("remarque"),
                           element.get_object().contains("remarque")});
    }
    // The body is fully parsed before the transaction opens. Document existence is checked after
    // the practitioner lock is taken.
    auto transaction = ctx.transaction();
    ctx.lockRow("praticiens", "id_praticien", id);
    for (const auto& choice : choices) {
        if (!records::exists(ctx.db(), "documents", "id_document", choice.documentId)) {
            notFound("Document " + std::to_string(choice.documentId) + " introuvable");
        }
    }
    std::vector<qint64> current;
    {
        Query q(ctx.db(),
                QStringLiteral("SELECT document_id FROM praticien_documents WHERE praticien_id = ?"));
        q.bind(id).exec();
        while (q.next()) {
            current.push_back(q.integer(0));
        }
    }
    for (const qint64 documentId : current) {
        if (std::none_of(choices.begin(), choices.end(),
                         [&](const auto& c) { return c.documentId == documentId; })) {
            Query(ctx.db(), QStringLiteral(
                                "DELETE FROM praticien_documents WHERE praticien_id = ? AND document_id = ?"))
                .bind(id)
                .bind(documentId)
                .exec();
        }
    }
    // A document that stays keeps its flag and remark unless the body gives new ones.
    for (const auto& choice : choices) {
        // A new link defaults obligatoire to false and stores the remark as given, or null when
        // none is given.
        if (std::find(current.begin(), current.end(), choice.documentId) == current.end()) {
            Query(ctx.db(),
                  QStringLiteral("INSERT INTO praticien_documents (praticien_id, document_id, obligatoire, "
                                 "remarque) VALUES (?, ?, ?, ?)"))
                .bind(id)
                .bind(choice.documentId)
                .bind(choice.obligatoire.value_or(false))
                .bind(choice.remarque)
                .exec();
            continue;
        }
        // A kept link changes obligatoire only when the body gives a boolean.
        if (choice.obligatoire) {
            Query(ctx.db(),
                  QStringLiteral("UPDATE praticien_documents SET obligatoire = ? WHERE praticien_id = ? AND "
                                 "document_id = ?"))
                .bind(*choice.obligatoire)
                .bind(id)
                .bind(choice.documentId)
                .exec();
        }
        // A present remarque key overwrites the stored remark even when it yields no text.
        // Example: {"documentId":4,"remarque":null} on a kept link clears its remark.
        if (choice.remarqueGiven) {
            Query(ctx.db(),
                  QStringLiteral("UPDATE praticien_documents SET remarque = ? WHERE praticien_id = ? AND "
                                 "document_id = ?"))
                .bind(choice.remarque)
                .bind(id)
                .bind(choice.documentId)
                .exec();
        }
    }
    transaction.commit();
    return Response::json(fullPraticien(ctx, id).at("documents"));
}

// An operator may read the motif settings of a practitioner who works at one of their centres.
void requirePraticienAccess(RequestContext& ctx, qint64 praticienId)
{
    if (ctx.isAdmin()) {
        return;
    }
    // A practitioner with no centre links is forbidden to every non-admin.
    Query q(ctx.db(), QStringLiteral("SELECT centre_id FROM praticien_centres WHERE praticien_id = ?"));
    q.bind(praticienId).exec();
    while (q.next()) {
        if (ctx.principal().hasCentre(q.integer(0))) {
            return;
        }
    }
    forbidden();
}

Response motifsOfPraticien(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    // Access is checked before existence. For a non-admin, an unknown id has no centre links and
    // gets forbidden rather than not found.
    requirePraticienAccess(ctx, id);
    existingPraticien(ctx, id);
    return Response::json(fullPraticien(ctx, id).at("motifs"));
}

// Creates or replaces one practitioner–motif setting and returns the stored link with its motif.
Response saveMotifSettings(RequestContext& ctx)
{
    const qint64 motifId = ctx.pathId("motif");
    const qint64 id = existingPraticien(ctx, ctx.pathId("id"));
    if (!records::exists(ctx.db(), "motifs", "id_motif", motifId)) {
        notFound("Motif introuvable");
    }
    const Fields fields(ctx.body());
    // duree defaults to 0 and must lie within 0 to 1440 inclusive (24 * 60).
    const qint64 duree = fields.intOr("duree", 0);
    if (duree < 0 || duree > 24 * 60) {
        invalidField("duree");
    }
    // When reservedDays yields nothing, the text {} is stored.
    const auto days =
        boost::json::serialize(validation::reservedDays(fields, "jours_motif").value_or(object()));
    auto transaction = ctx.transaction();
    ctx.lockRow("praticiens", "id_praticien", id);
    // The update runs first; an insert happens only when no row matched. Both run after the
    // practitioner row is locked.
    Query update(ctx.db(), QStringLiteral("UPDATE praticien_motifs SET duree = ?, jours_motif = ? WHERE "
                                          "praticien_id = ? AND motif_id = ?"));
    update.bind(duree).bind(days).bind(id).bind(motifId).exec();
    if (update.rowsAffected() == 0) {
        Query(ctx.db(),
              QStringLiteral("INSERT INTO praticien_motifs (praticien_id, motif_id, duree, jours_motif) "
                             "VALUES (?, ?, ?, ?)"))
            .bind(id)
            .bind(motifId)
            .bind(duree)
            .bind(days)
            .exec();
    }
    transaction.commit();
    // The link was just written and committed, so the lookup finds the row it dereferences.
    return Response::json(*records::praticienMotifLink(ctx.db(), id, motifId));
}

void registerPraticienRoutes(Router& router)
{
    // Every route needs Admin except the motif listing, which is open to any signed-in user and so
    // checks centre access itself.
    router.get("/praticien", Access::Admin, listPraticiens);
    router.post("/praticien", Access::Admin, createPraticien);
    router.put("/praticien/{id}", Access::Admin, updatePraticien);
    router.put("/praticien/{id}/status", Access::Admin, setPraticienStatus);
    router.put("/praticien/{id}/specialites", Access::Admin, assignSpecialites);
    router.post("/documents/assign", Access::Admin, assignDocuments);
    router.get("/praticien-motifs/praticien/{id}", Access::SignedIn, motifsOfPraticien);
    router.post("/praticien-motifs/{motif}/praticien/{id}", Access::Admin, saveMotifSettings);
}

} // namespace

VELORINE_ROUTE_MODULE(registerPraticienRoutes)

} // namespace velorine::server
