// Both decision engines on small tables of cases, without service or storage.
#include "engines/appointment_decision.h"
#include "engines/emergency_evaluation.h"

#include <QTest>

namespace json = boost::json;
using namespace velorine::server;

namespace {

template <typename T>
std::optional<T> optionalMember(const json::object& object, std::string_view key)
{
    // A member that is absent or JSON null gives nullopt. Otherwise boost::json::value_to converts
    // it and throws if the type does not match.
    const auto it = object.find(key);
    if (it == object.end() || it->value().is_null())
        return std::nullopt;
    return json::value_to<T>(it->value());
}

RuleCondition conditionFrom(const json::object& object)
{
    RuleCondition condition;
    // at() throws when the key or operator member is missing, so every condition in the test rows
    // must have both.
    condition.key = json::value_to<std::string>(object.at("key"));
    condition.op = json::value_to<std::string>(object.at("operator"));
    condition.valueBool = optionalMember<bool>(object, "valueBool");
    condition.valueInt = optionalMember<qint64>(object, "valueInt");
    condition.valueString = optionalMember<std::string>(object, "valueString");
    // valueList is set only when the member is present. Otherwise it keeps its default.
    if (const auto* list = object.if_contains("valueList"))
        condition.valueList = json::value_to<std::vector<std::string>>(*list);
    return condition;
}

RuleAction actionFrom(const json::object& object)
{
    RuleAction action;
    action.type = json::value_to<std::string>(object.at("type"));
    action.rdvPolicy = optionalMember<std::string>(object, "rdvPolicy");
    action.priorityValue = optionalMember<qint64>(object, "priorityValue");
    action.delaisValue = optionalMember<qint64>(object, "delaisValue");
    action.message = optionalMember<std::string>(object, "message");
    action.routeRole = optionalMember<std::string>(object, "routeRole");
    // An action without an order sorts as 0.
    action.order = optionalMember<qint64>(object, "order").value_or(0);
    return action;
}

// A protocol written as compact JSON, so each case reads like the body an administrator saves.
ProtocolForEvaluation protocolFrom(const char* text)
{
    // A rule without an order gets 0, and a rule without stopOnMatch gets true. Several rows rely
    // on that default to end evaluation after a rule matches.
    const json::object object = json::parse(text).as_object();
    ProtocolForEvaluation protocol;
    protocol.priorite = optionalMember<qint64>(object, "priorite");
    protocol.delais = optionalMember<qint64>(object, "delais");
    for (const json::value& ruleValue : object.at("rules").as_array()) {
        const json::object& ruleObject = ruleValue.as_object();
        ProtocolRule rule;
        rule.order = optionalMember<qint64>(ruleObject, "order").value_or(0);
        rule.stopOnMatch = optionalMember<bool>(ruleObject, "stopOnMatch").value_or(true);
        if (const auto* conditions = ruleObject.if_contains("conditions"))
            for (const json::value& c : conditions->as_array())
                rule.conditions.push_back(conditionFrom(c.as_object()));
        if (const auto* actions = ruleObject.if_contains("actions"))
            for (const json::value& a : actions->as_array())
                rule.actions.push_back(actionFrom(a.as_object()));
        protocol.rules.push_back(std::move(rule));
    }
    return protocol;
}

QString canonical(const json::value& value)
{
    // Both sides are serialised and compared as text. Boost.JSON objects keep insertion order, so
    // the keys in each expected string must appear in the same order that toJson writes them.
    return QString::fromStdString(json::serialize(value));
}

} // namespace

class TestDecisionEngines : public QObject
{
    Q_OBJECT

private slots:
    void conditionOperators_data();
    void conditionOperators();
    void evaluation_data();
    void evaluation();
    void appointment_data();
    void appointment();
};

