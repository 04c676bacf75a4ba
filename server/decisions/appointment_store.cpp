/*
 * Loads everything the appointment decision needs about the practitioners of one centre. The first
 * query yields one entry per linked practitioner, ordered by identifier. Three more queries attach
 * specialties, motifs and required documents to those entries through a map from practitioner id
 * to vector position. A separate lookup returns a motif's stored prerequisites.
 */
#include "decisions/appointment_store.h"

#include <map>

namespace velorine::server {

namespace json = boost::json;

std::vector<CentrePractitioner> centrePractitioners(QSqlDatabase db, qint64 centreId)
{
    std::vector<CentrePractitioner> practitioners;
    // Practitioner id to position in practitioners, so child rows from the later queries find
    // their owner without searching.
    std::map<qint64, std::size_t> index;
    Query rows(db,
               QStringLiteral("SELECT p.id_praticien, p.nom_pratic, p.prenom_pratic, p.statut_praticien, "
                              "p.age_min_prat, p.age_max_prat, pc.horaire_prat FROM praticien_centres pc "
                              "JOIN praticiens p ON p.id_praticien = pc.praticien_id WHERE pc.centre_id = ? "
                              "ORDER BY p.id_praticien"));
    rows.bind(centreId).exec();
    while (rows.next()) {
        CentrePractitioner practitioner;
        practitioner.id = rows.integer(0);
        practitioner.nom = rows.text(1);
        practitioner.prenom = rows.text(2);
        practitioner.active = rows.flag(3);
        // A NULL age bound leaves the optional empty, meaning no limit on that side.
        if (!rows.isNull(4))
            practitioner.ageMin = rows.integer(4);
        if (!rows.isNull(5))
            practitioner.ageMax = rows.integer(5);
        practitioner.horairePrat = rows.json(6);
        index[practitioner.id] = practitioners.size();
        practitioners.push_back(std::move(practitioner));
    }

    // Each child query restricts through the same praticien_centres rows as the first, and orders
    // by practitioner and then child id, so each list keeps ascending id order.
    Query specialties(db,
                      QStringLiteral("SELECT ps.praticien_id, ps.specialite_id FROM praticien_specialites ps "
                                     "JOIN praticien_centres pc ON pc.praticien_id = ps.praticien_id "
                                     "WHERE pc.centre_id = ? ORDER BY ps.praticien_id, ps.specialite_id"));
    specialties.bind(centreId).exec();
    // index.at throws std::out_of_range for a practitioner id the first query did not load,
    // instead of creating an entry.
    while (specialties.next())
        practitioners[index.at(specialties.integer(0))].specialiteIds.push_back(specialties.integer(1));

    Query motifs(db, QStringLiteral("SELECT pm.praticien_id, pm.motif_id, pm.duree, pm.jours_motif "
                                    "FROM praticien_motifs pm JOIN praticien_centres pc "
                                    "ON pc.praticien_id = pm.praticien_id WHERE pc.centre_id = ? "
                                    "ORDER BY pm.praticien_id, pm.motif_id"));
    motifs.bind(centreId).exec();
    while (motifs.next()) {
        practitioners[index.at(motifs.integer(0))].motifs.push_back(
            {motifs.integer(1), motifs.integer(2), motifs.json(3)});
    }

    Query documents(
        db, QStringLiteral("SELECT pd.praticien_id, d.id_document, d.libelle, pd.obligatoire, pd.remarque "
                           "FROM praticien_documents pd JOIN documents d ON d.id_document = pd.document_id "
                           "JOIN praticien_centres pc ON pc.praticien_id = pd.praticien_id "
                           "WHERE pc.centre_id = ? ORDER BY pd.praticien_id, d.id_document"));
    documents.bind(centreId).exec();
    while (documents.next()) {
        // The remark stays std::nullopt unless the column holds a value.
        RequiredDocument document{documents.integer(1), documents.text(2), documents.flag(3), std::nullopt};
        if (!documents.isNull(4))
            document.remarque = documents.text(4);
        practitioners[index.at(documents.integer(0))].documents.push_back(std::move(document));
    }
    return practitioners;
}

json::value motifPrerequisites(QSqlDatabase db, std::optional<qint64> motifId)
{
    if (!motifId)
        return nullptr;
    Query motif(db, QStringLiteral("SELECT prerequis FROM motifs WHERE id_motif = ?"));
    motif.bind(*motifId).exec();
    // Both the missing-motif case and the unknown-motif case yield a JSON null, so callers see no
    // difference.
    return motif.next() ? motif.json(0) : json::value();
}

} // namespace velorine::server
