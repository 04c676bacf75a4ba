/*
 * Checks how call-journal, decision and statistics records are read from JSON and what they write
 * back. The local `encode` function turns a record name into a call to that record's `fromJson`,
 * then to its `toJson` where the record has one. The failure rows run inputs through `encode` and
 * compare the key that `failingKey` reports. The written-form rows compare the serialized output
 * byte for byte, so key order counts. The remaining slots build a call journal by hand, read a
 * full call history, and check the counters and the per-type call counts.
 */
#include "wire/journal.h"
#include "wire/stats.h"
#include "wire_test_support.h"

using namespace velorine;
using velorine::test::decoded;
using velorine::test::failingKey;
using velorine::test::js;
using velorine::test::text;

namespace {

// Gives the written form of a record named by `record`. `HistoriqueAppel`, `Stats` and
// `HistoriqueStats` are only decoded and give an empty object, so rows naming them can test
// decoding but not output.
boost::json::object encode(const QString& record, const boost::json::value& value)
{
    if (record == u"HistoriqueEtapeDto")
        return HistoriqueEtapeDto::fromJson(value)->toJson();
    if (record == u"RdvDecision")
        return RdvDecision::fromJson(value)->toJson();
    if (record == u"PraticienDecision")
        return PraticienDecision::fromJson(value)->toJson();
    if (record == u"DocumentDecision")
        return DocumentDecision::fromJson(value)->toJson();
    if (record == u"CentreStats")
        return CentreStats::fromJson(value)->toJson();
    // Decoding alone is what these rows test. The decoded record is dropped and `{}` keeps the
    // return type.
    if (record == u"HistoriqueAppel") {
        HistoriqueAppel::fromJson(value);
        return {};
    }
    if (record == u"Stats") {
        Stats::fromJson(value);
        return {};
    }
    if (record == u"HistoriqueStats") {
        HistoriqueStats::fromJson(value);
        return {};
    }
    // `qFatal` aborts the whole test run, so a misspelled record name in any data row stops every
    // test instead of failing one row.
    qFatal("unknown record");
}

// Holds every member a call needs to decode, as the "call minimal" row shows. It has no trailing
// comma, so each extra must begin with its own comma.
const char* const appelBase =
    R"("id_appel":1,"date_appel":"2024-03-04T10:15:00","type":"URGENCE","etapes":[],)"
    R"("userId":2,"centreId":3)";

// Wraps the base members and `extra` in braces. For example, `appel(R"(,"decision":null)")` gives
// `{"id_appel":1,…,"centreId":3,"decision":null}`.
QByteArray appel(const char* extra = "")
{
    return "{" + QByteArray(appelBase) + extra + "}";
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a record, an input and the key the decoder must report. The `decoded` marker
    // stands for inputs that must be read without failure.
    void decodingFailures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        // Converts the record name to a `QString` so that every row fills the three columns the
        // same way.
        const auto row = [](const char* name, const char* record, const QByteArray& input,
                            const QString& key) {
            QTest::newRow(name) << QString::fromUtf8(record) << input << key;
        };
        const QString ok = decoded;
        row("step minimal", "HistoriqueEtapeDto", R"({"ordre":1,"type":"ACTION","label":"Début"})", ok);
        row("step order text", "HistoriqueEtapeDto", R"({"ordre":"1","type":"ACTION","label":"Début"})",
            "ordre");
        row("step without type", "HistoriqueEtapeDto", R"({"ordre":1,"label":"Début"})", "type");
        row("step label number", "HistoriqueEtapeDto", R"({"ordre":1,"type":"ACTION","label":3})", "label");
        row("step action key number", "HistoriqueEtapeDto",
            R"({"ordre":1,"type":"ACTION","label":"L","actionKey":5})", "actionKey");
        row("step motif real", "HistoriqueEtapeDto",
            R"({"ordre":1,"type":"ACTION","label":"L","motifId":1.5})", "motifId");
        row("call minimal", "HistoriqueAppel", appel(), ok);
        row("call without user id", "HistoriqueAppel",
            R"({"id_appel":1,"date_appel":"d","type":"URGENCE","etapes":[],"centreId":3})", "userId");
        row("call without steps", "HistoriqueAppel",
            R"({"id_appel":1,"date_appel":"d","type":"URGENCE","userId":2,"centreId":3})", "etapes");
        row("call date number", "HistoriqueAppel",
            R"({"id_appel":1,"date_appel":20240304,"type":"URGENCE","etapes":[],"userId":2,"centreId":3})",
            "date_appel");
        // A bad nested step reports the step's own missing key `type`, not `etapes`. The failure
        // names the innermost member that failed.
        row("call bad step", "HistoriqueAppel",
            R"({"id_appel":1,"date_appel":"d","type":"URGENCE","etapes":[{"ordre":1}],"userId":2,"centreId":3})",
            "type");
        // A `null` decision is accepted but a text is not. Inside it, a `resultat` may be `null`
        // or an object, while a number fails under the outer key `decision`.
        row("call decision null", "HistoriqueAppel", appel(R"(,"decision":null)"), ok);
        row("call decision text", "HistoriqueAppel", appel(R"(,"decision":"x")"), "decision");
        row("call result null", "HistoriqueAppel", appel(R"(,"decision":{"resultat":null})"), ok);
        row("call result object", "HistoriqueAppel", appel(R"(,"decision":{"resultat":{"a":1}})"), ok);
        row("call result number", "HistoriqueAppel", appel(R"(,"decision":{"resultat":3})"), "decision");
        // A `user` object present without `email` makes the whole call fail with that inner key.
        row("call bad operator", "HistoriqueAppel", appel(R"(,"user":{"id_user":2})"), "email");
        // The `praticiens` member of `RdvDecision` must be an object that wraps its own
        // `praticiens` list. An absent or `null` member is accepted, but a bare list fails.
        row("decision empty", "RdvDecision", "{}", ok);
        row("decision null", "RdvDecision", R"({"praticiens":null})", ok);
        row("decision list", "RdvDecision", R"({"praticiens":[]})", "praticiens");
        row("decision prerequisites text", "RdvDecision", R"({"praticiens":{"prerequis":"Pano"}})",
            "prerequis");
        row("decision practitioner without id", "RdvDecision",
            R"({"praticiens":{"praticiens":[{"nom":"X"}]}})", "idPraticien");
        row("practitioner day not list", "PraticienDecision",
            R"({"idPraticien":1,"horaire_prat":{"lundi":"x"}})", "horaire_prat");
        row("practitioner period not object", "PraticienDecision",
            R"({"idPraticien":1,"joursMotif":{"lundi":["matin"]}})", "joursMotif");
        row("practitioner period number", "PraticienDecision",
            R"({"idPraticien":1,"joursMotif":{"lundi":[{"periode":1}]}})", "periode");
        row("practitioner documents object", "PraticienDecision", R"({"idPraticien":1,"documents":{}})",
            "documents");
        row("document without id", "DocumentDecision", R"({"libelle":"x"})", "idDocument");
        row("centre stats count text", "CentreStats", R"({"nbPraticiens":"2"})", "nbPraticiens");
        row("stats total text", "Stats", R"({"actifs":1,"total":"2"})", "total");
        row("stats real", "Stats", R"({"actifs":1.5})", "actifs");
        row("call stats not list", "HistoriqueStats", R"({"appelsParType":{}})", "appelsParType");
        // An element that is not an object fails on the whole value, marked by `wholeValue` rather
        // than by a member name.
        row("call stats element not object", "HistoriqueStats", R"({"appelsParType":[3]})",
            velorine::test::wholeValue);
        row("call stats without count", "HistoriqueStats", R"({"appelsParType":[{"type":"URGENCE"}]})",
            "_count");
        // The count nested in `_count` is read as an integer. A text there fails with the inner
        // key `type`.
        row("call stats count text", "HistoriqueStats",
            R"({"appelsParType":[{"type":"URGENCE","_count":{"type":"3"}}]})", "type");
        row("call stats total text", "HistoriqueStats", R"({"totalAppels":"3"})", "totalAppels");
    }

