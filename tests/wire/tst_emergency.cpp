/*
 * Checks that the emergency-protocol wire records decode from JSON, reject malformed input with
 * the right key, and write back a fixed JSON shape. A local encode helper maps a record name to
 * its fromJson and toJson pair, so data-driven rows can name the record as text. Decoding-failure
 * rows pass that helper through failingKey, while written-form rows compare the serialized text
 * byte for byte. Further slots cover case-insensitive enum parsing with fallbacks, the priority
 * value scale, order kept in nested lists, all-or-nothing list decoding and the display labels.
 */
#include "wire/emergency.h"
#include "wire_test_support.h"

using namespace velorine;
using velorine::test::decoded;
using velorine::test::failingKey;
using velorine::test::js;
using velorine::test::text;

namespace {

// Decodes value as the named record and serializes the result in the same call, so a single row
// covers both directions.
boost::json::object encode(const QString& record, const boost::json::value& value)
{
    if (record == u"TypeUrg")
        return TypeUrg::fromJson(value)->toJson();
    if (record == u"Urgence")
        return Urgence::fromJson(value)->toJson();
    if (record == u"UrgenceQuestion")
        return UrgenceQuestion::fromJson(value)->toJson();
    if (record == u"UrgenceQuestionOption")
        return UrgenceQuestionOption::fromJson(value)->toJson();
    if (record == u"UrgenceRule")
        return UrgenceRule::fromJson(value)->toJson();
    if (record == u"UrgenceRuleCondition")
        return UrgenceRuleCondition::fromJson(value)->toJson();
    if (record == u"UrgenceRuleAction")
        return UrgenceRuleAction::fromJson(value)->toJson();
    if (record == u"EvaluationResult")
        return EvaluationResult::fromJson(value)->toJson();
    // Any name other than the eight above aborts the whole test run instead of failing one row, so
    // a misspelt record column shows up at once.
    qFatal("unknown record");
}

} // namespace

// Each *_data slot builds the table that its same-named slot then fetches row by row.
class TestEmergency : public QObject
{
    Q_OBJECT

private slots:
    // parseEnum matches member names without regard to case but otherwise exactly, and returns the
    // given fallback for anything that matches no member.
    void parseEnumIgnoresCaseAndFallsBack()
    {
        QCOMPARE(parseEnum(enumMembers<QuestionType>, std::optional(QStringLiteral("select")),
                           QuestionType::STRING),
                 QuestionType::SELECT);
        // "Not_In" mixes case yet still resolves to NOT_IN, so case folding also covers
        // underscored names.
        QCOMPARE(parseEnum(std::optional(QStringLiteral("Not_In")), Operator::EQ), Operator::NOT_IN);
        // The trailing space is not trimmed, so "IN " matches nothing and the EQ fallback comes
        // back.
        QCOMPARE(parseEnum(std::optional(QStringLiteral("IN ")), Operator::EQ), Operator::EQ);
        // An empty string and an absent optional both give the fallback; neither is taken as a
        // member name.
        QCOMPARE(parseEnum(std::optional(QString()), ActionType::SHOW_MESSAGE), ActionType::SHOW_MESSAGE);
        QCOMPARE(parseEnum(std::optional<QString>(), RdvPolicy::JOUR_J), RdvPolicy::JOUR_J);
        // Round trip over every ActionType: each lower-cased key parses back to its own member.
        for (ActionType member : enumMembers<ActionType>)
            QCOMPARE(parseEnum(std::optional(enumKey(member).toLower()), ActionType::STOP), member);
    }

