// Centres, specialties and motifs, documents and practitioners of the demonstration network. Telephone
// numbers are in the ranges reserved for fiction; addresses are real streets, names and e-mail addresses are
// invented.
#include "demo/demo.h"

#include <algorithm>
#include <boost/json.hpp>
#include <optional>
#include <string>
#include <tuple>

namespace velorine::server::demo {
namespace {

namespace json = boost::json;

// Centre opening hours, chosen by CentreSeed::hours (0 to 2). Each day maps to "HH:MM-HH:MM"
// ranges, with an empty list on closed days; insertCentre parses the chosen text.
const char* const openingHours[] = {
    R"({"lundi":["08:30-12:30","13:30-19:00"],"mardi":["08:30-12:30","13:30-19:00"],"mercredi":["08:30-12:30","13:30-19:00"],
        "jeudi":["08:30-12:30","13:30-19:00"],"vendredi":["08:30-12:30","13:30-18:00"],"samedi":["09:00-12:30"],"dimanche":[]})",
    R"({"lundi":["09:00-18:00"],"mardi":["09:00-18:00"],"mercredi":["09:00-18:00"],"jeudi":["09:00-18:00"],
        "vendredi":["09:00-17:00"],"samedi":[],"dimanche":[]})",
    R"({"lundi":["08:00-12:00","14:00-18:00"],"mardi":["08:00-12:00","14:00-18:00"],"mercredi":["08:00-12:00"],
        "jeudi":["08:00-12:00","14:00-18:00"],"vendredi":["08:00-12:00","14:00-18:00"],"samedi":["09:00-12:00"],
        "dimanche":[]})",
};

// One centre as inserted by insertCentre. Identity fields and flags go to their own columns, while
// the access, pricing and visit-preparation fields are packed into the informations JSON.
struct CentreSeed
{
    const char* nom;
    const char* tel;
    const char* email;
    const char* responsable;
    const char* siret;
    // Index into openingHours.
    int hours;
    // Stored as nv_pt; booking calls at a centre with this flag off end in a refusal.
    bool nouveauxPatients;
    bool urgences;
    // Inclusive age bounds read by booking().
    int ageMin;
    int ageMax;
    // Stored as statut_centre.
    bool actif;
    const char* adresse;
    const char* parking;
    bool pmr;
    const char* etage;
    const char* transport;
    bool ascenseur;
    const char* digicode;
    const char* tiersPayant;
    const char* depassement;
    // Appended as the last line of preparer_visite.
    const char* etapeSpecifique;
};