    // `failingKey` runs the decode and gives the key of the `DecodeError` raised, or `decoded` if
    // none is raised.
    void decodingFailures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        QCOMPARE(failingKey([&] { encode(record, json::parse(input)); }), key);
    }

    // Each output is written in the order fixed by `toJson`, whatever the input order. `null`
    // members are either written as their default or left out.
    void writtenForms_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // `data: null` is written as `{}` and the keys come out as `ordre`, `type`, `label`,
        // `data`.
        QTest::newRow("step bare")
            << QStringLiteral("HistoriqueEtapeDto")
            << QByteArray(R"({"data":null,"label":"Début de l’appel","type":"ACTION","ordre":1})")
            << QByteArray(R"({"ordre":1,"type":"ACTION","label":"Début de l’appel","data":{}})");
        // `null` identifiers are left out entirely, while a `data` array passes through as it is.
        QTest::newRow("step null identifiers")
            << QStringLiteral("HistoriqueEtapeDto")
            << QByteArray(
                   R"({"ordre":2,"type":"CHOIX","label":"L","data":[1],"actionKey":null,"motifId":null})")
            << QByteArray(R"({"ordre":2,"type":"CHOIX","label":"L","data":[1]})");
        // The identifiers come out in the fixed order `actionKey`, `typeUrgId`, `urgenceId`,
        // `specialiteId`, `motifId`, `praticienId`, the reverse of how they were given.
        QTest::newRow("step full")
            << QStringLiteral("HistoriqueEtapeDto")
            << QByteArray(R"({"praticienId":6,"motifId":5,"specialiteId":4,"urgenceId":3,"typeUrgId":2,)"
                          R"("actionKey":"RDV_SELECT_MOTIF","data":{"motif":"Détartrage"},"label":"Motif",)"
                          R"("type":"CHOIX","ordre":5})")
            << QByteArray(R"({"ordre":5,"type":"CHOIX","label":"Motif","data":{"motif":"Détartrage"},)"
                          R"("actionKey":"RDV_SELECT_MOTIF","typeUrgId":2,"urgenceId":3,"specialiteId":4,)"
                          R"("motifId":5,"praticienId":6})");
        // The nested `praticiens.praticiens` list and `prerequis` are lifted to the top level.
        // Non-text items in `prerequis` and `horaire_prat` become their text forms (`true` to
        // `"true"`, `7` to `"7"`). An empty day entry gets `periode:""` and each document gains
        // `remarque:null`.
        QTest::newRow("decision flattened")
            << QStringLiteral("RdvDecision")
            << QByteArray(R"({"praticiens":{"praticiens":[{"idPraticien":4,"nom":"Roux","prenom":"Léa",)"
                          R"("horaire_prat":{"lundi":["09:00-12:00",7]},"dureeMotif":30,)"
                          R"("joursMotif":{"mardi":[{"periode":"matin"},{}]},)"
                          R"("documents":[{"idDocument":2,"libelle":"Carte vitale","obligatoire":true}]}],)"
                          R"("prerequis":["Pano",true]}})")
            << QByteArray(R"({"prerequis":["Pano","true"],"praticiens":[{"idPraticien":4,"nom":"Roux",)"
                          R"("prenom":"Léa","horaire_prat":{"lundi":["09:00-12:00","7"]},"dureeMotif":30,)"
                          R"("joursMotif":{"mardi":[{"periode":"matin"},{"periode":""}]},)"
                          R"("documents":[{"idDocument":2,"libelle":"Carte vitale","obligatoire":true,)"
                          R"("remarque":null}]}]})");
        // A `null` practitioner block is written as two empty lists.
        QTest::newRow("decision empty")
            << QStringLiteral("RdvDecision") << QByteArray(R"({"praticiens":null})")
            << QByteArray(R"({"prerequis":[],"praticiens":[]})");
        // A text `horaire_prat` and an array `joursMotif` are replaced by `{}` instead of failing.
        // `documents:null` becomes `[]`, and the missing name fields and duration get `""` and
        // `0`.
        QTest::newRow("practitioner bare")
            << QStringLiteral("PraticienDecision")
            << QByteArray(R"({"idPraticien":1,"horaire_prat":"lundi","joursMotif":[],"documents":null})")
            << QByteArray(R"({"idPraticien":1,"nom":"","prenom":"","horaire_prat":{},"dureeMotif":0,)"
                          R"("joursMotif":{},"documents":[]})");
        QTest::newRow("document bare")
            << QStringLiteral("DocumentDecision") << QByteArray(R"({"idDocument":2})")
            << QByteArray(R"({"idDocument":2,"libelle":"","obligatoire":false,"remarque":null})");
        // A missing `nbPraticiens` is written as `0`. `id_centre` and `nom_centre` move to the
        // front.
        QTest::newRow("centre stats")
            << QStringLiteral("CentreStats")
            << QByteArray(R"({"nbOperatrices":2,"nom_centre":"Ouest","id_centre":7})")
            << QByteArray(R"({"id_centre":7,"nom_centre":"Ouest","nbPraticiens":0,)"
                          R"("nbOperatrices":2})");
        QTest::newRow("centre stats empty")
            << QStringLiteral("CentreStats") << QByteArray("{}")
            << QByteArray(R"({"id_centre":0,"nom_centre":"","nbPraticiens":0,)"
                          R"("nbOperatrices":0})");
    }

    // The comparison is on serialized text, so a change in member order inside `toJson` breaks
    // these rows.
    void writtenForms()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QCOMPARE(text(encode(record, json::parse(input))), output);
    }

    // `HistoriqueAppelDto` writes only what a sent journal carries. Unset identifiers, date and
    // user are absent, and a step without `data` writes `data:{}`.
    void callJournalSentForm()
    {
        HistoriqueAppelDto call;
        call.centreId = 3;
        call.type = QStringLiteral("PRISE_RDV");
        auto start = std::make_shared<HistoriqueEtapeDto>();
        start->ordre = 1;
        start->type = QStringLiteral("ACTION");
        start->label = QStringLiteral("Début de l’appel");
        start->actionKey = QStringLiteral("CALL_START");
        call.etapes = {start};
        QCOMPARE(text(call.toJson()), QByteArray(R"({"centreId":3,"type":"PRISE_RDV","etapes":[{"ordre":1,)"
                                                 R"("type":"ACTION","label":"Début de l’appel","data":{},)"
                                                 R"("actionKey":"CALL_START"}]})"));

        // The same object is reused. Clearing the steps still writes `etapes:[]`, and the optional
        // `decision`, `urgenceId` and `delais_propose` appear once they are set. `delaisPropose`
        // is written under the key `delais_propose`.
        call.type = QStringLiteral("URGENCE");
        call.etapes.clear();
        call.decision = boost::json::object{{"messages", boost::json::array{}}};
        call.urgenceId = 8;
        call.delaisPropose = QStringLiteral("30");
        QCOMPARE(text(call.toJson()),
                 QByteArray(R"({"centreId":3,"type":"URGENCE","etapes":[],)"
                            R"("decision":{"messages":[]},"urgenceId":8,"delais_propose":"30"})"));
    }

    void historyCall()
    {
        // The extra text repeats the `etapes` key that is already in `appelBase`. The test expects
        // the later, one-step list to be the one read.
        const HistoriqueAppelPtr call = HistoriqueAppel::fromJson(json::parse(appel(
            R"(,"etapes":[{"ordre":1,"type":"ACTION","label":"Début","actionKey":"CALL_START","data":{"a":1}}],)"
            R"("user":{"id_user":2,"email":"a@b.fr","nom":"Martin","prenom":"Zoé","role":"OPERATRICE"},)"
            R"("centre":{"id_centre":3,"nom":"Ouest"},"decision":{"resultat":{"rdvPolicy":"JOUR_J"}})")));
        QCOMPARE(call->idAppel, 1);
        QCOMPARE(call->dateAppel, QStringLiteral("2024-03-04T10:15:00"));
        QCOMPARE(call->type, QStringLiteral("URGENCE"));
        QCOMPARE(call->etapes.size(), 1);
        QCOMPARE(call->etapes.at(0)->actionKey, std::optional(QStringLiteral("CALL_START")));
        QCOMPARE(text(call->etapes.at(0)->data.as_object()), QByteArray(R"({"a":1})"));
        QCOMPARE(call->user->prenom, QStringLiteral("Zoé"));
        QCOMPARE(call->centre->nom, QStringLiteral("Ouest"));

        // A `null` user and a text centre both leave the member empty instead of failing the call.
        const HistoriqueAppelPtr bare =
            HistoriqueAppel::fromJson(json::parse(appel(R"(,"user":null,"centre":"x")")));
        QVERIFY(!bare->user);
        QVERIFY(!bare->centre);
    }

    // Missing counters read as `0`. `total()` is worked out as actifs + inactifs (4 + 1 = 5) and
    // ignores the `total` of 99 given in the input.
    void counters()
    {
        const StatsPtr empty = Stats::fromJson(js("{}"));
        QCOMPARE(empty->actifs, 0);
        QCOMPARE(empty->inactifs, 0);
        const StatsPtr stats = Stats::fromJson(js(R"({"actifs":4,"inactifs":1,"total":99})"));
        QCOMPARE(stats->total(), 5);
    }

    void callCountsByType()
    {
        // The four entries hold a repeated `URGENCE`, an empty `_count` and a `null` type.
        const HistoriqueStatsPtr stats = HistoriqueStats::fromJson(
            js(R"({"totalAppels":9,"appelsParType":[{"type":"URGENCE","_count":{"type":2}},)"
               R"({"type":"PRISE_RDV","_count":{}},{"type":null,"_count":{"type":1}},)"
               R"({"type":"URGENCE","_count":{"type":5}}]})"));
        // Keys keep the position of their first appearance. The second `URGENCE` does not add a
        // new key, and the `null` type becomes the empty `QString` key.
        QCOMPARE(stats->appelsParType.keys(),
                 QStringList({QStringLiteral("URGENCE"), QStringLiteral("PRISE_RDV"), QString()}));
        // The later `URGENCE` count of 5 replaces the earlier 2 instead of being added to it.
        QCOMPARE(stats->appelsParType.value(QStringLiteral("URGENCE")), 5);
        // The fallback of -1 shows that `PRISE_RDV` is present with a count of `0`, not missing.
        QCOMPARE(stats->appelsParType.value(QStringLiteral("PRISE_RDV"), -1), 0);
        QCOMPARE(stats->appelsParType.value(QString()), 1);

        // An absent or `null` list gives an empty map instead of failing.
        QVERIFY(HistoriqueStats::fromJson(js("{}"))->appelsParType.isEmpty());
        QVERIFY(HistoriqueStats::fromJson(js(R"({"appelsParType":null})"))->appelsParType.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestJournal)
#include "tst_journal.moc"