void TestDecisionEngines::conditionOperators_data()
{
    // Each row holds a single condition, the answers as a JSON object, and whether the condition
    // must hold.
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("holds");

    // EQ and NEQ compare with the value of the answer's own type.
    QTest::newRow("EQ bool") << R"({"key":"q","operator":"EQ","valueBool":true})"
                             << R"({"q":true})" << true;
    QTest::newRow("EQ bool differs") << R"({"key":"q","operator":"EQ","valueBool":true})"
                                     << R"({"q":false})" << false;
    QTest::newRow("EQ int") << R"({"key":"q","operator":"EQ","valueInt":12})"
                            << R"({"q":12})" << true;
    // A text value of "12" equals the integer answer 12. The opposite is not true for booleans, as
    // the "oui" row below shows.
    QTest::newRow("EQ int against text value") << R"({"key":"q","operator":"EQ","valueString":"12"})"
                                               << R"({"q":12})" << true;
    QTest::newRow("EQ choice value") << R"({"key":"q","operator":"EQ","valueString":"gonflement"})"
                                     << R"({"q":"gonflement"})" << true;
    QTest::newRow("EQ text is exact") << R"({"key":"q","operator":"EQ","valueString":"Oui"})"
                                      << R"({"q":"oui"})" << false;
    QTest::newRow("EQ bool does not equal its text") << R"({"key":"q","operator":"EQ","valueString":"oui"})"
                                                     << R"({"q":true})" << false;
    QTest::newRow("EQ unanswered") << R"({"key":"q","operator":"EQ","valueBool":false})"
                                   << R"({})" << false;
    QTest::newRow("NEQ differs") << R"({"key":"q","operator":"NEQ","valueInt":3})"
                                 << R"({"q":4})" << true;
    QTest::newRow("NEQ equal") << R"({"key":"q","operator":"NEQ","valueInt":3})"
                               << R"({"q":3})" << false;
    // A null answer counts as unanswered, and NEQ holds for it. EQ fails on an unanswered
    // question.
    QTest::newRow("NEQ unanswered") << R"({"key":"q","operator":"NEQ","valueString":"a"})"
                                    << R"({"q":null})" << true;
    // Operator names are matched regardless of case.
    QTest::newRow("operator in lower case") << R"({"key":"q","operator":"eq","valueInt":1})"
                                            << R"({"q":1})" << true;

    // Ordering operators read the answer as a number, integers typed as text included.
    QTest::newRow("GT above") << R"({"key":"q","operator":"GT","valueInt":38})"
                              << R"({"q":39})" << true;
    QTest::newRow("GT equal") << R"({"key":"q","operator":"GT","valueInt":38})"
                              << R"({"q":38})" << false;
    QTest::newRow("GTE equal") << R"({"key":"q","operator":"GTE","valueInt":38})"
                               << R"({"q":38})" << true;
    QTest::newRow("LT below") << R"({"key":"q","operator":"LT","valueInt":5})"
                              << R"({"q":-2})" << true;
    QTest::newRow("LTE above") << R"({"key":"q","operator":"LTE","valueInt":5})"
                               << R"({"q":6})" << false;
    // Spaces around the number are ignored before it is read.
    QTest::newRow("GT text number") << R"({"key":"q","operator":"GT","valueInt":7})"
                                    << R"({"q":" 8 "})" << true;
    // Real numbers compare as they are, so 38.5 is above 38.
    QTest::newRow("GT real") << R"({"key":"q","operator":"GT","valueInt":38})"
                             << R"({"q":38.5})" << true;
    QTest::newRow("GT word") << R"({"key":"q","operator":"GT","valueInt":0})"
                             << R"({"q":"beaucoup"})" << false;
    QTest::newRow("GT boolean") << R"({"key":"q","operator":"GT","valueInt":0})"
                                << R"({"q":true})" << false;
    // Without a valueInt, an ordering comparison never holds.
    QTest::newRow("GT without limit") << R"({"key":"q","operator":"GT"})"
                                      << R"({"q":3})" << false;

    // IN and NOT_IN compare the answer's text form.
    QTest::newRow("IN text") << R"({"key":"q","operator":"IN","valueList":["a","b"]})"
                             << R"({"q":"b"})" << true;
    QTest::newRow("IN int as text") << R"({"key":"q","operator":"IN","valueList":["12","13"]})"
                                    << R"({"q":12})" << true;
    QTest::newRow("IN bool as text") << R"({"key":"q","operator":"IN","valueList":["true"]})"
                                     << R"({"q":true})" << true;
    QTest::newRow("IN absent") << R"({"key":"q","operator":"IN","valueList":["a"]})"
                               << R"({"q":"c"})" << false;
    QTest::newRow("NOT_IN absent") << R"({"key":"q","operator":"NOT_IN","valueList":["a"]})"
                                   << R"({"q":"c"})" << true;
    QTest::newRow("NOT_IN present") << R"({"key":"q","operator":"NOT_IN","valueList":["a"]})"
                                    << R"({"q":"a"})" << false;

    // CONTAINS ignores case, accents kept.
    QTest::newRow("CONTAINS any case") << R"({"key":"q","operator":"CONTAINS","valueString":"SANG"})"
                                       << R"({"q":"Saignement de la gencive, sang abondant"})" << true;
    // The case folding also covers accented capitals, so "ÉCLAT" is found in "éclatée".
    QTest::newRow("CONTAINS accented") << R"({"key":"q","operator":"CONTAINS","valueString":"ÉCLAT"})"
                                       << R"({"q":"dent éclatée"})" << true;
    QTest::newRow("CONTAINS missing") << R"({"key":"q","operator":"CONTAINS","valueString":"fièvre"})"
                                      << R"({"q":"douleur"})" << false;
    // An empty needle never matches, even though every text contains it.
    QTest::newRow("CONTAINS empty needle") << R"({"key":"q","operator":"CONTAINS","valueString":""})"
                                           << R"({"q":"douleur"})" << false;

    // EXISTS: present, not null, not blank.
    QTest::newRow("EXISTS text") << R"({"key":"q","operator":"EXISTS"})"
                                 << R"({"q":"x"})" << true;
    QTest::newRow("EXISTS false is an answer") << R"({"key":"q","operator":"EXISTS"})"
                                               << R"({"q":false})" << true;
    QTest::newRow("EXISTS zero is an answer") << R"({"key":"q","operator":"EXISTS"})"
                                              << R"({"q":0})" << true;
    QTest::newRow("EXISTS blank") << R"({"key":"q","operator":"EXISTS"})"
                                  << R"({"q":"  "})" << false;
    QTest::newRow("EXISTS null") << R"({"key":"q","operator":"EXISTS"})"
                                 << R"({"q":null})" << false;
    QTest::newRow("EXISTS absent") << R"({"key":"q","operator":"EXISTS"})"
                                   << R"({"r":1})" << false;

    // An operator the engine does not know never holds.
    QTest::newRow("unknown operator") << R"({"key":"q","operator":"LIKE","valueString":"a"})"
                                      << R"({"q":"a"})" << false;
}