// Each centre's position is its index everywhere else, in PraticienSeed::centres and in the centre
// field of the call seeds. The fifth and sixth centres take no new patients, and the sixth is
// inactive.
const CentreSeed centreSeeds[] = {
    {"Centre Dentaire Lumière",
     "01 99 00 12 30",
     "accueil@lumiere.velorine.test",
     "Dr Sophie Garnier",
     "81234567800014",
     0,
     true,
     true,
     3,
     99,
     true,
     "12 rue de la République, 69002 Lyon",
     "Parking Grôlée à 200 m",
     true,
     "2e étage",
     "Métro A, station Cordeliers",
     true,
     "4821B",
     "Oui",
     "Dépassements modérés pour les prothèses, devis remis avant tout soin",
     "Se présenter à l’accueil du 2e étage"},
    {"Centre de Santé Horizon",
     "01 99 00 48 11",
     "contact@horizon.velorine.test",
     "Dr Karim Haddad",
     "82345678900021",
     1,
     true,
     true,
     0,
     99,
     true,
     "48 boulevard Voltaire, 75011 Paris",
     "Stationnement payant dans la rue",
     true,
     "Rez-de-chaussée",
     "Métro 9, station Saint-Ambroise",
     false,
     "",
     "Partiel",
     "Secteur 1 pour la médecine générale ; dépassements en implantologie",
     "Prévoir une pièce d’identité pour la création du dossier"},
    {"Centre Dentaire des Capucins",
     "01 99 00 33 80",
     "bonjour@capucins.velorine.test",
     "Dr Élodie Lambert",
     "83456789000037",
     2,
     true,
     true,
     6,
     90,
     true,
     "5 place des Capucins, 33800 Bordeaux",
     "Parking des Capucins, gratuit la première heure",
     false,
     "1er étage sans ascenseur",
     "Tram B, arrêt Victoire",
     false,
     "1902",
     "Oui",
     "Aucun dépassement sur les soins conservateurs",
     "Les patients à mobilité réduite sont reçus au cabinet du rez-de-chaussée sur demande"},
    {"Centre Médical et Dentaire Bellecour",
     "01 99 00 69 02",
     "rdv@bellecour.velorine.test",
     "Dr Marc Olivier",
     "84567890100045",
     0,
     true,
     false,
     16,
     99,
     true,
     "3 rue Gasparin, 69002 Lyon",
     "Parking Bellecour à 100 m",
     true,
     "3e étage",
     "Métro A et D, station Bellecour",
     true,
     "7734",
     "Non",
     "Honoraires libres en implantologie, devis systématique",
     "Les mineurs doivent venir accompagnés"},
    {"Centre Dentaire du Vieux-Port",
     "01 99 00 13 07",
     "accueil@vieuxport.velorine.test",
     "Dr Nathalie Castel",
     "85678901200053",
     2,
     false,
     true,
     12,
     99,
     true,
     "22 quai de Rive-Neuve, 13007 Marseille",
     "Parking Estienne d’Orves à 300 m",
     true,
     "1er étage",
     "Métro 1, station Vieux-Port",
     true,
     "2207A",
     "Partiel",
     "Dépassements limités aux prothèses",
     "Les nouveaux patients sont orientés vers le centre d’Aubagne"},
    {"Centre de Santé Saint-Michel",
     "01 99 00 31 00",
     "contact@saintmichel.velorine.test",
     "Dr Claire Dupont",
     "86789012300061",
     1,
     false,
     false,
     0,
     99,
     false,
     "10 rue des Filatiers, 31000 Toulouse",
     "Parking Esquirol à 250 m",
     false,
     "Rez-de-chaussée",
     "Métro A, station Esquirol",
     false,
     "",
     "Oui",
     "Aucun dépassement",
     "Centre fermé pour travaux jusqu’à nouvel ordre"},
};

// A motif as seeded. The three patient flags go to their own columns, pano and coneBeam form the
// prerequis object, and duree is the base length in minutes that seedPractitioner lengthens per
// practitioner.
struct MotifSeed
{
    const char* nom;
    bool nouveauPatient;
    bool patientExistant;
    bool enfant;
    bool pano;
    bool coneBeam;
    int duree;
};

struct SpecialiteSeed
{
    const char* nom;
    std::vector<MotifSeed> motifs;
};

// Each specialty's position must match the Specialty enumerator of the same name, since those
// values index this table and the directory's specialty and motif lists.
const SpecialiteSeed specialiteSeeds[] = {
    {"Omnipratique dentaire",
     {{"Consultation de contrôle", true, true, true, false, false, 20},
      {"Détartrage", true, true, false, false, false, 30},
      {"Soin de carie", false, true, true, false, false, 30},
      {"Extraction dentaire", true, true, false, true, false, 45},
      {"Urgence douleur", true, true, true, false, false, 20}}},
    {"Orthodontie",
     {{"Première consultation d’orthodontie", true, false, true, true, false, 45},
      {"Suivi d’appareil orthodontique", false, true, true, false, false, 20}}},
    {"Parodontologie",
     {{"Bilan parodontal", true, true, false, true, false, 45},
      {"Surfaçage radiculaire", false, true, false, false, false, 60}}},
    {"Implantologie",
     {{"Consultation implantaire", true, true, false, true, true, 45},
      {"Pose d’implant", false, true, false, true, true, 90}}},
    {"Pédodontie",
     {{"Première visite de l’enfant", true, false, true, false, false, 30},
      {"Soins de l’enfant", false, true, true, false, false, 30}}},
    {"Médecine générale",
     {{"Consultation de médecine générale", true, true, true, false, false, 20},
      {"Renouvellement d’ordonnance", false, true, false, false, false, 15}}},
};
// Positions in specialiteSeeds, used by PraticienSeed::specialites.
enum Specialty
{
    Omni,
    Ortho,
    Paro,
    Implanto,
    Pedo,
    Medecine
};

struct DocumentSeed
{
    const char* libelle;
    const char* description;
};