    // Rows pair a value with the band priorityFromValue must pick and with the level, if any,
    // whose own value it is exactly.
    void priorityScale_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<PriorityLevel>("range");
        QTest::addColumn<int>("exact"); // -1: no level has exactly this value
        // A value above CRITICAL's own 100 still maps to CRITICAL, so the scale is open upwards.
        QTest::newRow("150") << qint64(150) << PriorityLevel::CRITICAL << -1;
        QTest::newRow("100") << qint64(100) << PriorityLevel::CRITICAL << int(PriorityLevel::CRITICAL);
        // Rows 99, 39 and 19 sit one below a level's value and so fall into the next lower band:
        // 99 is VERY_HIGH, not CRITICAL.
        QTest::newRow("99") << qint64(99) << PriorityLevel::VERY_HIGH << -1;
        QTest::newRow("80") << qint64(80) << PriorityLevel::VERY_HIGH << int(PriorityLevel::VERY_HIGH);
        QTest::newRow("60") << qint64(60) << PriorityLevel::HIGH << int(PriorityLevel::HIGH);
        // 50 lies between NORMAL's 40 and HIGH's 60, takes the lower band NORMAL and has no exact
        // level.
        QTest::newRow("50") << qint64(50) << PriorityLevel::NORMAL << -1;
        QTest::newRow("40") << qint64(40) << PriorityLevel::NORMAL << int(PriorityLevel::NORMAL);
        QTest::newRow("39") << qint64(39) << PriorityLevel::LOW << -1;
        QTest::newRow("20") << qint64(20) << PriorityLevel::LOW << int(PriorityLevel::LOW);
        QTest::newRow("19") << qint64(19) << PriorityLevel::NONE << -1;
        QTest::newRow("0") << qint64(0) << PriorityLevel::NONE << int(PriorityLevel::NONE);
        // Negative values, down to the smallest qint64, all land in NONE.
        QTest::newRow("-5") << qint64(-5) << PriorityLevel::NONE << -1;
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << PriorityLevel::NONE << -1;
    }

    // Checks both lookups on one value: the banded lookup yields a level for every row, the exact
    // one only at a level's own value.
    void priorityScale()
    {
        QFETCH(qint64, value);
        QFETCH(PriorityLevel, range);
        QFETCH(int, exact);
        QCOMPARE(priorityFromValue(value), range);
        const std::optional<PriorityLevel> level = priorityFromExactValue(value);
        QCOMPARE(level ? int(*level) : -1, exact);
        // When an exact level exists, priorityValueOf must give back the same value, so value to
        // level to value round-trips at 0, 20, 40, 60, 80 and 100.
        if (level)
            QCOMPARE(priorityValueOf(*level), value);
    }

    // An absent value gives an empty optional, not PriorityLevel::NONE, even though NONE's own
    // value is 0.
    void priorityOfNoValueIsNone() { QVERIFY(!priorityFromExactValue(std::nullopt)); }

    // Each row names the record, the JSON text, and the key the failure must be reported against,
    // or decoded when the input must parse.
    void decodingFailures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        const auto row = [](const char* name, const char* record, const char* input, const QString& key) {
            QTest::newRow(name) << QString::fromUtf8(record) << QByteArray(input) << key;
        };
        const QString ok = decoded;
        row("type minimal", "TypeUrg", R"({"id_type":1})", ok);
        row("type without id", "TypeUrg", R"({"nom":"Douleur"})", "id_type");
        row("type protocols not list", "TypeUrg", R"({"id_type":1,"urgences":{}})", "urgences");
        // A bad nested protocol reports its own missing key id_urg rather than the enclosing
        // urgences key.
        row("type protocol without id", "TypeUrg", R"({"id_type":1,"urgences":[{"typeId":1,"centreId":2}]})",
            "id_urg");
        row("protocol minimal", "Urgence", R"({"id_urg":1,"typeId":1,"centreId":2})", ok);
        row("protocol without id", "Urgence", R"({"typeId":1,"centreId":2})", "id_urg");
        row("protocol without centre", "Urgence", R"({"id_urg":1,"typeId":1})", "centreId");
        // A null questions list is accepted, whereas a list holding a non-object reports the list
        // key questions itself.
        row("protocol null questions", "Urgence", R"({"id_urg":1,"typeId":1,"centreId":2,"questions":null})",
            ok);
        row("protocol question not object", "Urgence",
            R"({"id_urg":1,"typeId":1,"centreId":2,"questions":["q"]})", "questions");
        row("protocol type text", "Urgence", R"({"id_urg":1,"typeId":1,"centreId":2,"type":"x"})", "type");
        // Unlike the questions row, a malformed rule reports its inner key id.
        row("protocol bad rule", "Urgence",
            R"({"id_urg":1,"typeId":1,"centreId":2,"rules":[{"urgenceId":1}]})", "id");
        // 1.5 is refused for delais, so only whole numbers pass; likewise order "2" and required
        // "true" below are not coerced from text.
        row("protocol delay real", "Urgence", R"({"id_urg":1,"typeId":1,"centreId":2,"delais":1.5})",
            "delais");
        row("question order text", "UrgenceQuestion", R"({"id":1,"urgenceId":1,"order":"2"})", "order");
        row("question required text", "UrgenceQuestion", R"({"id":1,"urgenceId":1,"required":"true"})",
            "required");
        row("question type number", "UrgenceQuestion", R"({"id":1,"urgenceId":1,"type":3})", "type");
        row("question option without question", "UrgenceQuestion",
            R"({"id":1,"urgenceId":1,"options":[{"id":4}]})", "questionId");
        row("rule without id", "UrgenceRule", R"({"urgenceId":1})", "id");
        row("rule stop text", "UrgenceRule", R"({"id":1,"urgenceId":1,"stopOnMatch":"non"})", "stopOnMatch");
        row("condition without rule", "UrgenceRuleCondition", R"({"id":1})", "ruleId");
        row("condition list object", "UrgenceRuleCondition", R"({"id":1,"ruleId":1,"valueList":{}})",
            "valueList");
        row("condition operator number", "UrgenceRuleCondition", R"({"id":1,"ruleId":1,"operator":1})",
            "operator");
        row("action policy number", "UrgenceRuleAction", R"({"id":1,"ruleId":1,"rdvPolicy":2})", "rdvPolicy");
        row("action priority text", "UrgenceRuleAction", R"({"id":1,"ruleId":1,"priorityValue":"80"})",
            "priorityValue");
        // An empty object is a valid EvaluationResult, so none of its fields is required.
        row("result empty", "EvaluationResult", "{}", ok);
        // Here the policy must be spelt exactly: lower case and unknown names both fail, unlike
        // UrgenceRuleAction, which folds case and falls back (see the writtenForms rows).
        row("result policy lower case", "EvaluationResult", R"({"rdvPolicy":"jour_j"})", "rdvPolicy");
        row("result policy unknown", "EvaluationResult", R"({"rdvPolicy":"DEMAIN"})", "rdvPolicy");
        row("result policy exact", "EvaluationResult", R"({"rdvPolicy":"JOUR_J"})", ok);
        // messages must be a list of strings; a number inside the list and a bare string both fail
        // on messages.
        row("result message number", "EvaluationResult", R"({"messages":["a",1]})", "messages");
        row("result messages text", "EvaluationResult", R"({"messages":"a"})", "messages");
    }

    void decodingFailures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        // The row passes only when the key reported for this decode and re-encode, or decoded,
        // equals the expected one.
        QCOMPARE(failingKey([&] { encode(record, json::parse(input)); }), key);
    }

    // Rows give input JSON and the exact text toJson must produce, so key order, dropped ids and
    // the choice between null and a default are all pinned.
    void writtenForms_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // Input keys arrive in reverse; the output follows the record's own order and drops
        // id_type and urgences.
        QTest::newRow("type")
            << QStringLiteral("TypeUrg")
            << QByteArray(R"({"urgences":[],"description":"Saignement","nom":"Hémorragie","id_type":3})")
            << QByteArray(R"({"nom":"Hémorragie","description":"Saignement"})");
        // A missing nom becomes an empty string, while a missing description is written as null.
        QTest::newRow("type bare") << QStringLiteral("TypeUrg") << QByteArray(R"({"id_type":3})")
                                   << QByteArray(R"({"nom":"","description":null})");
        // Ids, type, rules and questions are not written for Urgence; absent description, delais
        // and priorite come out as null.
        QTest::newRow("protocol without optional values")
            << QStringLiteral("Urgence")
            << QByteArray(
                   R"({"rules":[],"questions":null,"nom_urg":"Douleur","centreId":2,"typeId":1,"id_urg":5})")
            << QByteArray(R"({"typeId":1,"centreId":2,"nom_urg":"Douleur","description":null,"delais":null,)"
                          R"("priorite":null})");
        QTest::newRow("protocol full")
            << QStringLiteral("Urgence")
            << QByteArray(
                   R"({"priorite":80,"delais":30,"description":"d","nom_urg":"N","centreId":2,"typeId":1,)"
                   R"("id_urg":5,"type":{"id_type":1,"nom":"T"}})")
            << QByteArray(
                   R"({"typeId":1,"centreId":2,"nom_urg":"N","description":"d","delais":30,"priorite":80})");
        // type is upper-cased on output, options lose id and questionId, and the second option's
        // missing fields default to "" and 0.
        QTest::newRow("question with options")
            << QStringLiteral("UrgenceQuestion")
            << QByteArray(
                   R"({"options":[{"order":2,"label":"Oui","value":"oui","questionId":8,"id":1},)"
                   R"({"questionId":8,"id":2}],"order":1,"required":true,"type":"select","label":"Douleur ?",)"
                   R"("key":"douleur","urgenceId":5,"id":8})")
            << QByteArray(
                   R"({"urgenceId":5,"key":"douleur","label":"Douleur ?","type":"SELECT","required":true,)"
                   R"("order":1,"options":[{"value":"oui","label":"Oui","order":2},)"
                   R"({"value":"","label":"","order":0}]})");
        // DATE is written back as STRING, the fallback; required and order default to false and 0.
        QTest::newRow("question defaults")
            << QStringLiteral("UrgenceQuestion") << QByteArray(R"({"id":8,"urgenceId":5,"type":"DATE"})")
            << QByteArray(R"({"urgenceId":5,"key":"","label":"","type":"STRING",)"
                          R"("required":false,"order":0,"options":[]})");
        // Absent order defaults to 0 and absent stopOnMatch to true; nested conditions and actions
        // keep only their payload fields, with unset values as null and valueList as an empty
        // list.
        QTest::newRow("rule")
            << QStringLiteral("UrgenceRule")
            << QByteArray(
                   R"({"actions":[{"id":3,"ruleId":1,"type":"stop"}],"conditions":[{"id":2,"ruleId":1,)"
                   R"("key":"age","operator":"gte","valueInt":12}],"name":"Enfant","urgenceId":5,"id":1})")
            << QByteArray(
                   R"({"urgenceId":5,"name":"Enfant","order":0,"stopOnMatch":true,)"
                   R"("conditions":[{"key":"age","operator":"GTE","valueBool":null,"valueInt":12,)"
                   R"("valueString":null,"valueList":[]}],)"
                   R"("actions":[{"type":"STOP","rdvPolicy":null,"priorityValue":null,"delaisValue":null,)"
                   R"("message":null,"routeRole":null,"order":0}]})");
        // An explicit false survives, so the true default applies only when the key is absent; an
        // absent name is written as null.
        QTest::newRow("rule without stop")
            << QStringLiteral("UrgenceRule") << QByteArray(R"({"id":1,"urgenceId":5,"stopOnMatch":false})")
            << QByteArray(R"({"urgenceId":5,"name":null,"order":0,)"
                          R"("stopOnMatch":false,"conditions":[],"actions":[]})");
        // Every list entry is written as text, with 12 as "12", true as "true" and null as "null";
        // key defaults to "" and operator to EQ.
        QTest::newRow("condition list texts")
            << QStringLiteral("UrgenceRuleCondition")
            << QByteArray(R"({"id":1,"ruleId":1,"valueList":[12,"a",true,null,1.5],"valueBool":false,)"
                          R"("valueString":"x"})")
            << QByteArray(R"({"key":"","operator":"EQ","valueBool":false,"valueInt":null,"valueString":"x",)"
                          R"("valueList":["12","a","true","null","1.5"]})");
        QTest::newRow("condition operator lower case")
            << QStringLiteral("UrgenceRuleCondition")
            << QByteArray(R"({"id":1,"ruleId":1,"operator":"not_in","valueList":null})")
            << QByteArray(
                   R"({"key":"","operator":"NOT_IN","valueBool":null,"valueInt":null,"valueString":null,)"
                   R"("valueList":[]})");
        QTest::newRow("action full")
            << QStringLiteral("UrgenceRuleAction")
            << QByteArray(
                   R"({"order":4,"routeRole":"MEDECIN","message":"Rappeler","delaisValue":30,)"
                   R"("priorityValue":80,"rdvPolicy":"JOUR_J","type":"SET_PRIORITY","ruleId":1,"id":3})")
            << QByteArray(
                   R"({"type":"SET_PRIORITY","rdvPolicy":"JOUR_J","priorityValue":80,"delaisValue":30,)"
                   R"("message":"Rappeler","routeRole":"MEDECIN","order":4})");
        // An unknown action type falls back to SHOW_MESSAGE, while an explicit null policy stays
        // null.
        QTest::newRow("action unknown type, null policy")
            << QStringLiteral("UrgenceRuleAction")
            << QByteArray(R"({"id":3,"ruleId":1,"type":"CALL","rdvPolicy":null})")
            << QByteArray(
                   R"({"type":"SHOW_MESSAGE","rdvPolicy":null,"priorityValue":null,"delaisValue":null,)"
                   R"("message":null,"routeRole":null,"order":0})");
        QTest::newRow("action policy lower case")
            << QStringLiteral("UrgenceRuleAction")
            << QByteArray(R"({"id":3,"ruleId":1,"type":"set_rdv","rdvPolicy":"dans_semaine"})")
            << QByteArray(R"({"type":"SET_RDV","rdvPolicy":"DANS_SEMAINE","priorityValue":null,)"
                          R"("delaisValue":null,"message":null,"routeRole":null,"order":0})");
        // An unknown policy name falls back to JOUR_J rather than null; only a null or missing
        // policy writes null.
        QTest::newRow("action policy unknown")
            << QStringLiteral("UrgenceRuleAction")
            << QByteArray(R"({"id":3,"ruleId":1,"rdvPolicy":"DEMAIN"})")
            << QByteArray(R"({"type":"SHOW_MESSAGE","rdvPolicy":"JOUR_J","priorityValue":null,)"
                          R"("delaisValue":null,"message":null,"routeRole":null,"order":0})");
        // messages is always written; the other result fields appear only when set, in the order
        // messages, priorityValue, delaisValue, routeRole, rdvPolicy.
        QTest::newRow("result messages only")
            << QStringLiteral("EvaluationResult")
            << QByteArray(R"({"messages":["Appeler le 15","Rester calme"]})")
            << QByteArray(R"({"messages":["Appeler le 15","Rester calme"]})");
        // A null priorityValue and routeRole are omitted rather than written as null.
        QTest::newRow("result delay and policy")
            << QStringLiteral("EvaluationResult")
            << QByteArray(R"({"rdvPolicy":"JOUR_J","delaisValue":30,"priorityValue":null,"routeRole":null})")
            << QByteArray(R"({"messages":[],"delaisValue":30,"rdvPolicy":"JOUR_J"})");
        // A delay of 0 is still written, so zero counts as set.
        QTest::newRow("result full")
            << QStringLiteral("EvaluationResult")
            << QByteArray(R"({"routeRole":"DENTISTE","messages":["m"],"delaisValue":0,"priorityValue":100,)"
                          R"("rdvPolicy":"URGENCE_ABSOLUE"})")
            << QByteArray(R"({"messages":["m"],"priorityValue":100,"delaisValue":0,"routeRole":"DENTISTE",)"
                          R"("rdvPolicy":"URGENCE_ABSOLUE"})");
    }

    void writtenForms()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        // Compares serialized bytes, so any change of key order or formatting in toJson breaks
        // these rows.
        QCOMPARE(text(encode(record, json::parse(input))), output);
    }

    // Nested lists keep the order they arrive in; their order fields are not used to sort them.
    void protocolKeepsReceivedOrder()
    {
        const UrgencePtr urgence = Urgence::fromJson(
            js(R"({"id_urg":5,"typeId":1,"centreId":2,"type":{"id_type":1,"nom":"Trauma"},)"
               R"("questions":[{"id":9,"urgenceId":5,"order":2},{"id":8,"urgenceId":5,"order":1}],)"
               R"("rules":[{"id":2,"urgenceId":5,"order":9},{"id":1,"urgenceId":5,"order":0}]})"));
        QCOMPARE(urgence->type->nom, QStringLiteral("Trauma"));
        // Question 9 has order 2 yet stays first.
        QCOMPARE(urgence->questions.at(0)->id, 9);
        QCOMPARE(urgence->questions.at(1)->id, 8);
        // Rule 2, with order 9, likewise stays ahead of rule 1 with order 0.
        QCOMPARE(urgence->rules.at(0)->id, 2);

        const TypeUrgPtr type =
            TypeUrg::fromJson(js(R"({"id_type":1,"urgences":[{"id_urg":5,"typeId":1,"centreId":2}]})"));
        // TypeUrg's protocol list is optional: a present list has a value, and a null one has
        // none.
        QVERIFY(type->urgences.has_value());
        QCOMPARE(type->urgences->at(0)->idUrg, 5);
        QVERIFY(!TypeUrg::fromJson(js(R"({"id_type":1,"urgences":null})"))->urgences.has_value());
    }

    // One bad element makes decodeList fail as a whole, reporting that element's own missing key
    // instead of returning the valid elements.
    void oneFaultyProtocolFailsTheList()
    {
        QCOMPARE(failingKey([] {
                     json::decodeList<Urgence>(
                         js(R"([{"id_urg":1,"typeId":1,"centreId":2},{"typeId":1,"centreId":2}])"),
                         "Urgence");
                 }),
                 QStringLiteral("id_urg"));
    }

    void labels()
    {
        QCOMPARE(operatorLabel(Operator::GTE), QStringLiteral("Supérieur ou égal à"));
        QCOMPARE(operatorLabel(Operator::EXISTS), QStringLiteral("Existe (non null)"));
        // 85 falls in the 80-to-99 band, so it gets VERY_HIGH's label.
        QCOMPARE(priorityLabel(priorityFromValue(85)), QStringLiteral("🟠 Très urgent"));
        QCOMPARE(priorityLabel(PriorityLevel::NONE), QStringLiteral("⚪ Non urgent"));
    }
};

// Runs the slots without creating an application object; the moc include supplies the Q_OBJECT
// code for this class, which is declared in a source file.
QTEST_APPLESS_MAIN(TestEmergency)
#include "tst_emergency.moc"
