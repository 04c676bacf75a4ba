// Decoding and encoding a directory answer of 10,000 centres, against the raw parse of the same bytes.
// The counter "decode_vs_parse" is the record decoding time divided by the raw parse time (aim: under 2).
#include "wire/records.h"

#include <benchmark/benchmark.h>
#include <ctime>

using namespace velorine;

namespace {

// Each centre carries three practitioners, so the answer holds 10,000 centre objects and 30,000
// nested practitioner objects.
constexpr int centreCount = 10'000;

// Mixes set and null fields (age_max_prat, jours_dedie, description), nested objects and string
// arrays; "urgence" alternates with the id's parity, so even ids get true.
boost::json::object praticienJson(int id)
{
    return {
        {"id_praticien", id},
        {"nom_pratic", "Durand-" + std::to_string(id)},
        {"prenom_pratic", "Élise"},
        {"restriction",
         {{"retard", "Au-delà de 15 minutes, le rendez-vous est reporté"},
          {"organisation", {"Pas de premier rendez-vous le vendredi", "Enfants le mercredi"}},
          {"notesurgences", "Prévenir l’assistante avant toute urgence"}}},
        {"age_min_prat", 3},
        {"age_max_prat", nullptr},
        {"urgence", id % 2 == 0},
        {"statut_praticien", true},
        {"specialites",
         {{{"praticienId", id},
           {"specialiteId", 3},
           {"jours_dedie", nullptr},
           {"specialite", {{"id_specialite", 3}, {"nom_spec", "Orthodontie"}}}}}},
        {"documents",
         {{{"praticienId", id},
           {"documentId", 2},
           {"obligatoire", true},
           {"remarque", "Moins de six mois"},
           {"document", {{"id_document", 2}, {"libelle", "Radio panoramique"}, {"description", nullptr}}}}}},
    };
}

boost::json::object centreJson(int id)
{
    // Five weekdays each get two time ranges and Saturday gets one; other days are absent from the
    // object.
    boost::json::object horaire;
    for (const char* day : {"lundi", "mardi", "mercredi", "jeudi", "vendredi"})
        horaire[day] = {"08:30-12:30", "14:00-19:00"};
    horaire["samedi"] = {"09:00-12:00"};
    boost::json::array praticiens;
    // Practitioner ids are id * 10 + i, so centre 7 holds practitioners 70, 71 and 72, unique
    // across centres.
    for (int i = 0; i < 3; ++i)
        praticiens.emplace_back(praticienJson(id * 10 + i));
    return {
        {"id_centre", id},
        {"nom", "Centre dentaire Saint-Éloi n°" + std::to_string(id)},
        {"tel", "01 45 67 89 10"},
        {"email", "contact" + std::to_string(id) + "@centre-dentaire.fr"},
        {"responsable", "Dr Camille Roux"},
        {"numsiret", "12345678900011"},
        {"horaire", std::move(horaire)},
        {"nv_pt", true},
        {"accepte_urgences", id % 3 != 0},
        {"age_min_centre", 0},
        {"age_max_centre", 120},
        {"no_show", "Deux absences non excusées entraînent la fin du suivi"},
        {"annulation", "Annulation gratuite jusqu’à 48 heures avant"},
        {"informations",
         {{"acces",
           {{"adresse", "12 rue de la République, 69002 Lyon"},
            {"parking", "Parking public à 100 m"},
            {"pmr", true},
            {"etage", "2e étage"},
            {"transport", "Métro A, arrêt Cordeliers"},
            {"ascenseur", true},
            {"digicode", "4512A"}}},
          {"tarifs",
           {{"base_secu", true}, {"depassement", "Dépassements modérés"}, {"tiers_payant", "Partiel"}}},
          {"preparer_visite", {"Carte vitale", "Ordonnance", "Radios récentes"}}}},
        {"statut_centre", true},
        {"praticiens", std::move(praticiens)},
        {"operatrices",
         {{{"id_user", id * 2},
           {"email", "zoe.martin@accueil.fr"},
           {"nom", "Martin"},
           {"prenom", "Zoé"},
           {"role", "OPERATRICE"},
           {"statut", true}}}},
    };
}

const std::string& answerText()
{
    // Built once, on the first call, and shared by all three benchmarks; each calls it before its
    // timed loop, so building and serializing the answer is never timed.
    static const std::string text = [] {
        boost::json::array centres;
        centres.reserve(centreCount);
        for (int id = 1; id <= centreCount; ++id)
            centres.emplace_back(centreJson(id));
        return boost::json::serialize(centres);
    }();
    return text;
}

// CPU time of this thread: the machine is shared, and wall time would count the other processes.
double cpuSeconds()
{
    timespec now{};
    // Thread CPU clock; 2 s and 500,000,000 ns convert to 2.5 seconds.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void rawParse(benchmark::State& state)
{
    const std::string& text = answerText();
    // Each iteration parses the whole text afresh; DoNotOptimize keeps the parsed value from being
    // discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::json::parse(text));
    // Iterations times answer size, so the report shows the parse throughput in bytes per second.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// Times the record decoding of an already parsed answer, and the raw parse of the same bytes in the same
// iterations, so that the ratio compares like with like.
void decodeRecords(benchmark::State& state)
{
    const std::string& text = answerText();
    double parseSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        const boost::json::value value = boost::json::parse(text);
        // Parse time is summed only for the ratio; it is not passed to SetIterationTime, so the
        // reported time excludes it.
        parseSeconds += cpuSeconds() - start;
        start = cpuSeconds();
        const QList<CentrePtr> centres = json::decodeList<Centre>(value, "Centre");
        const double seconds = cpuSeconds() - start;
        decodeSeconds += seconds;
        // With UseManualTime, this decode-only figure becomes the iteration's reported time
        // instead of the wall time of the whole loop body.
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(centres.size());
    }
    // Summed over the same iterations, so for example 700 ms of decoding against 400 ms of parsing
    // gives 1.75.
    state.counters["decode_vs_parse"] = decodeSeconds / parseSeconds;
    state.counters["centres"] = centreCount;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void encodeRecords(benchmark::State& state)
{
    // Parsed and decoded once outside the loop, so only building the JSON from records and
    // serializing it are timed.
    const QList<CentrePtr> centres = json::decodeList<Centre>(boost::json::parse(answerText()), "Centre");
    for (auto _ : state) {
        boost::json::array array;
        array.reserve(std::size_t(centres.size()));
        for (const CentrePtr& centre : centres)
            array.emplace_back(centre->toJson());
        // Serialization is inside the timed loop, so its cost counts as part of encoding.
        benchmark::DoNotOptimize(boost::json::serialize(array));
    }
    state.counters["centres"] = centreCount;
}

} // namespace

BENCHMARK(rawParse)->Unit(benchmark::kMillisecond);
// Reported time comes from SetIterationTime rather than the clock around each iteration.
BENCHMARK(decodeRecords)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(encodeRecords)->Unit(benchmark::kMillisecond);

// Supplies main, which runs the three registered benchmarks.
BENCHMARK_MAIN();
