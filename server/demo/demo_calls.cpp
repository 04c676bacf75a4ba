// Calls of the last nine days, journaled step by step as the operator console does, with the decisions the
// engines reach on the demonstration data.
#include "decisions/appointment_store.h"
#include "decisions/protocols.h"
#include "demo/demo.h"

#include <QDateTime>
#include <QTimeZone>
#include <boost/json.hpp>
#include <variant>

namespace velorine::server::demo {
namespace {

namespace json = boost::json;

// Seed of an appointment-booking call. specialite indexes the directory's specialties and motif
// indexes that specialty's motifs. age, in years, is checked against the centre's range and also
// turned into a birth date for the journal.
struct Booking
{
    std::size_t specialite;
    std::size_t motif;
    bool nouveauPatient;
    int age;
};

// Seed of an emergency call. type picks the emergency type and, together with the call's centre,
// the protocol that evaluates it.
struct Emergency
{
    std::size_t type;
    const char* answers; // by question key, in the form the evaluation receives them
};

// Seed of a call that moves an appointment. praticien indexes the directory's practitioners, and
// specialite and motif pick the motif as in Booking. inDays places the planned date after the
// seeding day, and heure is journaled exactly as written.
struct Move
{
    std::size_t praticien;
    std::size_t specialite;
    std::size_t motif;
    int inDays;
    const char* heure;
};

// An information call carries no data: seedCalls journals only its start and end and stores a
// fixed message as the decision.
struct Information
{};

// One journaled call. It took place daysAgo days before the day of the seeding clock, at
// hour:minute local time, and content selects which of the four call paths seedCalls follows.
struct CallSeed
{
    int daysAgo;
    int hour;
    int minute;
    std::size_t account; // index in the accounts, the administrator first
    // Index in the directory's centres. The same number also selects the centre's row of emergency
    // protocols.
    std::size_t centre;
    std::variant<Booking, Emergency, Move, Information> content;
};

// Fourteen calls, ordered from one to nine days ago. The first, Booking{0, 1, true, 34} at centre
// 0, asks for the first specialty's second motif for a new patient of 34; centre 0 is open to ages
// 3 to 99 and to new patients, so it accepts. Booking{3, 0, true, 61} at centre 4 ends with the
// refusal message, because that centre takes no new patients.
const CallSeed callSeeds[] = {
    {1, 9, 12, 1, 0, Booking{0, 1, true, 34}},
    {1, 10, 47, 4, 1,
     Emergency{0,
               R"({"intensite": 9, "duree": "un_a_trois_jours", "antalgique_efficace": false, "fievre": false,
                      "description": "Douleur lancinante en bas à gauche"})"}},
    {1, 15, 5, 3, 2, Information{}},
    {2, 8, 40, 2, 1, Booking{5, 0, false, 52}},
    {2, 11, 20, 1, 3, Move{5, 3, 0, 6, "10:30"}},
    {2, 16, 30, 4, 0,
     Emergency{
         1, R"({"dent_expulsee": true, "age": 9, "saignement": "leger", "circonstances": "Chute au parc"})"}},
    {3, 9, 55, 3, 4, Booking{3, 0, true, 61}},
    {3, 14, 10, 2, 1,
     Emergency{
         2, R"({"difficulte_respirer": false, "gonflement": true, "temperature": 38, "localisation": "joue",
                      "traitement": "Antibiotiques depuis hier soir"})"}},
    {4, 10, 0, 1, 0, Booking{1, 0, true, 11}},
    {5, 9, 30, 4, 2, Move{2, 2, 0, 3, "14:15"}},
    {6, 11, 45, 3, 2,
     Emergency{0, R"({"intensite": 4, "duree": "moins_24h", "antalgique_efficace": true, "fievre": false,
                      "description": null})"}},
    {7, 17, 20, 2, 1, Information{}},
    {8, 8, 50, 1, 3, Booking{2, 0, false, 45}},
    {9, 12, 15, 4, 4, Emergency{1, R"({"dent_expulsee": false, "age": 34, "saignement": "abondant",
                      "circonstances": "Choc lors d’un match de rugby"})"}},
};

// The journal of one call, numbered from 1 as the console numbers it.
class Journal
{
public:
    // Holds the connection only; nothing reaches the database until write().
    explicit Journal(QSqlDatabase db)
        : m_db(db)
    {}