// Listed in DocumentIndex order: documentsFor names documents by enumerator, and seedPractitioner
// maps each one to the id at that position.
const DocumentSeed documentSeeds[] = {
    {"Carte Vitale", "Carte d’assurance maladie à jour"},
    {"Carte de mutuelle", "Attestation de complémentaire santé en cours de validité"},
    {"Radiographie panoramique", "Panoramique dentaire de moins de six mois"},
    {"Compte rendu de Cone Beam", "Examen tridimensionnel avec son compte rendu"},
    {"Carnet de santé", "Pour les enfants : vaccinations et antécédents"},
    {"Ordonnances en cours", "Liste des traitements pris actuellement"},
    {"Autorisation parentale", "Signée par un représentant légal pour les mineurs venant seuls"},
    {"Pièce d’identité", "Carte d’identité ou passeport"},
};
enum DocumentIndex
{
    Vitale,
    Mutuelle,
    Pano,
    ConeBeam,
    Carnet,
    Ordonnances,
    Autorisation,
    Identite
};

// A practitioner's weekly hours at one centre.
const char* const practitionerHours[] = {
    R"({"lundi":["08:30-12:30","13:30-18:00"],"mardi":["08:30-12:30","13:30-18:00"],"jeudi":["09:00-17:00"]})",
    R"({"mercredi":["09:00-12:30"],"vendredi":["08:30-12:30","14:00-19:00"],"samedi":["09:00-12:30"]})",
    R"({"lundi":["14:00-19:00"],"mardi":["14:00-19:00"],"mercredi":["14:00-19:00"],"jeudi":["14:00-19:00"]})",
    R"({"mardi":["09:00-13:00"],"jeudi":["09:00-13:00","14:00-18:00"],"vendredi":["09:00-13:00"]})",
};

// Days and periods a practitioner keeps for a motif; the last pattern keeps none.
const char* const reservedDays[] = {
    R"({"lundi":[{"periode":"matin"}],"jeudi":[{"periode":"après-midi"}]})",
    R"({"mardi":[{"periode":"toute_journee"}]})",
    R"({"mercredi":[{"periode":"debut_matin"}],"vendredi":[{"periode":"debut_apres_midi"},{"periode":"après-midi"}]})",
    R"({})",
};

// One practitioner. Empty age bounds are stored as no bound, and retard, organisation and
// notesUrgences form the restriction JSON that move() reads back. specialites decides which motifs
// the practitioner gets and, through their order, the reserved-day pattern of each.
struct PraticienSeed
{
    const char* nom;
    const char* prenom;
    std::optional<int> ageMin;
    std::optional<int> ageMax;
    bool urgence;
    bool actif;
    const char* retard;
    std::vector<const char*> organisation;
    const char* notesUrgences;
    std::vector<Specialty> specialites;
    std::vector<std::pair<int, int>> centres; // centre index, hours pattern
};

