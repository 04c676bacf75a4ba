/*
 * Reads centres, accounts, practitioners, specialties, motifs and documents from the database and
 * shapes them as JSON objects for responses. Each row mapper reads columns by position, so it must
 * match the column order of the SELECT that feeds it. The optional first offset lets a mapper read
 * a joined row after some leading columns. Child collections are loaded in batches: one query per
 * child table, filtered with inClause and bindAll, then attached by id in memory. Single-item
 * lookups reuse the batch loaders with a one-element id list.
 */
#include "routes/records.h"

#include <algorithm>
#include <map>

namespace velorine::server::records {

namespace {

using boost::json::array;
using boost::json::object;

// The order of these columns must match the indices 0 to 14 in centreFrom.
const QString centreColumns = QStringLiteral(
    "id_centre, nom, tel, email, responsable, numsiret, horaire, nv_pt, accepte_urgences, age_min_centre, "
    "age_max_centre, no_show, annulation, informations, statut_centre");

object centreFrom(const Query& q)
{
    object centre;
    centre["id_centre"] = q.integer(0);
    centre["nom"] = q.text(1);
    centre["tel"] = q.text(2);
    centre["email"] = q.text(3);
    centre["responsable"] = q.optionalText(4);
    centre["numsiret"] = q.optionalText(5);
    auto horaire = q.json(6);
    // A horaire that is not a JSON object becomes {}, while a non-object informations becomes
    // null.
    centre["horaire"] = horaire.is_object() ? horaire : object();
    centre["nv_pt"] = q.optionalBool(7);
    centre["accepte_urgences"] = q.optionalBool(8);
    centre["age_min_centre"] = q.optionalInt(9);
    centre["age_max_centre"] = q.optionalInt(10);
    centre["no_show"] = q.optionalText(11);
    centre["annulation"] = q.optionalText(12);
    auto informations = q.json(13);
    centre["informations"] = informations.is_object() ? informations : boost::json::value();
    centre["statut_centre"] = q.flag(14);
    return centre;
}

// Reads six consecutive columns starting at first: id_user, email, nom, prenom, role and statut.
object accountFrom(const Query& q, int first = 0)
{
    return object{{"id_user", q.integer(first)}, {"email", q.text(first + 1)}, {"nom", q.text(first + 2)},
                  {"prenom", q.text(first + 3)}, {"role", q.text(first + 4)},  {"statut", q.flag(first + 5)}};
}

// These columns pair with motifFrom, so adding a column means adding its index there as well.
const QString motifColumns =
    QStringLiteral("id_motif, nom, nouveau_patient, patient_existant, enfant, prerequis, specialite_id");

object motifFrom(const Query& q, int first = 0)
{
    return object{{"id_motif", q.integer(first)},         {"nom", q.text(first + 1)},
                  {"nouveau_patient", q.flag(first + 2)}, {"patient_existant", q.flag(first + 3)},
                  {"enfant", q.flag(first + 4)},          {"prerequis", q.json(first + 5)},
                  {"specialiteId", q.integer(first + 6)}};
}

object documentFrom(const Query& q, int first = 0)
{
    return object{{"id_document", q.integer(first)},
                  {"libelle", q.text(first + 1)},
                  {"description", q.optionalText(first + 2)}};
}

// Any value other than a JSON object, including null, is replaced by {}.
boost::json::value objectOrEmpty(const boost::json::value& value)
{
    return value.is_object() ? value : object();
}

// " WHERE column IN (?, ?, …)" for the ids, bound later with bindAll; empty without ids.
QString inClause(const char* column, const std::optional<std::vector<qint64>>& ids)
{
    // nullopt means no filter, so the whole table is read. Both callers avoid an empty IN list:
    // praticiens returns early on an empty vector, and addParts on no centres. Example: ids {4,9}
    // give " WHERE id_praticien IN (?, ?)".
    if (!ids) {
        return {};
    }
    QStringList marks;
    for (std::size_t i = 0; i < ids->size(); ++i) {
        marks << QStringLiteral("?");
    }
    return QStringLiteral(" WHERE %1 IN (%2)").arg(QLatin1String(column), marks.join(", "));
}

// Binds the ids in the same order inClause wrote their placeholders. It must be the only binding
// on a query that uses inClause.
void bindAll(Query& q, const std::optional<std::vector<qint64>>& ids)
{
    if (ids) {
        for (const qint64 id : *ids) {
            q.bind(id);
        }
    }
}

} // namespace

bool exists(QSqlDatabase db, const char* table, const char* idColumn, qint64 id)
{
    // The table and column names are pasted into the SQL text; only the id is bound.
    Query q(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                    .arg(QLatin1String(table), QLatin1String(idColumn)));
    return q.bind(id).scalar() > 0;
}

// Returns the centre's own fields without its practitioners or operators.
std::optional<object> centre(QSqlDatabase db, qint64 centreId)
{
    Query q(db, QStringLiteral("SELECT %1 FROM centres WHERE id_centre = ?").arg(centreColumns));
    q.bind(centreId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    return centreFrom(q);
}

namespace {

// Adds "praticiens" and "operatrices" to the centres, loading every needed practitioner once.
void addParts(QSqlDatabase db, std::vector<object>& centres, CentreParts parts)
{
    if (centres.empty()) {
        return;
    }
    std::vector<qint64> centreIds;
    for (const auto& centre : centres) {
        centreIds.push_back(centre.at("id_centre").as_int64());
    }
    if (parts.praticiens) {
        std::map<qint64, std::vector<qint64>> praticiensOf;
        std::vector<qint64> needed;
        // Ordering by praticien_id puts each centre's practitioner list in id order.
        Query links(db, QStringLiteral("SELECT centre_id, praticien_id FROM praticien_centres") +
                            inClause("centre_id", centreIds) + QStringLiteral(" ORDER BY praticien_id"));
        bindAll(links, centreIds);
        links.exec();
        while (links.next()) {
            praticiensOf[links.integer(0)].push_back(links.integer(1));
            needed.push_back(links.integer(1));
        }
        std::sort(needed.begin(), needed.end());
        // Duplicates are removed, so a practitioner linked to three centres is loaded once.
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
        std::map<qint64, boost::json::value> byId;
        if (!needed.empty()) {
            for (auto& praticien : praticiens(db, needed)) {
                byId[praticien.at("id_praticien").as_int64()] = praticien;
            }
        }
        for (auto& centre : centres) {
            array list;
            for (const qint64 id : praticiensOf[centre.at("id_centre").as_int64()]) {
                // A linked id missing from byId adds a JSON null, because operator[]
                // default-constructs the value.
                list.push_back(byId[id]);
            }
            // A centre with no links still gets an empty praticiens array, since operator[]
            // creates an empty vector.
            centre["praticiens"] = std::move(list);
        }
    }
    if (parts.operatrices) {
        std::map<qint64, array> accountsOf;
        Query q(db,
                QStringLiteral("SELECT uc.centre_id, u.id_user, u.email, u.nom, u.prenom, u.role, u.statut "
                               "FROM user_centres uc JOIN users u ON u.id_user = uc.user_id") +
                    inClause("uc.centre_id", centreIds) + QStringLiteral(" ORDER BY u.id_user"));
        bindAll(q, centreIds);
        q.exec();
        while (q.next()) {
            accountsOf[q.integer(0)].push_back(accountFrom(q, 1));
        }
        for (auto& centre : centres) {
            // Each centre's accounts are moved out of the map. A centre with none gets an empty
            // array.
            centre["operatrices"] = std::move(accountsOf[centre.at("id_centre").as_int64()]);
        }
    }
}

array toArray(std::vector<object>&& objects)
{
    array list;
    list.reserve(objects.size());
    for (auto& item : objects) {
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace

std::optional<object> centre(QSqlDatabase db, qint64 centreId, CentreParts parts)
{
    auto found = centre(db, centreId);
    if (!found) {
        return std::nullopt;
    }
    // Wrapping the centre in a one-element vector lets the batch logic in addParts serve a single
    // lookup.
    std::vector<object> one{std::move(*found)};
    addParts(db, one, parts);
    return std::move(one.front());
}

array centres(QSqlDatabase db, CentreSet set, CentreParts parts)
{
    // Only AcceptingEmergencies adds a filter; any other set reads every centre.
    const QString where =
        set == CentreSet::AcceptingEmergencies ? QStringLiteral(" WHERE accepte_urgences") : QString();
    Query q(db, QStringLiteral("SELECT %1 FROM centres%2 ORDER BY id_centre").arg(centreColumns, where));
    q.exec();
    std::vector<object> list;
    while (q.next()) {
        list.push_back(centreFrom(q));
    }
    addParts(db, list, parts);
    return toArray(std::move(list));
}

array centresOfAccount(QSqlDatabase db, qint64 userId)
{
    // Only active centres linked to the user are returned. They include practitioners but not
    // operators.
    Query q(db, QStringLiteral("SELECT %1 FROM centres WHERE statut_centre AND id_centre IN "
                               "(SELECT centre_id FROM user_centres WHERE user_id = ?) ORDER BY id_centre")
                    .arg(centreColumns));
    q.bind(userId).exec();
    std::vector<object> list;
    while (q.next()) {
        list.push_back(centreFrom(q));
    }
    addParts(db, list, CentreParts{true, false});
    return toArray(std::move(list));
}

array praticiens(QSqlDatabase db, const std::optional<std::vector<qint64>>& ids)
{
    // An empty id list returns at once without querying, which avoids an empty IN list. nullopt
    // loads every practitioner.
    if (ids && ids->empty()) {
        return {};
    }
    std::map<qint64, object> byId;
    std::vector<qint64> order;
    {
        Query q(db,
                QStringLiteral("SELECT id_praticien, nom_pratic, prenom_pratic, restriction, age_min_prat, "
                               "age_max_prat, urgence, statut_praticien FROM praticiens") +
                    inClause("id_praticien", ids) + QStringLiteral(" ORDER BY id_praticien"));
        bindAll(q, ids);
        q.exec();
        while (q.next()) {
            const qint64 id = q.integer(0);
            auto restriction = q.json(3);
            // Each practitioner starts with empty child arrays, so those four keys are present
            // even when no links exist.
            byId[id] = object{{"id_praticien", id},
                              {"nom_pratic", q.optionalText(1)},
                              {"prenom_pratic", q.optionalText(2)},
                              {"restriction", restriction.is_object() ? restriction : boost::json::value()},
                              {"age_min_prat", q.optionalInt(4)},
                              {"age_max_prat", q.optionalInt(5)},
                              {"urgence", q.flag(6)},
                              {"statut_praticien", q.flag(7)},
                              {"specialites", array()},
                              {"documents", array()},
                              {"centres", array()},
                              {"motifs", array()}};
            order.push_back(id);
        }
    }
    // With no practitioners found, the four child queries are skipped.
    if (order.empty()) {
        return {};
    }
    // A child row whose practitioner was not loaded is dropped.
    auto append = [&](qint64 praticienId, const char* key, object link) {
        if (auto found = byId.find(praticienId); found != byId.end()) {
            found->second[key].as_array().push_back(std::move(link));
        }
    };
    {
        Query q(db, QStringLiteral(
                        "SELECT ps.praticien_id, ps.specialite_id, ps.jours_dedie, s.nom_spec FROM "
                        "praticien_specialites ps JOIN specialites s ON s.id_specialite = ps.specialite_id") +
                        inClause("ps.praticien_id", ids) + QStringLiteral(" ORDER BY ps.specialite_id"));
        bindAll(q, ids);
        q.exec();
        while (q.next()) {
            append(q.integer(0), "specialites",
                   object{{"praticienId", q.integer(0)},
                          {"specialiteId", q.integer(1)},
                          {"jours_dedie", q.json(2)},
                          {"specialite", object{{"id_specialite", q.integer(1)}, {"nom_spec", q.text(3)}}}});
        }
    }
    {
        Query q(db, QStringLiteral(
                        "SELECT pd.praticien_id, pd.document_id, pd.obligatoire, pd.remarque, d.id_document, "
                        "d.libelle, d.description FROM praticien_documents pd JOIN documents d ON "
                        "d.id_document = pd.document_id") +
                        inClause("pd.praticien_id", ids) + QStringLiteral(" ORDER BY pd.document_id"));
        bindAll(q, ids);
        q.exec();
        while (q.next()) {
            append(q.integer(0), "documents",
                   object{{"praticienId", q.integer(0)},
                          {"documentId", q.integer(1)},
                          {"obligatoire", q.flag(2)},
                          {"remarque", q.optionalText(3)},
                          {"document", documentFrom(q, 4)}});
        }
    }
    {
        Query q(db, QStringLiteral("SELECT praticien_id, centre_id, horaire_prat FROM praticien_centres") +
                        inClause("praticien_id", ids) + QStringLiteral(" ORDER BY centre_id"));
        bindAll(q, ids);
        q.exec();
        while (q.next()) {
            append(q.integer(0), "centres",
                   object{{"praticienId", q.integer(0)},
                          {"centreId", q.integer(1)},
                          {"horaire_prat", objectOrEmpty(q.json(2))}});
        }
    }
    {
        Query q(db,
                QStringLiteral("SELECT pm.praticien_id, pm.motif_id, pm.duree, pm.jours_motif, m.") +
                    motifColumns +
                    QStringLiteral(" FROM praticien_motifs pm JOIN motifs m ON m.id_motif = pm.motif_id") +
                    inClause("pm.praticien_id", ids) + QStringLiteral(" ORDER BY pm.motif_id"));
        bindAll(q, ids);
        q.exec();
        while (q.next()) {
            append(q.integer(0), "motifs",
                   object{{"praticienId", q.integer(0)},
                          {"motifId", q.integer(1)},
                          {"duree", q.integer(2)},
                          {"jours_motif", objectOrEmpty(q.json(3))},
                          {"motif", motifFrom(q, 4)}});
        }
    }
    array list;
    // Results follow the id order of the first query, not the order of the ids passed in.
    for (const qint64 id : order) {
        list.push_back(std::move(byId[id]));
    }
    return list;
}

std::optional<object> praticien(QSqlDatabase db, qint64 praticienId)
{
    // One id goes through the batch loader, so a single practitioner carries the same child arrays
    // as a listed one.
    auto list = praticiens(db, std::vector<qint64>{praticienId});
    if (list.empty()) {
        return std::nullopt;
    }
    return list.front().as_object();
}

std::optional<object> account(QSqlDatabase db, qint64 userId)
{
    Query q(db,
            QStringLiteral("SELECT id_user, email, nom, prenom, role, statut FROM users WHERE id_user = ?"));
    q.bind(userId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    return accountFrom(q);
}

array accounts(QSqlDatabase db)
{
    Query q(db,
            QStringLiteral("SELECT id_user, email, nom, prenom, role, statut FROM users ORDER BY id_user"));
    q.exec();
    array list;
    while (q.next()) {
        list.push_back(accountFrom(q));
    }
    return list;
}

std::optional<object> specialite(QSqlDatabase db, qint64 specialiteId)
{
    Query q(db, QStringLiteral("SELECT id_specialite, nom_spec FROM specialites WHERE id_specialite = ?"));
    q.bind(specialiteId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    return object{{"id_specialite", q.integer(0)}, {"nom_spec", q.text(1)}};
}

std::optional<object> motif(QSqlDatabase db, qint64 motifId)
{
    Query q(db, QStringLiteral("SELECT %1 FROM motifs WHERE id_motif = ?").arg(motifColumns));
    q.bind(motifId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    return motifFrom(q);
}

array motifsOfSpecialite(QSqlDatabase db, qint64 specialiteId)
{
    Query q(
        db,
        QStringLiteral("SELECT %1 FROM motifs WHERE specialite_id = ? ORDER BY id_motif").arg(motifColumns));
    q.bind(specialiteId).exec();
    array list;
    while (q.next()) {
        list.push_back(motifFrom(q));
    }
    return list;
}

std::optional<object> document(QSqlDatabase db, qint64 documentId)
{
    Query q(db,
            QStringLiteral("SELECT id_document, libelle, description FROM documents WHERE id_document = ?"));
    q.bind(documentId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    return documentFrom(q);
}

std::optional<object> praticienCentreLink(QSqlDatabase db, qint64 praticienId, qint64 centreId)
{
    Query q(db, QStringLiteral(
                    "SELECT horaire_prat FROM praticien_centres WHERE praticien_id = ? AND centre_id = ?"));
    q.bind(praticienId).bind(centreId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    object link{
        {"praticienId", praticienId}, {"centreId", centreId}, {"horaire_prat", objectOrEmpty(q.json(0))}};
    // The practitioner and centre are embedded only when found; otherwise their keys are absent.
    // The centre comes without practitioners or operators.
    if (auto found = praticien(db, praticienId)) {
        link["praticien"] = std::move(*found);
    }
    if (auto found = centre(db, centreId)) {
        link["centre"] = std::move(*found);
    }
    return link;
}

std::optional<object> praticienMotifLink(QSqlDatabase db, qint64 praticienId, qint64 motifId)
{
    // motifFrom reads from column 2, after duree and jours_motif.
    Query q(db, QStringLiteral("SELECT pm.duree, pm.jours_motif, m.") + motifColumns +
                    QStringLiteral(" FROM praticien_motifs pm JOIN motifs m ON m.id_motif = pm.motif_id "
                                   "WHERE pm.praticien_id = ? AND pm.motif_id = ?"));
    q.bind(praticienId).bind(motifId).exec();
    if (!q.next()) {
        return std::nullopt;
    }
    return object{{"praticienId", praticienId},
                  {"motifId", motifId},
                  {"duree", q.integer(0)},
                  {"jours_motif", objectOrEmpty(q.json(1))},
                  {"motif", motifFrom(q, 2)}};
}

} // namespace velorine::server::records