    // Buffers one step, with ordre set to the count of steps already buffered plus one, so
    // CALL_START is 1. Each pair in ids becomes an extra top-level key of the step, which write()
    // moves into its own column. Only typeUrgId, urgenceId, specialiteId, motifId and praticienId
    // are read back there; any other key is stored nowhere.
    void step(const char* actionKey, const char* type, const char* label, json::object data = {},
              std::vector<std::pair<const char*, qint64>> ids = {})
    {
        json::object step{{"ordre", qint64(m_steps.size() + 1)},
                          {"type", type},
                          {"label", label},
                          {"data", std::move(data)},
                          {"actionKey", actionKey}};
        for (const auto& [key, id] : ids)
            step[key] = id;
        m_steps.push_back(std::move(step));
    }

    // Inserts the call row first, so the id returned by that insert can be bound as appel_id on
    // every buffered step; the steps follow in buffered order. Call it after the last step: steps
    // buffered later are not stored, and a second call would insert a second call row. urgenceId
    // and delais are given only for emergencies.
    void write(qint64 dateMs, const char* type, qint64 userId, qint64 centreId, const json::value& decision,
               std::optional<qint64> urgenceId = std::nullopt,
               std::optional<std::string> delais = std::nullopt)
    {
        const qint64 id =
            Query(m_db, QStringLiteral("INSERT INTO appels (date_appel_ms, type, user_id, centre_id, "
                                       "decision, urgence_id, delais_propose) VALUES (?, ?, ?, ?, ?, "
                                       "?, ?) RETURNING id_appel"))
                .bind(dateMs)
                .bind(type)
                .bind(userId)
                .bind(centreId)
                .bindJson(decision)
                .bind(urgenceId)
                .bind(delais)
                .scalar();
        for (const json::object& step : m_steps) {
            // Reads an id that step() stored as qint64, or nothing when the step carried none, so
            // each step fills only the id columns it names.
            const auto optionalId = [&](const char* key) {
                const json::value* value = step.if_contains(key);
                return value ? std::optional<qint64>(value->as_int64()) : std::nullopt;
            };
            Query(m_db,
                  QStringLiteral("INSERT INTO appel_etapes (appel_id, ordre, type, label, data, action_key, "
                                 "type_urg_id, urgence_id, specialite_id, motif_id, praticien_id) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
                .bind(id)
                .bind(step.at("ordre").as_int64())
                .bind(std::string(step.at("type").as_string()))
                .bind(std::string(step.at("label").as_string()))
                .bindJson(step.at("data"))
                .bind(std::string(step.at("actionKey").as_string()))
                .bind(optionalId("typeUrgId"))
                .bind(optionalId("urgenceId"))
                .bind(optionalId("specialiteId"))
                .bind(optionalId("motifId"))
                .bind(optionalId("praticienId"))
                .exec();
        }
    }

private:
    QSqlDatabase m_db;
    std::vector<json::object> m_steps;
};

// Returns the first column of the first matching row, or an empty string when the id matches no
// row. sql must take the id as its only parameter.
std::string nameOf(QSqlDatabase db, const QString& sql, qint64 id)
{
    Query query(db, sql);
    query.bind(id).exec();
    return query.next() ? query.text(0) : std::string();
}

// Subtracts 37 days beyond the years so the birthday has already passed. A patient of 34 is born
// 34 years and 37 days before today, so an age computed from that date is 34, not 33.
QDate birthDate(QDate today, int age)
{
    return today.addYears(-age).addDays(-37);
}

// Journals the four booking steps in the console's order (patient type, age, specialty, motif)
// before any decision, then asks the appointment engine which of the centre's practitioners fit.
// The age check only changes the journaled text and the call goes on. A centre whose nv_pt flag is
// off ends the call with a refusal message instead, after those four steps.
json::value booking(QSqlDatabase db, Journal& journal, const Directory& directory, qint64 centreId,
                    QDate today, const Booking& seed)
{
    Query centre(
        db, QStringLiteral("SELECT nv_pt, age_min_centre, age_max_centre FROM centres WHERE id_centre = ?"));
    centre.bind(centreId).exec();
    centre.next();
    const bool acceptsNew = centre.flag(0);
    // Both bounds are inclusive: with a range of 6 to 90, a patient of 6 or of 90 is accepted.
    const bool ageAccepted = seed.age >= centre.integer(1) && seed.age <= centre.integer(2);

    const qint64 specialite = directory.specialites[seed.specialite];
    const qint64 motif = directory.motifs[seed.specialite][seed.motif];
    if (seed.nouveauPatient)
        journal.step("RDV_PATIENT_TYPE", "CHOIX", "Patient nouveau", {{"nouveau patient", true}});
    else
        journal.step("RDV_PATIENT_TYPE", "CHOIX", "Patient existant", {{"patient existant", true}});
    journal.step(
        "RDV_AGE_VALIDATION", "QUESTION", "Âge du patient renseigné",
        {{"dateNaissance",
          QDateTime(birthDate(today, seed.age), QTime(0, 0)).toString(Qt::ISODateWithMs).toStdString()},
         {"age", seed.age},
         {"accepted",
          ageAccepted ? "Tranche d'age accepté" : "Ce centre n’accepte pas cette tranche d’âge"}});
    journal.step(
        "RDV_SELECT_SPECIALITE", "CHOIX", "Spécialité sélectionnée",
        {{"nom", nameOf(db, QStringLiteral("SELECT nom_spec FROM specialites WHERE id_specialite = ?"),
                        specialite)}},
        {{"specialiteId", specialite}});
    journal.step("RDV_SELECT_MOTIF", "CHOIX", "Motif de consultation sélectionné",
                 {{"nom", nameOf(db, QStringLiteral("SELECT nom FROM motifs WHERE id_motif = ?"), motif)}},
                 {{"motifId", motif}});

    // The refusal depends on the centre's flag alone; nouveauPatient only chooses the label of the
    // first step.
    if (!acceptsNew)
        return json::object{{"message", "Ce centre n’accepte pas de nouveaux patients pour le moment"}};
    // The engine receives the patient's age, specialty and motif, the practitioners attached to
    // this centre and the motif's stored prerequisites.
    const std::vector<CentrePractitioner> practitioners = centrePractitioners(db, centreId);
    const AppointmentDecision decision =
        decideAppointment({seed.age, specialite, motif}, practitioners, motifPrerequisites(db, motif));
    // The journal keeps the flat form: the prerequisites and the practitioners side by side.
    return toJson(decision).at("praticiens");
}

// Result of an emergency call: the decision JSON, the protocol id stored as the call's urgence_id,
// and the proposed delay as text, absent when the evaluation gives none.
struct EmergencyOutcome
{
    json::value decision;
    qint64 protocol;
    std::optional<std::string> delais;
};

// Journals the type choice, then one answer step per protocol question in the protocol's order,
// not in the order of the seed's answers, and finally evaluates the protocol on the whole answer
// object. The protocol comes from the centre's row, so the same type may be judged by different
// protocols at different centres.
EmergencyOutcome emergency(QSqlDatabase db, Journal& journal, const Emergencies& emergencies,
                           std::size_t centreIndex, const Emergency& seed)
{
    const qint64 type = emergencies.types[seed.type];
    const qint64 protocolId = emergencies.protocols[centreIndex][seed.type];
    journal.step(
        "URG_SELECT_TYPE", "CHOIX", "Type d'urgence sélectionné",
        {{"nom", nameOf(db, QStringLiteral("SELECT nom FROM type_urgences WHERE id_type = ?"), type)}},
        {{"typeUrgId", type}});

    // as_object throws if the seed's text is not a JSON object; every seed in callSeeds is one.
    const json::object answers = json::parse(seed.answers).as_object();
    const json::object protocol = *loadProtocol(db, protocolId);
    for (const json::value& questionValue : protocol.at("questions").as_array()) {
        const json::object& question = questionValue.as_object();
        const json::value* answer = answers.if_contains(question.at("key").as_string());
        // A question with no answer, or with a null answer such as the description in the sixth
        // call, gets no step. The evaluation still receives the null.
        if (!answer || answer->is_null())
            continue;
        // The console journals what the question produced: a switch state, the typed text, or the option
        // chosen.
        json::value produced = *answer;
        const std::string_view kind = question.at("type").as_string();
        // An INT answer is journaled as decimal text: intensite 9 becomes "9".
        if (kind == "INT")
            produced = std::to_string(answer->as_int64());
        // A SELECT answer is journaled as the id of the option whose value equals it. If several
        // options match, the last one wins; if none matches, the raw answer stays. Other kinds,
        // such as boolean switches and free text, go in unchanged.
        if (kind == "SELECT") {
            for (const json::value& option : question.at("options").as_array()) {
                if (option.at("value") == *answer)
                    produced = option.at("id");
            }
        }
        journal.step("URG_QUESTION_ANSWER", "QUESTION", "Réponse à une question",
                     {{"questionText", question.at("label")}, {"value", std::move(produced)}},
                     {{"urgenceId", protocolId}});
    }
    const EvaluationOutcome outcome = evaluateProtocol(*loadForEvaluation(db, protocolId), answers);
    std::optional<std::string> delais;
    // delais_propose stores the delay as decimal text.
    if (outcome.delaisValue)
        delais = std::to_string(*outcome.delaisValue);
    return {toJson(outcome), protocolId, delais};
}

// Journals the practitioner, motif, planned date and planned time. It then gathers what the
// console shows for the move: the motif's prerequisites, the practitioner's reserved days and
// duration for that motif, the practitioner's hours at this centre, and the restriction notes. For
// Move{5, 3, 0, 6, "10:30"} at centre 3 it reads the sixth practitioner's first implantology
// motif, which that practitioner holds at centre 3.
json::value move(QSqlDatabase db, Journal& journal, const Directory& directory, qint64 centreId, QDate today,
                 qint64 nowMs, const Move& seed)
{
    const qint64 praticienId = directory.praticiens[seed.praticien];
    const qint64 motifId = directory.motifs[seed.specialite][seed.motif];
    Query praticien(db, QStringLiteral("SELECT prenom_pratic, nom_pratic, restriction FROM praticiens "
                                       "WHERE id_praticien = ?"));
    praticien.bind(praticienId).exec();
    praticien.next();
    // Given name first, then family name.
    const std::string name = praticien.text(0) + " " + praticien.text(1);
    const json::value restriction = praticien.json(2);
    const std::string motifName =
        nameOf(db, QStringLiteral("SELECT nom FROM motifs WHERE id_motif = ?"), motifId);

    journal.step("MOVE_SELECT_PRATICIEN", "CHOIX", "Praticien concerné", {{"praticien", name}},
                 {{"praticienId", praticienId}});
    journal.step("MOVE_SELECT_MOTIF", "CHOIX", "Motif", {{"motif", motifName}}, {{"motifId", motifId}});
    // The planned date is inDays after the seeding day, at midnight local time, in ISO form with
    // milliseconds.
    journal.step(
        "MOVE_SET_DATE", "CHOIX", "Date prévue de Rendez vous",
        {{"date prévue",
          QDateTime(today.addDays(seed.inDays), QTime(0, 0)).toString(Qt::ISODateWithMs).toStdString()}});
    journal.step("MOVE_SET_TIME", "CHOIX", "Heure prévue de Rendez vous", {{"heure", seed.heure}});

    // Defaults kept when the practitioner is not attached to this centre or has no setting for the
    // motif: an empty object for the days, null for the duration and an empty object for the
    // hours.
    json::value joursMotif = json::object();
    json::value duree = nullptr;
    json::value horaires = json::object();
    // Only this practitioner's entry at this centre is read, and within it only the setting for
    // this motif.
    for (const CentrePractitioner& practitioner : centrePractitioners(db, centreId)) {
        if (practitioner.id != praticienId)
            continue;
        horaires = practitioner.horairePrat;
        for (const MotifSetting& setting : practitioner.motifs) {
            if (setting.motifId == motifId) {
                joursMotif = setting.joursMotif;
                duree = setting.duree;
            }
        }
    }
    json::array prerequis;
    // The stored prerequisites are an object of flags, and only keys set to true become names, so
    // {"Pano": true, "ConeBeam": false} yields ["Pano"]. Anything other than an object yields an
    // empty list.
    if (const json::value stored = motifPrerequisites(db, motifId); stored.is_object()) {
        for (const auto& [key, value] : stored.get_object()) {
            if (value == true)
                prerequis.emplace_back(key);
        }
    }
    // The restriction object must hold retard, organisation and notesurgences, as seedDirectory
    // writes them; at() throws on a missing key.
    const json::object& rules = restriction.as_object();
    std::string organisation;
    // Organisation lines are joined with ", "; when there is no line, the field shows "-".
    for (const json::value& line : rules.at("organisation").as_array())
        organisation += (organisation.empty() ? "" : ", ") + std::string(line.as_string());
    // The timestamp is nowMs, which seedCalls sets to the call's own time rather than the seeding
    // clock.
    return json::object{
        {"prerequis", std::move(prerequis)},
        {"joursMotif", std::move(joursMotif)},
        {"duree", std::move(duree)},
        {"retard", rules.at("retard")},
        {"organisation", organisation.empty() ? "-" : organisation},
        {"notesUrgences", rules.at("notesurgences")},
        {"horairesPraticien", std::move(horaires)},
        {"timestamp", QDateTime::fromMSecsSinceEpoch(nowMs).toString(Qt::ISODateWithMs).toStdString()},
    };
}

} // namespace

// For each seed, builds a fresh journal, opens it with CALL_START and follows the path its content
// selects. It closes with CALL_END and only then writes the call, since write() stores only steps
// already buffered. today is taken once from nowMs, so every call date is counted back from the
// same day.
void seedCalls(QSqlDatabase db, const Directory& directory, const Emergencies& emergencies,
               const std::vector<Operator>& operators, qint64 nowMs)
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    for (const CallSeed& seed : callSeeds) {
        // Built in local time: the seed {1, 9, 12, ...} falls yesterday at 09:12.
        const QDateTime date(today.addDays(-seed.daysAgo), QTime(seed.hour, seed.minute));
        const qint64 dateMs = date.toMSecsSinceEpoch();
        // account indexes the operators that seedAccounts filled, with the administrator at 0.
        const qint64 userId = operators[seed.account].id;
        const qint64 centreId = directory.centres[seed.centre];

        Journal journal(db);
        journal.step("CALL_START", "ACTION", "Début de l'appel");
        if (const auto* booked = std::get_if<Booking>(&seed.content)) {
            const json::value decision = booking(db, journal, directory, centreId, today, *booked);
            journal.step("CALL_END", "ACTION", "Fin de l'appel");
            journal.write(dateMs, "PRISE_RDV", userId, centreId, decision);
        } else if (const auto* urgent = std::get_if<Emergency>(&seed.content)) {
            // Passes the centre's index, not its id, because emergency protocols are kept per
            // centre position.
            const EmergencyOutcome outcome = emergency(db, journal, emergencies, seed.centre, *urgent);
            journal.step("CALL_END", "ACTION", "Fin de l'appel");
            journal.write(dateMs, "URGENCE", userId, centreId, outcome.decision, outcome.protocol,
                          outcome.delais);
        } else if (const auto* moved = std::get_if<Move>(&seed.content)) {
            const json::value decision = move(db, journal, directory, centreId, today, dateMs, *moved);
            journal.step("CALL_END", "ACTION", "Fin de l'appel");
            journal.write(dateMs, "DEPLACER_RDV", userId, centreId, decision);
        } else {
            journal.step("CALL_END", "ACTION", "Fin de l'appel");
            journal.write(dateMs, "INFO_GENERALE", userId, centreId,
                          json::object{{"message", "Appel informatif sans action médicale"}});
        }
    }
}

} // namespace velorine::server::demo