// A practitioner's position in this table is its index in the directory, which the Move seeds use:
// index 5 is the implantology practitioner linked to centres 3 and 4. Each centre pair names a
// centre index and a practitionerHours pattern.
const PraticienSeed praticienSeeds[] = {
    {"Garnier",
     "Sophie",
     16,
     99,
     true,
     true,
     "Au-delà de 10 minutes de retard, le rendez-vous est reporté",
     {"Pas de pose d’implant le samedi"},
     "Urgences acceptées en début de matinée",
     {Omni, Implanto},
     {{0, 0}, {3, 1}}},
    {"Haddad",
     "Karim",
     {},
     {},
     true,
     true,
     "Tolérance de 15 minutes",
     {},
     "Prend les urgences tous les jours",
     {Omni},
     {{1, 0}}},
    {"Lambert",
     "Élodie",
     12,
     99,
     false,
     true,
     "Tolérance de 10 minutes",
     {"Bilans parodontaux uniquement le matin"},
     "",
     {Omni, Paro},
     {{2, 0}}},
    {"Nguyen",
     "Thomas",
     6,
     45,
     false,
     true,
     "Au-delà de 5 minutes, la séance est raccourcie",
     {"Premières consultations le mercredi après-midi", "Prévoir la présence d’un parent pour les mineurs"},
     "",
     {Ortho},
     {{0, 2}, {1, 3}}},
    {"Petit",
     "Camille",
     0,
     15,
     true,
     true,
     "Tolérance de 15 minutes pour les enfants",
     {"Prévoir 5 minutes de plus pour les tout-petits"},
     "Urgences des enfants en fin de matinée",
     {Pedo},
     {{0, 1}, {2, 3}}},
    {"Moreau",
     "Julien",
     18,
     99,
     false,
     true,
     "Aucun retard accepté pour les chirurgies",
     {"Chirurgies le mardi et le jeudi"},
     "",
     {Implanto},
     {{3, 0}, {4, 3}}},
    {"Castel",
     "Nathalie",
     {},
     {},
     true,
     true,
     "Tolérance de 10 minutes",
     {},
     "Urgences du lundi au vendredi",
     {Omni},
     {{4, 0}}},
    {"Fabre",
     "Antoine",
     16,
     99,
     false,
     true,
     "Au-delà de 15 minutes, le rendez-vous est reporté",
     {},
     "",
     {Paro},
     {{1, 2}, {3, 3}}},
    {"Roussel",
     "Inès",
     {},
     {},
     true,
     true,
     "Tolérance de 10 minutes",
     {"Téléconsultation possible pour les renouvellements"},
     "Créneaux d’urgence à 11 h et à 17 h",
     {Medecine},
     {{1, 1}}},
    {"Blanc", "Hugo", 12, 99, false, true, "Tolérance de 10 minutes", {}, "", {Omni}, {{2, 2}, {4, 1}}},
    {"Mercier",
     "Léa",
     7,
     60,
     false,
     true,
     "Au-delà de 5 minutes, la séance est raccourcie",
     {},
     "",
     {Ortho},
     {{2, 1}}},
    {"Chevalier", "Paul", 16, 99, false, true, "Tolérance de 10 minutes", {}, "", {Medecine}, {{3, 2}}},
    {"Girard",
     "Manon",
     0,
     18,
     true,
     true,
     "Tolérance de 15 minutes pour les enfants",
     {},
     "Urgences des enfants le mercredi",
     {Pedo, Omni},
     {{1, 3}, {0, 3}}},
    {"Benali",
     "Yasmine",
     14,
     99,
     true,
     true,
     "Tolérance de 10 minutes",
     {"Détartrages en fin de journée"},
     "Urgences l’après-midi",
     {Omni, Paro},
     {{0, 3}, {4, 2}}},
    {"Lefèvre",
     "Olivier",
     18,
     99,
     false,
     false,
     "Aucun retard accepté",
     {"En congé jusqu’à la fin du mois"},
     "",
     {Implanto, Omni},
     {{1, 1}}},
    {"Dupont", "Claire", {}, {}, false, true, "Tolérance de 10 minutes", {}, "", {Omni}, {{5, 0}, {3, 2}}},
};

// Documents a practitioner asks for, following what they practise.
std::vector<std::tuple<DocumentIndex, bool, std::optional<std::string>>>
documentsFor(const PraticienSeed& seed)
{
    // Every practitioner asks for the Vitale card, mandatory, and the mutuelle card, optional.
    // Each later rule adds its document at most once. A practitioner of {Omni, Implanto} gets
    // Vitale, Mutuelle, ConeBeam, Pano and Identite; one of {Pedo, Omni} gets Vitale, Mutuelle,
    // Carnet and Autorisation but no Identite.
    std::vector<std::tuple<DocumentIndex, bool, std::optional<std::string>>> documents{
        {Vitale, true, std::nullopt}, {Mutuelle, false, "Pour le tiers payant"}};
    const auto practises = [&](Specialty s) {
        return std::find(seed.specialites.begin(), seed.specialites.end(), s) != seed.specialites.end();
    };
    if (practises(Implanto))
        documents.emplace_back(ConeBeam, true, "Examen prescrit lors de la consultation implantaire");
    // Pano is added once, even when several of these specialties are practised.
    if (practises(Ortho) || practises(Paro) || practises(Implanto))
        documents.emplace_back(Pano, true, "Datant de moins de six mois");
    if (practises(Ortho) || practises(Pedo)) {
        documents.emplace_back(Carnet, true, std::nullopt);
        documents.emplace_back(Autorisation, false, "Si l’enfant vient sans ses parents");
    }
    if (practises(Medecine))
        documents.emplace_back(Ordonnances, false, std::nullopt);
    if (practises(Omni) && !practises(Pedo))
        documents.emplace_back(Identite, false, "Pour une première visite");
    return documents;
}