void TestDecisionEngines::conditionOperators()
{
    QFETCH(QString, condition);
    QFETCH(QString, answers);
    QFETCH(bool, holds);
    // Tests conditionHolds on its own, without going through a protocol.
    const RuleCondition parsed = conditionFrom(json::parse(condition.toStdString()).as_object());
    QCOMPARE(conditionHolds(parsed, json::parse(answers.toStdString()).as_object()), holds);
}

void TestDecisionEngines::evaluation_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("result");

    // The protocol's own priorite and delais become the starting values of the outcome. When
    // neither is set, the result leaves those keys out entirely.
    QTest::newRow("no rule keeps the protocol's values")
        << R"({"priorite":40,"delais":1440,"rules":[]})"
        << R"({})"
        << R"({"messages":[],"priorityValue":40,"delaisValue":1440})";
    QTest::newRow("nothing set gives messages only") << R"({"rules":[]})"
                                                     << R"({})"
                                                     << R"({"messages":[]})";
    // A rule with no conditions always matches.
    QTest::newRow("rule without conditions matches")
        << R"({"rules":[{"actions":[{"type":"SHOW_MESSAGE","message":"Rappeler"}]}]})"
        << R"({})"
        << R"({"messages":["Rappeler"]})";
    // b is 5 and GT 5 fails, so the rule does not match even though a holds.
    QTest::newRow("all conditions must hold")
        << R"({"rules":[{"conditions":[{"key":"a","operator":"EQ","valueBool":true},
                                      {"key":"b","operator":"GT","valueInt":5}],
                         "actions":[{"type":"SHOW_MESSAGE","message":"x"}]}]})"
        << R"({"a":true,"b":5})"
        << R"({"messages":[]})";
    // Both rules have stopOnMatch false, so both run, sorted by their order fields.
    QTest::newRow("rules run in order, not as listed")
        << R"({"rules":[{"order":2,"stopOnMatch":false,"actions":[{"type":"SHOW_MESSAGE","message":"deux"}]},
                        {"order":1,"stopOnMatch":false,"actions":[{"type":"SHOW_MESSAGE","message":"un"}]}]})"
        << R"({})"
        << R"({"messages":["un","deux"]})";
    // Rule 1 tests for a, which the empty answers lack, so it does not match and its stop does not
    // apply. Rule 2 matches, and its default stopOnMatch of true keeps rule 3 from running.
    QTest::newRow("stopOnMatch ends after the matched rule")
        << R"({"rules":[{"order":1,"conditions":[{"key":"a","operator":"EXISTS"}],
                         "actions":[{"type":"SHOW_MESSAGE","message":"un"}]},
                        {"order":2,"actions":[{"type":"SHOW_MESSAGE","message":"deux"}]},
                        {"order":3,"actions":[{"type":"SHOW_MESSAGE","message":"trois"}]}]})"
        << R"({})"
        << R"({"messages":["deux"]})";
    // STOP, at action order 2, ends evaluation inside the rule. The later action and the next rule
    // never run, even though stopOnMatch is false.
    QTest::newRow("STOP ends at once, even inside its rule")
        << R"({"rules":[{"order":1,"stopOnMatch":false,"actions":[
                            {"type":"SHOW_MESSAGE","message":"avant","order":1},{"type":"STOP","order":2},
                            {"type":"SHOW_MESSAGE","message":"après","order":3}]},
                        {"order":2,"actions":[{"type":"SHOW_MESSAGE","message":"suivante"}]}]})"
        << R"({})"
        << R"({"messages":["avant"]})";
    // Actions inside a rule are sorted by their own order, so "Texte" at order 1 comes before
    // "Photo" at order 2.
    QTest::newRow("actions apply in their order")
        << R"({"rules":[{"actions":[{"type":"ASK_PHOTO","message":"Photo","order":2},
                                   {"type":"SHOW_MESSAGE","message":"Texte","order":1}]}]})"
        << R"({})"
        << R"({"messages":["Texte","Photo"]})";
    // Priority takes the highest of 60, 40 and 80, giving 80. The delay takes the shortest of 120,
    // 240 and 30, giving 30. The policy takes the most urgent among DANS_SEMAINE, JOUR_J and
    // PAS_URGENCE, which rule 3 also sets, giving JOUR_J. The route takes the last one set, giving
    // DENTISTE.
    QTest::newRow("highest priority, shortest delay, most urgent policy, last route")
        << R"({"priorite":60,"delais":120,"rules":[
                 {"order":1,"stopOnMatch":false,"actions":[
                     {"type":"SET_PRIORITY","priorityValue":40},{"type":"SET_DELAIS","delaisValue":240},
                     {"type":"SET_RDV","rdvPolicy":"DANS_SEMAINE"},{"type":"ROUTE_TO_ROLE","routeRole":"ASSISTANTE"}]},
                 {"order":2,"stopOnMatch":false,"actions":[
                     {"type":"SET_PRIORITY","priorityValue":80},{"type":"SET_DELAIS","delaisValue":30},
                     {"type":"SET_RDV","rdvPolicy":"JOUR_J"},{"type":"ROUTE_TO_ROLE","routeRole":"DENTISTE"}]},
                 {"order":3,"actions":[{"type":"SET_RDV","rdvPolicy":"PAS_URGENCE"}]}]})"
        << R"({})"
        << R"({"messages":[],"priorityValue":80,"delaisValue":30,"routeRole":"DENTISTE","rdvPolicy":"JOUR_J"})";
    // The lower-case "jour_j" is accepted, and URGENCE_ABSOLUE still ranks above it.
    QTest::newRow("URGENCE_ABSOLUE outranks JOUR_J")
        << R"({"rules":[{"stopOnMatch":false,"actions":[{"type":"SET_RDV","rdvPolicy":"jour_j"}]},
                        {"actions":[{"type":"SET_RDV","rdvPolicy":"URGENCE_ABSOLUE"}]}]})"
        << R"({})"
        << R"({"messages":[],"rdvPolicy":"URGENCE_ABSOLUE"})";
    // SET_PRIORITY with no value keeps 20, and a blank message is dropped. ROUTE_TO_ROLE with no
    // role and the BIENTOT policy leave no trace in the result.
    QTest::newRow("actions without their value change nothing")
        << R"({"priorite":20,"rules":[{"actions":[{"type":"SET_PRIORITY"},{"type":"SET_RDV","rdvPolicy":"BIENTOT"},
                                                 {"type":"SHOW_MESSAGE","message":" "},{"type":"ROUTE_TO_ROLE"}]}]})"
        << R"({})"
        << R"({"messages":[],"priorityValue":20})";
    // With douleur at 5, rule 1 (8 or more) fails and rule 2 (4 or more) matches, giving 60. Rule
    // 1's message is therefore absent.
    QTest::newRow("first matching rule wins with stopOnMatch")
        << R"({"rules":[{"order":1,"conditions":[{"key":"douleur","operator":"GTE","valueInt":8}],
                         "actions":[{"type":"SET_PRIORITY","priorityValue":100},
                                    {"type":"SHOW_MESSAGE","message":"Orienter vers le 15"}]},
                        {"order":2,"conditions":[{"key":"douleur","operator":"GTE","valueInt":4}],
                         "actions":[{"type":"SET_PRIORITY","priorityValue":60}]}]})"
        << R"({"douleur":5})"
        << R"({"messages":[],"priorityValue":60})";
}

