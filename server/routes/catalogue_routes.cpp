// Specialties, their consultation motifs, and the documents patients bring.
#include "core/errors.h"
#include "core/router.h"
#include "routes/records.h"

namespace velorine::server {

namespace {

using boost::json::array;
using boost::json::object;

// Runs a one-parameter query and returns its single value; here it serves the COUNT(*) dependency
// checks.
qint64 countOf(RequestContext& ctx, const QString& sql, qint64 id)
{
    return Query(ctx.db(), sql).bind(id).scalar();
}

// Specialties

Response listSpecialites(RequestContext& ctx)
{
    Query q(ctx.db(),
            QStringLiteral("SELECT id_specialite, nom_spec FROM specialites ORDER BY id_specialite"));
    q.exec();
    array list;
    while (q.next()) {
        list.push_back(object{{"id_specialite", q.integer(0)}, {"nom_spec", q.text(1)}});
    }
    return Response::json(list);
}

Response createSpecialite(RequestContext& ctx)
{
    const auto nom = ctx.fields().requiredNonBlank("nom_spec");
    // RETURNING yields the new id in the same statement; the row is then read back so the answer
    // shows it as stored.
    const qint64 id =
        Query(ctx.db(),
              QStringLiteral("INSERT INTO specialites (nom_spec) VALUES (?) RETURNING id_specialite"))
            .bind(nom)
            .scalar();
    // Answers 201 with the created specialty.
    return Response::json(*records::specialite(ctx.db(), id), 201);
}

Response updateSpecialite(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    const auto nom = ctx.fields().requiredNonBlank("nom_spec");
    Query update(ctx.db(), QStringLiteral("UPDATE specialites SET nom_spec = ? WHERE id_specialite = ?"));
    update.bind(nom).bind(id).exec();
    // No changed row means no specialty has this id, which gives 404.
    if (update.rowsAffected() == 0) {
        notFound("Spécialité introuvable");
    }
    return Response::json(*records::specialite(ctx.db(), id));
}

Response deleteSpecialite(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    auto transaction = ctx.transaction();
    // Existence is checked before the dependency counts, so a missing id gives 404 rather than
    // 409.
    if (!records::exists(ctx.db(), "specialites", "id_specialite", id)) {
        notFound("Spécialité introuvable");
    }
    // A specialty that still has motifs or is still assigned to practitioners is refused with 409
    // and stays in place.
    if (countOf(ctx, QStringLiteral("SELECT COUNT(*) FROM motifs WHERE specialite_id = ?"), id) > 0) {
        conflict("Cette spécialité a encore des motifs : supprimez-les d’abord");
    }
    if (countOf(ctx, QStringLiteral("SELECT COUNT(*) FROM praticien_specialites WHERE specialite_id = ?"),
                id) > 0) {
        conflict("Cette spécialité est encore attribuée à des praticiens");
    }
    Query(ctx.db(), QStringLiteral("DELETE FROM specialites WHERE id_specialite = ?")).bind(id).exec();
    transaction.commit();
    return Response::noContent();
}

// Motifs

struct MotifBody
{
    // Holds the body values in the order the INSERT and UPDATE statements bind them.
    std::string nom;
    bool nouveauPatient;
    bool patientExistant;
    bool enfant;
    boost::json::value prerequis;
    qint64 specialiteId;
};

MotifBody readMotif(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    // The three flags default to false when absent, nom must not be blank and specialiteId is
    // required; prerequis is kept as given and stored through bindJson.
    MotifBody motif{fields.requiredNonBlank("nom"),
                    fields.boolOr("nouveau_patient", false),
                    fields.boolOr("patient_existant", false),
                    fields.boolOr("enfant", false),
                    fields.asGiven("prerequis"),
                    fields.requiredInt("specialiteId")};
    // The target specialty must exist, otherwise 404 before any write.
    if (!records::exists(ctx.db(), "specialites", "id_specialite", motif.specialiteId)) {
        notFound("Spécialité introuvable");
    }
    return motif;
}

Response motifsOfSpecialite(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    // Checked first so that an unknown specialty gives 404 instead of an empty list.
    if (!records::exists(ctx.db(), "specialites", "id_specialite", id)) {
        notFound("Spécialité introuvable");
    }
    return Response::json(records::motifsOfSpecialite(ctx.db(), id));
}

Response createMotif(RequestContext& ctx)
{
    const auto motif = readMotif(ctx);
    const qint64 id =
        Query(ctx.db(),
              QStringLiteral("INSERT INTO motifs (nom, nouveau_patient, patient_existant, enfant, "
                             "prerequis, specialite_id) VALUES (?, ?, ?, ?, ?, ?) RETURNING id_motif"))
            .bind(motif.nom)
            .bind(motif.nouveauPatient)
            .bind(motif.patientExistant)
            .bind(motif.enfant)
            .bindJson(motif.prerequis)
            .bind(motif.specialiteId)
            .scalar();
    return Response::json(*records::motif(ctx.db(), id), 201);
}

Response updateMotif(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    // The motif is checked before readMotif, so an unknown motif is reported before any problem in
    // the body.
    if (!records::exists(ctx.db(), "motifs", "id_motif", id)) {
        notFound("Motif introuvable");
    }
    const auto motif = readMotif(ctx);
    // The update does not test rowsAffected; it relies on the existence check above.
    Query(ctx.db(),
          QStringLiteral("UPDATE motifs SET nom = ?, nouveau_patient = ?, patient_existant = ?, enfant = ?, "
                         "prerequis = ?, specialite_id = ? WHERE id_motif = ?"))
        .bind(motif.nom)
        .bind(motif.nouveauPatient)
        .bind(motif.patientExistant)
        .bind(motif.enfant)
        .bindJson(motif.prerequis)
        .bind(motif.specialiteId)
        .bind(id)
        .exec();
    return Response::json(*records::motif(ctx.db(), id));
}

Response deleteMotif(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    auto transaction = ctx.transaction();
    // The practitioners' settings for the motif go with it.
    Query(ctx.db(), QStringLiteral("DELETE FROM praticien_motifs WHERE motif_id = ?")).bind(id).exec();
    Query remove(ctx.db(), QStringLiteral("DELETE FROM motifs WHERE id_motif = ?"));
    remove.bind(id).exec();
    // When no motif has this id, the 404 is thrown before commit, so the link deletion above is
    // not committed either.
    if (remove.rowsAffected() == 0) {
        notFound("Motif introuvable");
    }
    transaction.commit();
    return Response::noContent();
}

// Documents

Response listDocuments(RequestContext& ctx)
{
    Query q(ctx.db(),
            QStringLiteral("SELECT id_document, libelle, description FROM documents ORDER BY id_document"));
    q.exec();
    array list;
    while (q.next()) {
        // description may be null, unlike libelle.
        list.push_back(object{
            {"id_document", q.integer(0)}, {"libelle", q.text(1)}, {"description", q.optionalText(2)}});
    }
    return Response::json(list);
}

Response createDocument(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    const auto libelle = fields.requiredNonBlank("libelle");
    const qint64 id =
        Query(ctx.db(), QStringLiteral("INSERT INTO documents (libelle, description) VALUES (?, ?) "
                                       "RETURNING id_document"))
            .bind(libelle)
            .bind(fields.optionalText("description"))
            .scalar();
    return Response::json(*records::document(ctx.db(), id), 201);
}

Response updateDocument(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    const auto fields = ctx.fields();
    const auto libelle = fields.requiredNonBlank("libelle");
    Query update(ctx.db(),
                 QStringLiteral("UPDATE documents SET libelle = ?, description = ? WHERE id_document = ?"));
    update.bind(libelle).bind(fields.optionalText("description")).bind(id).exec();
    // 404 when no document has this id.
    if (update.rowsAffected() == 0) {
        notFound("Document introuvable");
    }
    return Response::json(*records::document(ctx.db(), id));
}

Response deleteDocument(RequestContext& ctx)
{
    const qint64 id = ctx.pathId("id");
    auto transaction = ctx.transaction();
    if (!records::exists(ctx.db(), "documents", "id_document", id)) {
        notFound("Document introuvable");
    }
    // A document that practitioners still request is refused with 409.
    if (countOf(ctx, QStringLiteral("SELECT COUNT(*) FROM praticien_documents WHERE document_id = ?"), id) >
        0) {
        conflict("Ce document est encore demandé par des praticiens");
    }
    Query(ctx.db(), QStringLiteral("DELETE FROM documents WHERE id_document = ?")).bind(id).exec();
    transaction.commit();
    return Response::noContent();
}

void registerCatalogueRoutes(Router& router)
{
    // Every catalogue route requires Admin access.
    router.get("/specialites", Access::Admin, listSpecialites);
    router.post("/specialites", Access::Admin, createSpecialite);
    router.put("/specialites/{id}", Access::Admin, updateSpecialite);
    router.del("/specialites/{id}", Access::Admin, deleteSpecialite);
    router.get("/motifs/specialite/{id}", Access::Admin, motifsOfSpecialite);
    router.post("/motifs", Access::Admin, createMotif);
    router.put("/motifs/{id}", Access::Admin, updateMotif);
    router.del("/motifs/{id}", Access::Admin, deleteMotif);
    router.get("/documents", Access::Admin, listDocuments);
    router.post("/documents", Access::Admin, createDocument);
    router.put("/documents/{id}", Access::Admin, updateDocument);
    router.del("/documents/{id}", Access::Admin, deleteDocument);
}

} // namespace

VELORINE_ROUTE_MODULE(registerCatalogueRoutes)

} // namespace velorine::server