// Inserts a centre and returns its new id. The no_show and annulation texts are the same for every
// centre, and the hours are the openingHours text the seed points to, parsed into JSON.
qint64 insertCentre(QSqlDatabase db, const CentreSeed& seed)
{
    // preparer_visite holds three lines common to all centres, followed by the centre's own step.
    const json::object informations{
        {"acces", json::object{{"adresse", seed.adresse},
                               {"parking", seed.parking},
                               {"pmr", seed.pmr},
                               {"etage", seed.etage},
                               {"transport", seed.transport},
                               {"ascenseur", seed.ascenseur},
                               {"digicode", seed.digicode}}},
        {"tarifs", json::object{{"base_secu", true},
                                {"depassement", seed.depassement},
                                {"tiers_payant", seed.tiersPayant}}},
        {"preparer_visite",
         json::array{"Apporter la carte Vitale et la carte de mutuelle",
                     "Arriver 10 minutes avant l’heure du rendez-vous",
                     "Signaler tout traitement en cours, anticoagulants notamment", seed.etapeSpecifique}},
    };
    return Query(db, QStringLiteral(
                         "INSERT INTO centres (nom, tel, email, responsable, numsiret, horaire, nv_pt, "
                         "accepte_urgences, age_min_centre, age_max_centre, no_show, annulation, "
                         "informations, statut_centre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                         "RETURNING id_centre"))
        .bind(seed.nom)
        .bind(seed.tel)
        .bind(seed.email)
        .bind(seed.responsable)
        .bind(seed.siret)
        .bindJson(json::parse(openingHours[seed.hours]))
        .bind(seed.nouveauxPatients)
        .bind(seed.urgences)
        .bind(seed.ageMin)
        .bind(seed.ageMax)
        .bind(
            "Après deux rendez-vous non honorés sans prévenir, le patient n’est reçu que sur liste d’attente")
        .bind("Annulation gratuite jusqu’à 24 heures avant le rendez-vous")
        .bindJson(informations)
        .bind(seed.actif)
        .scalar();
}

// Keeps two parallel lists in the directory: one specialty id per seed and, at the same position,
// that specialty's motif ids in seed order. So directory.motifs[s][m] is the id of
// specialiteSeeds[s].motifs[m].
void seedSpecialties(QSqlDatabase db, Directory& directory)
{
    for (const SpecialiteSeed& specialite : specialiteSeeds) {
        const qint64 id =
            Query(db, QStringLiteral("INSERT INTO specialites (nom_spec) VALUES (?) RETURNING id_specialite"))
                .bind(specialite.nom)
                .scalar();
        directory.specialites.push_back(id);
        std::vector<qint64>& motifs = directory.motifs.emplace_back();
        for (const MotifSeed& motif : specialite.motifs) {
            // The prerequis object has keys Pano and ConeBeam; move() later lists the keys set to
            // true.
            motifs.push_back(
                Query(db, QStringLiteral("INSERT INTO motifs (nom, nouveau_patient, patient_existant, "
                                         "enfant, prerequis, specialite_id) VALUES (?, ?, ?, ?, ?, ?) "
                                         "RETURNING id_motif"))
                    .bind(motif.nom)
                    .bind(motif.nouveauPatient)
                    .bind(motif.patientExistant)
                    .bind(motif.enfant)
                    .bindJson(json::object{{"Pano", motif.pano}, {"ConeBeam", motif.coneBeam}})
                    .bind(id)
                    .scalar());
        }
    }
}

// Writes a practitioner's links: one row per centre with its hours, one per specialty, one per
// motif of those specialties with a duration and reserved days, and one per document from
// documentsFor. directory must already hold the centres, specialties and motifs, and documents
// must be indexed by DocumentIndex.
void seedPractitioner(QSqlDatabase db, const PraticienSeed& seed, std::size_t position,
                      const Directory& directory, const std::vector<qint64>& documents, qint64 id)
{
    for (const auto& [centre, hours] : seed.centres) {
        Query(db, QStringLiteral("INSERT INTO praticien_centres (praticien_id, centre_id, horaire_prat) "
                                 "VALUES (?, ?, ?)"))
            .bind(id)
            .bind(directory.centres[std::size_t(centre)])
            .bindJson(json::parse(practitionerHours[hours]))
            .exec();
    }
    // Counts motifs across all of the practitioner's specialties, so the reserved-day pattern
    // keeps cycling from one specialty to the next.
    std::size_t motifCount = 0;
    for (const Specialty specialite : seed.specialites) {
        Query(db,
              QStringLiteral("INSERT INTO praticien_specialites (praticien_id, specialite_id) VALUES (?, ?)"))
            .bind(id)
            .bind(directory.specialites[specialite])
            .exec();
        const auto& motifs = specialiteSeeds[specialite].motifs;
        // The pattern is (position + motifCount) modulo the four reservedDays entries. The
        // practitioner at position 0 gets patterns 0, 1, 2, 3, 0 for the five general motifs and
        // then 1, 2 for the two implantology ones.
        for (std::size_t m = 0; m < motifs.size(); ++m) {
            // Durations and reserved days vary from one practitioner to the next.
            const std::size_t pattern = (position + motifCount++) % std::size(reservedDays);
            // The duration adds 0, 5 or 10 minutes according to position modulo 3. A 30-minute
            // Détartrage lasts 35 minutes for the practitioner at position 1 and 30 minutes for
            // the one at position 3.
            Query(db,
                  QStringLiteral("INSERT INTO praticien_motifs (praticien_id, motif_id, duree, jours_motif) "
                                 "VALUES (?, ?, ?, ?)"))
                .bind(id)
                .bind(directory.motifs[specialite][m])
                .bind(qint64(motifs[m].duree + int(position % 3) * 5))
                .bindJson(json::parse(reservedDays[pattern]))
                .exec();
        }
    }
    for (const auto& [document, obligatoire, remarque] : documentsFor(seed)) {
        Query(db, QStringLiteral(
                      "INSERT INTO praticien_documents (praticien_id, document_id, obligatoire, remarque) "
                      "VALUES (?, ?, ?, ?)"))
            .bind(id)
            .bind(documents[document])
            .bind(obligatoire)
            .bind(remarque)
            .exec();
    }
}

} // namespace

// Inserts in dependency order: centres, then specialties with their motifs, then documents, then
// practitioners, whose links need all three. Document ids stay local, indexed by DocumentIndex,
// and are used only for those links.
Directory seedDirectory(QSqlDatabase db)
{
    Directory directory;
    for (const CentreSeed& centre : centreSeeds)
        directory.centres.push_back(insertCentre(db, centre));
    seedSpecialties(db, directory);

    std::vector<qint64> documents;
    for (const DocumentSeed& document : documentSeeds) {
        documents.push_back(
            Query(db, QStringLiteral("INSERT INTO documents (libelle, description) VALUES (?, ?) "
                                     "RETURNING id_document"))
                .bind(document.libelle)
                .bind(document.description)
                .scalar());
    }

    for (std::size_t i = 0; i < std::size(praticienSeeds); ++i) {
        const PraticienSeed& seed = praticienSeeds[i];
        json::array organisation;
        for (const char* line : seed.organisation)
            organisation.emplace_back(line);
        // These are the keys move() reads: retard, organisation and notesurgences, all lowercase.
        const json::object restriction{{"retard", seed.retard},
                                       {"organisation", std::move(organisation)},
                                       {"notesurgences", seed.notesUrgences}};
        const qint64 id =
            Query(db, QStringLiteral(
                          "INSERT INTO praticiens (nom_pratic, prenom_pratic, restriction, age_min_prat, "
                          "age_max_prat, urgence, statut_praticien) VALUES (?, ?, ?, ?, ?, ?, ?) "
                          "RETURNING id_praticien"))
                .bind(seed.nom)
                .bind(seed.prenom)
                .bindJson(restriction)
                .bind(seed.ageMin ? std::optional<qint64>(*seed.ageMin) : std::nullopt)
                .bind(seed.ageMax ? std::optional<qint64>(*seed.ageMax) : std::nullopt)
                .bind(seed.urgence)
                .bind(seed.actif)
                .scalar();
        // Practitioner ids are pushed in seed order, which the Move call seeds rely on.
        directory.praticiens.push_back(id);
        seedPractitioner(db, seed, i, directory, documents, id);
    }
    return directory;
}

} // namespace velorine::server::demo