void TestDecisionEngines::evaluation()
{
    QFETCH(QString, protocol);
    QFETCH(QString, answers);
    QFETCH(QString, result);
    // The outcome is serialised with toJson and compared as canonical text against the expected
    // row.
    const EvaluationOutcome outcome = evaluateProtocol(protocolFrom(protocol.toUtf8().constData()),
                                                       json::parse(answers.toStdString()).as_object());
    QCOMPARE(canonical(toJson(outcome)), canonical(json::parse(result.toStdString())));
}

namespace {

// Three practitioners of one centre: a child dentist, an adult surgeon, an inactive dentist.
std::vector<CentrePractitioner> centrePractitioners()
{
    CentrePractitioner pedo;
    pedo.id = 1;
    pedo.nom = "Martin";
    pedo.prenom = "Claire";
    // This dentist accepts patients up to 15.
    pedo.ageMax = 15;
    pedo.specialiteIds = {10};
    // Motif 100 takes 30 minutes, and its days carry a "bad" entry that is not a list. The
    // expected output drops that entry and keeps the readable "mercredi".
    pedo.motifs = {{100, 30, json::parse(R"({"mercredi":[{"periode":"matin"}],"bad":"x"})")}};
    pedo.horairePrat = json::parse(R"({"lundi":["08:00-12:00"],"mardi":[]})");
    // Each document holds an id, a label, whether it is required, and a remark, which may be null.
    pedo.documents = {{5, "Carnet de santé", true, std::nullopt}, {6, "Radio", false, "si disponible"}};

    CentrePractitioner surgeon;
    surgeon.id = 2;
    surgeon.nom = "Durand";
    surgeon.prenom = "Paul";
    // The surgeon is 18 or older, so an age of 16 falls between the dentist's limit and this one.
    surgeon.ageMin = 18;
    surgeon.specialiteIds = {10, 20};
    // Motif 200 has null days, and the expected output shows them as an empty object.
    surgeon.motifs = {{100, 45, json::object()}, {200, 60, nullptr}};

    CentrePractitioner inactive;
    inactive.id = 3;
    // Inactive, so this practitioner is left out of every row, even though it offers motif 100 and
    // specialty 10.
    inactive.active = false;
    inactive.specialiteIds = {10};
    inactive.motifs = {{100, 20, json::object()}};
    return {pedo, surgeon, inactive};
}

} // namespace

void TestDecisionEngines::appointment_data()
{
    // An invalid QVariant means the criterion was not given.
    QTest::addColumn<QVariant>("age");
    QTest::addColumn<QVariant>("specialite");
    QTest::addColumn<QVariant>("motif");
    QTest::addColumn<QString>("prerequis");
    QTest::addColumn<QString>("expected");

    const QVariant none;
    const QString noPrerequis = "null";
    // Only practitioners 1 and 2 are listed. With no motif chosen, dureeMotif is 0 and joursMotif
    // is empty. horaire_prat defaults to an empty object for the surgeon, who has none set.
    QTest::newRow("no criteria: every active practitioner, no motif settings")
        << none << none << none << noPrerequis << R"({"praticiens":{"prerequis":[],"praticiens":[
               {"idPraticien":1,"nom":"Martin","prenom":"Claire","horaire_prat":{"lundi":["08:00-12:00"],"mardi":[]},
                "dureeMotif":0,"joursMotif":{},"documents":[
                  {"idDocument":5,"libelle":"Carnet de santé","obligatoire":true,"remarque":null},
                  {"idDocument":6,"libelle":"Radio","obligatoire":false,"remarque":"si disponible"}]},
               {"idPraticien":2,"nom":"Durand","prenom":"Paul","horaire_prat":{},"dureeMotif":0,"joursMotif":{},
                "documents":[]}]}})";
    // Age 16 is above the dentist's maximum and below the surgeon's minimum, so nobody remains.
    QTest::newRow("age limits both ends") << QVariant(16) << none << none << noPrerequis
                                          << R"({"praticiens":{"prerequis":[],"praticiens":[]}})";
    // Only the surgeon offers specialty 20. Their motif 200 gives 60 minutes, and only "Pano",
    // which is true, is kept as a prerequisite.
    QTest::newRow("specialty and motif with settings")
        << QVariant(40) << QVariant(20) << QVariant(200) << R"({"Pano":true,"ConeBeam":false})"
        << R"({"praticiens":{"prerequis":["Pano"],"praticiens":[
               {"idPraticien":2,"nom":"Durand","prenom":"Paul","horaire_prat":{},"dureeMotif":60,"joursMotif":{},
                "documents":[]}]}})";
    // Age 8 rules out the surgeon. The prerequisites keep the input's key order, ConeBeam then
    // Pano.
    QTest::newRow("motif filters and its reserved days keep the readable days")
        << QVariant(8) << QVariant(10) << QVariant(100) << R"({"ConeBeam":true,"Pano":true})"
        << R"({"praticiens":{"prerequis":["ConeBeam","Pano"],"praticiens":[
               {"idPraticien":1,"nom":"Martin","prenom":"Claire","horaire_prat":{"lundi":["08:00-12:00"],"mardi":[]},
                "dureeMotif":30,"joursMotif":{"mercredi":[{"periode":"matin"}]},"documents":[
                  {"idDocument":5,"libelle":"Carnet de santé","obligatoire":true,"remarque":null},
                  {"idDocument":6,"libelle":"Radio","obligatoire":false,"remarque":"si disponible"}]}]}})";
    // No practitioner offers motif 999, so the list is empty. Among the prerequisites, only a JSON
    // true counts: "true" as text and the number 1 do not.
    QTest::newRow("prerequisites only when exactly true")
        << QVariant(30) << none << QVariant(999) << R"({"Pano":"true","ConeBeam":1,"Bilan":true})"
        << R"({"praticiens":{"prerequis":["Bilan"],"praticiens":[]}})";
}

void TestDecisionEngines::appointment()
{
    QFETCH(QVariant, age);
    QFETCH(QVariant, specialite);
    QFETCH(QVariant, motif);
    QFETCH(QString, prerequis);
    QFETCH(QString, expected);

    // Turns an invalid QVariant into nullopt, and any other value into its integer.
    const auto optionalId = [](const QVariant& v) {
        return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    };
    const std::vector<CentrePractitioner> practitioners = centrePractitioners();
    const AppointmentDecision decision =
        decideAppointment({optionalId(age), optionalId(specialite), optionalId(motif)}, practitioners,
                          json::parse(prerequis.toStdString()));
    QCOMPARE(canonical(toJson(decision)), canonical(json::parse(expected.toStdString())));
}

// There is no service or event loop in these tests, so no application object is created.
QTEST_APPLESS_MAIN(TestDecisionEngines)
#include "tst_decision_engines.moc"
