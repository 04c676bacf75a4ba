/*
 * Turns a protocol's JSON request body into a ProtocolBody, writes it to the urgences table and
 * its question, option, rule, condition and action tables, and reads it back either as nested JSON
 * or as the evaluation structure. Reading checks vocabulary members and wraps each 400 with where
 * the failing element sits, such as "règle 2, condition 1". Writes first check that the centre and
 * the type exist. They then insert the head row, and insertParts adds the children using the
 * identifier that each insert returns. JSON loading runs one query per table filtered by a shared
 * Selection, groups rows by parent identifier in ordered maps and moves each group into its
 * parent. The evaluation load fills a ProtocolForEvaluation for one protocol and places conditions
 * and actions under their rules through a map from rule identifier to position.
 */
#include "decisions/protocols.h"

#include "core/errors.h"
#include "core/fields.h"

#include <algorithm>
#include <array>
#include <boost/json.hpp>
#include <map>
#include <string_view>

namespace velorine::server {
namespace {

namespace json = boost::json;

// Vocabularies checked by member. A value outside its list is rejected under its key, and the
// stored text is always exactly the listed name.
constexpr std::array<std::string_view, 4> questionTypes{"BOOL", "INT", "STRING", "SELECT"};
constexpr std::array<std::string_view, 10> operators{"EQ",  "NEQ", "GT",     "GTE",      "LT",
                                                     "LTE", "IN",  "NOT_IN", "CONTAINS", "EXISTS"};
constexpr std::array<std::string_view, 7> actionTypes{
    "SET_RDV", "SET_PRIORITY", "SET_DELAIS", "SHOW_MESSAGE", "ASK_PHOTO", "ROUTE_TO_ROLE", "STOP"};
// rdvPolicy has no default: unlike a question type, an operator or an action type, an absent
// policy stays empty.
constexpr std::array<std::string_view, 6> rdvPolicies{"JOUR_J",          "DANS_SEMAINE", "CRENEAU_DISPO",
                                                      "RDV_SOIN_NORMAL", "PAS_URGENCE",  "URGENCE_ABSOLUE"};

// A member name of one of the protocol vocabularies, in any case; stored as its name.
template <std::size_t N>
std::optional<std::string> member(const Fields& fields, std::string_view key,
                                  const std::array<std::string_view, N>& names)
{
    // An absent member gives nothing, so the caller's default applies, for example "STRING" for a
    // question type.
    const auto text = fields.optionalText(key);
    if (!text)
        return std::nullopt;
    std::string name = *text;
    // Only the ASCII letters a to z are raised, one byte at a time. So "bool" becomes "BOOL",
    // while multibyte UTF-8 letters are left as they are and cannot match any name.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    // The check comes after upper-casing, so "Eq" and "eq" both pass as "EQ", while "EQUAL" fails
    // and invalidField names the key.
    if (std::find(names.begin(), names.end(), name) == names.end())
        invalidField(key);
    return name;
}

// Runs one element's reading; a 400 it raises also says where the element sits.
template <typename Read>
auto readElement(const std::string& where, Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const HttpError& error) {
        // Only client errors get the location; any other status, such as a 404, propagates
        // untouched.
        if (error.status() != 400)
            throw;
        // The location is appended in parentheses, so a failing condition reads "<message> (règle
        // 2, condition 1)". The readers here never nest readElement, so a message carries a single
        // location.
        throw HttpError(400, std::string(error.what()) + " (" + where + ")");
    }
}

// The elements of an optional array member; each must be an object.
std::vector<const json::object*> objectsOf(const json::object& parent, std::string_view key)
{
    // An absent or null member gives an empty list, so a protocol may omit questions, rules,
    // options, conditions or actions.
    std::vector<const json::object*> objects;
    const json::value* list = parent.if_contains(key);
    if (!list || list->is_null())
        return objects;
    // A non-array member, or any element that is not an object, rejects the whole member under its
    // key.
    if (!list->is_array())
        invalidField(key);
    for (const json::value& element : list->get_array()) {
        if (!element.is_object())
            invalidField(key);
        // The pointers point into parent and stay valid only while that JSON object lives; every
        // caller here reads them at once.
        objects.push_back(&element.get_object());
    }
    return objects;
}

// String elements give their raw text and other values give their JSON text, so "a", 3 and true
// become a, 3 and true. readCondition and loadForEvaluation both use this, so saved and loaded
// lists hold the same strings.
std::string textForm(const json::value& value)
{
    return value.is_string() ? std::string(value.get_string()) : json::serialize(value);
}

// position is the question's 1-based place in the array and becomes its order when none is given,
// so a third question without "order" gets 3.
ProtocolBody::Question readQuestion(const json::object& object, qint64 position)
{
    const Fields fields(object);
    ProtocolBody::Question question;
    question.key = fields.textOr("key", {});
    question.label = fields.textOr("label", {});
    // An absent type defaults to STRING; a present but unknown one raises 400.
    question.type = member(fields, "type", questionTypes).value_or("STRING");
    question.required = fields.boolOr("required", false);
    question.order = fields.intOr("order", position);
    // Options also count from 1, so an option's default order is its place in the list. Errors
    // inside an option carry only the caller's "question N" location.
    qint64 optionPosition = 0;
    for (const json::object* optionObject : objectsOf(object, "options")) {
        const Fields option(*optionObject);
        ++optionPosition;
        question.options.push_back(
            {option.textOr("value", {}), option.textOr("label", {}), option.intOr("order", optionPosition)});
    }
    return question;
}

// Conditions have no order member; they are read back ordered by identifier within their rule.
RuleCondition readCondition(const json::object& object)
{
    const Fields fields(object);
    RuleCondition condition;
    condition.key = fields.textOr("key", {});
    // An absent operator defaults to EQ. The value members are kept as given, and nothing here
    // checks that they suit the operator.
    condition.op = member(fields, "operator", operators).value_or("EQ");
    condition.valueBool = fields.optionalBool("valueBool");
    condition.valueInt = fields.optionalInt("valueInt");
    condition.valueString = fields.optionalText("valueString");
    // A null valueList counts as absent. Each element, whatever its JSON type, is kept as text
    // through textForm.
    if (const json::value* list = object.if_contains("valueList"); list && !list->is_null()) {
        if (!list->is_array())
            invalidField("valueList");
        for (const json::value& element : list->get_array())
            condition.valueList.push_back(textForm(element));
    }
    return condition;
}

RuleAction readAction(const json::object& object, qint64 position)
{
    const Fields fields(object);
    RuleAction action;
    // An absent type defaults to SHOW_MESSAGE. The remaining members are optional and are not
    // checked against the type; rdvPolicy is checked only against its vocabulary when present.
    action.type = member(fields, "type", actionTypes).value_or("SHOW_MESSAGE");
    action.rdvPolicy = member(fields, "rdvPolicy", rdvPolicies);
    action.priorityValue = fields.optionalInt("priorityValue");
    action.delaisValue = fields.optionalInt("delaisValue");
    action.message = fields.optionalText("message");
    action.routeRole = fields.optionalText("routeRole");
    // An action without "order" takes its 1-based place in the rule's actions list.
    action.order = fields.intOr("order", position);
    return action;
}

ProtocolBody::Rule readRule(const json::object& object, qint64 position)
{
    // Every error in this rule's own fields or lists carries "règle N"; errors in an element add
    // ", condition i" or ", action i", both counted from 1.
    const std::string where = "règle " + std::to_string(position);
    ProtocolBody::Rule rule = readElement(where, [&] {
        const Fields fields(object);
        ProtocolBody::Rule read;
        read.name = fields.optionalText("name");
        read.order = fields.intOr("order", position);
        // When stopOnMatch is absent it defaults to true.
        read.stopOnMatch = fields.boolOr("stopOnMatch", true);
        return read;
    });
    // objectsOf runs inside readElement, so a malformed conditions or actions list is also located
    // by rule.
    const auto conditions = readElement(where, [&] { return objectsOf(object, "conditions"); });
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        rule.conditions.push_back(readElement(where + ", condition " + std::to_string(i + 1),
                                              [&] { return readCondition(*conditions[i]); }));
    }
    const auto actions = readElement(where, [&] { return objectsOf(object, "actions"); });
    for (std::size_t i = 0; i < actions.size(); ++i) {
        rule.actions.push_back(readElement(where + ", action " + std::to_string(i + 1),
                                           [&] { return readAction(*actions[i], qint64(i + 1)); }));
    }
    return rule;
}

// The statement returns a row only when the identifier exists. An empty result calls notFound with
// the message, which gives the 404 described for inserts and replaces.
void requireExists(QSqlDatabase db, const QString& sql, qint64 id, const std::string& message)
{
    Query query(db, sql);
    query.bind(id).exec();
    if (!query.next())
        notFound(message);
}

// Adds children only and never deletes. Each question and rule insert returns its new identifier
// through scalar, and the option, condition and action inserts that follow use it as their parent
// key.
void insertParts(QSqlDatabase db, qint64 protocolId, const ProtocolBody& protocol)
{
    for (const auto& question : protocol.questions) {
        const qint64 questionId =
            Query(db, QStringLiteral("INSERT INTO urgence_questions (urgence_id, question_key, label, type, "
                                     "required, sort_order) VALUES (?, ?, ?, ?, ?, ?) RETURNING id"))
                .bind(protocolId)
                .bind(question.key)
                .bind(question.label)
                .bind(question.type)
                .bind(question.required)
                .bind(question.order)
                .scalar();
        for (const auto& option : question.options) {
            Query(db, QStringLiteral(
                          "INSERT INTO urgence_question_options (question_id, value, label, sort_order) "
                          "VALUES (?, ?, ?, ?)"))
                .bind(questionId)
                .bind(option.value)
                .bind(option.label)
                .bind(option.order)
                .exec();
        }
    }
    for (const auto& rule : protocol.rules) {
        const qint64 ruleId =
            Query(db, QStringLiteral("INSERT INTO urgence_rules (urgence_id, name, sort_order, "
                                     "stop_on_match) VALUES (?, ?, ?, ?) RETURNING id"))
                .bind(protocolId)
                .bind(rule.name)
                .bind(rule.order)
                .bind(rule.stopOnMatch)
                .scalar();
        for (const auto& condition : rule.conditions) {
            // valueList is stored as a JSON array of strings through bindJson; loadConditions and
            // loadForEvaluation read it back as an array.
            json::array list;
            for (const std::string& item : condition.valueList)
                list.emplace_back(item);
            Query(db, QStringLiteral(
                          "INSERT INTO urgence_rule_conditions (rule_id, question_key, operator, "
                          "value_bool, value_int, value_string, value_list) VALUES (?, ?, ?, ?, ?, ?, ?)"))
                .bind(ruleId)
                .bind(condition.key)
                .bind(condition.op)
                .bind(condition.valueBool)
                .bind(condition.valueInt)
                .bind(condition.valueString)
                .bindJson(list)
                .exec();
        }
        for (const auto& action : rule.actions) {
            Query(db, QStringLiteral(
                          "INSERT INTO urgence_rule_actions (rule_id, type, rdv_policy, priority_value, "
                          "delais_value, message, route_role, sort_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"))
                .bind(ruleId)
                .bind(action.type)
                .bind(action.rdvPolicy)
                .bind(action.priorityValue)
                .bind(action.delaisValue)
                .bind(action.message)
                .bind(action.routeRole)
                .bind(action.order)
                .exec();
        }
    }
}

// insertProtocol and replaceProtocol both call this before any insert or update, so an unknown
// centre or type fails before those writes.
void requireReferences(QSqlDatabase db, const ProtocolBody& protocol)
{
    requireExists(db, QStringLiteral("SELECT 1 FROM centres WHERE id_centre = ?"), protocol.centreId,
                  "Centre introuvable");
    requireExists(db, QStringLiteral("SELECT 1 FROM type_urgences WHERE id_type = ?"), protocol.typeId,
                  "Type d’urgence introuvable");
}

// Which protocols a load covers: one by identifier, or those of one centre and one type. The SQL pieces are
// fixed texts; only the bound values come from the request.
struct Selection
{
    // where is spliced into the %1 placeholder of each load query and must refer to urgences
    // through the alias u.
    QString where;
    // Bound in order to the question marks of where, for example {centreId, typeId} for
    // "u.centre_id = ? AND u.type_id = ?".
    std::vector<qint64> values;
};

Query select(QSqlDatabase db, const QString& sql, const Selection& selection)
{
    // QString::arg replaces %1 with the selection's condition before preparing. The load queries
    // have no other question marks, so the bound values line up with those of where.
    Query query(db, sql.arg(selection.where));
    for (const qint64 value : selection.values)
        query.bind(value);
    query.exec();
    return query;
}

using Groups = std::map<qint64, json::array>;

// Every load query joins back to urgences u, so one Selection filters options, questions, rules,
// conditions and actions alike. A load therefore costs six queries however many protocols match.
Groups loadOptions(QSqlDatabase db, const Selection& selection)
{
    Groups byQuestion;
    Query query = select(db,
                         QStringLiteral("SELECT o.id, o.question_id, o.value, o.label, o.sort_order "
                                        "FROM urgence_question_options o "
                                        "JOIN urgence_questions q ON q.id = o.question_id "
                                        "JOIN urgences u ON u.id_urg = q.urgence_id WHERE %1 "
                                        "ORDER BY o.question_id, o.sort_order, o.id"),
                         selection);
    while (query.next()) {
        // The ORDER BY keeps each question's array in sort_order and then id order, because
        // push_back keeps row order.
        byQuestion[query.integer(1)].push_back(json::object{{"id", query.integer(0)},
                                                            {"questionId", query.integer(1)},
                                                            {"value", query.text(2)},
                                                            {"label", query.text(3)},
                                                            {"order", query.integer(4)}});
    }
    return byQuestion;
}

Groups loadQuestions(QSqlDatabase db, const Selection& selection)
{
    // Options load first so that each question row can take its group while it is built.
    Groups options = loadOptions(db, selection);
    Groups byProtocol;
    Query query =
        select(db,
               QStringLiteral("SELECT q.id, q.urgence_id, q.question_key, q.label, q.type, q.required, "
                              "q.sort_order FROM urgence_questions q "
                              "JOIN urgences u ON u.id_urg = q.urgence_id WHERE %1 "
                              "ORDER BY q.urgence_id, q.sort_order, q.id"),
               selection);
    while (query.next()) {
        const qint64 id = query.integer(0);
        // options[id] inserts an empty array for a question without options, so "options" is
        // always an array. Each identifier appears once, so moving the group out is enough.
        byProtocol[query.integer(1)].push_back(json::object{{"id", id},
                                                            {"urgenceId", query.integer(1)},
                                                            {"key", query.text(2)},
                                                            {"label", query.text(3)},
                                                            {"type", query.text(4)},
                                                            {"required", query.flag(5)},
                                                            {"order", query.integer(6)},
                                                            {"options", std::move(options[id])}});
    }
    return byProtocol;
}

Groups loadConditions(QSqlDatabase db, const Selection& selection)
{
    Groups byRule;
    Query query =
        select(db,
               QStringLiteral("SELECT c.id, c.rule_id, c.question_key, c.operator, c.value_bool, "
                              "c.value_int, c.value_string, c.value_list FROM urgence_rule_conditions c "
                              "JOIN urgence_rules r ON r.id = c.rule_id "
                              "JOIN urgences u ON u.id_urg = r.urgence_id WHERE %1 "
                              "ORDER BY c.rule_id, c.id"),
               selection);
    while (query.next()) {
        // A row whose value_list is not a JSON array, such as NULL, gets an empty array, so
        // "valueList" is always an array in the answer.
        json::value list = query.json(7);
        if (!list.is_array())
            list = json::array();
        byRule[query.integer(1)].push_back(json::object{{"id", query.integer(0)},
                                                        {"ruleId", query.integer(1)},
                                                        {"key", query.text(2)},
                                                        {"operator", query.text(3)},
                                                        {"valueBool", query.optionalBool(4)},
                                                        {"valueInt", query.optionalInt(5)},
                                                        {"valueString", query.optionalText(6)},
                                                        {"valueList", std::move(list)}});
    }
    return byRule;
}

Groups loadActions(QSqlDatabase db, const Selection& selection)
{
    Groups byRule;
    Query query =
        select(db,
               QStringLiteral("SELECT a.id, a.rule_id, a.type, a.rdv_policy, a.priority_value, "
                              "a.delais_value, a.message, a.route_role, a.sort_order "
                              "FROM urgence_rule_actions a JOIN urgence_rules r ON r.id = a.rule_id "
                              "JOIN urgences u ON u.id_urg = r.urgence_id WHERE %1 "
                              "ORDER BY a.rule_id, a.sort_order, a.id"),
               selection);
    while (query.next()) {
        byRule[query.integer(1)].push_back(json::object{{"id", query.integer(0)},
                                                        {"ruleId", query.integer(1)},
                                                        {"type", query.text(2)},
                                                        {"rdvPolicy", query.optionalText(3)},
                                                        {"priorityValue", query.optionalInt(4)},
                                                        {"delaisValue", query.optionalInt(5)},
                                                        {"message", query.optionalText(6)},
                                                        {"routeRole", query.optionalText(7)},
                                                        {"order", query.integer(8)}});
    }
    return byRule;
}

Groups loadRules(QSqlDatabase db, const Selection& selection)
{
    // Condition and action groups are complete before any rule row is read.
    Groups conditions = loadConditions(db, selection);
    Groups actions = loadActions(db, selection);
    Groups byProtocol;
    Query query = select(db,
                         QStringLiteral("SELECT r.id, r.urgence_id, r.name, r.sort_order, r.stop_on_match "
                                        "FROM urgence_rules r JOIN urgences u ON u.id_urg = r.urgence_id "
                                        "WHERE %1 ORDER BY r.urgence_id, r.sort_order, r.id"),
                         selection);
    while (query.next()) {
        const qint64 id = query.integer(0);
        // As with questions, conditions[id] and actions[id] give empty arrays for a rule without
        // children.
        byProtocol[query.integer(1)].push_back(json::object{{"id", id},
                                                            {"urgenceId", query.integer(1)},
                                                            {"name", query.optionalText(2)},
                                                            {"order", query.integer(3)},
                                                            {"stopOnMatch", query.flag(4)},
                                                            {"conditions", std::move(conditions[id])},
                                                            {"actions", std::move(actions[id])}});
    }
    return byProtocol;
}

std::vector<json::object> loadSelection(QSqlDatabase db, const Selection& selection)
{
    // Question and rule groups are built before the protocol rows, so each protocol takes its
    // groups by identifier.
    Groups questions = loadQuestions(db, selection);
    Groups rules = loadRules(db, selection);
    std::vector<json::object> protocols;
    // The inner join with type_urgences leaves out any protocol without a matching type row. The
    // type identifier appears both as typeId and inside the type object.
    Query query =
        select(db,
               QStringLiteral("SELECT u.id_urg, u.type_id, u.centre_id, u.nom_urg, u.description, u.delais, "
                              "u.priorite, t.nom, t.description FROM urgences u "
                              "JOIN type_urgences t ON t.id_type = u.type_id WHERE %1 ORDER BY u.id_urg"),
               selection);
    while (query.next()) {
        const qint64 id = query.integer(0);
        protocols.push_back(json::object{
            {"id_urg", id},
            {"typeId", query.integer(1)},
            {"centreId", query.integer(2)},
            {"nom_urg", query.text(3)},
            {"description", query.optionalText(4)},
            {"delais", query.optionalInt(5)},
            {"priorite", query.optionalInt(6)},
            {"type", json::object{{"id_type", query.integer(1)},
                                  {"nom", query.text(7)},
                                  {"description", query.optionalText(8)}}},
            {"questions", std::move(questions[id])},
            {"rules", std::move(rules[id])},
        });
    }
    return protocols;
}

// A null column gives nothing. Otherwise std::string is read through text and any other T through
// integer.
template <typename T>
std::optional<T> optionalColumn(const Query& query, int column)
{
    if (query.isNull(column))
        return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>)
        return query.text(column);
    else
        return query.integer(column);
}

} // namespace

// centreId, typeId and nom_urg are required, and nom_urg must also be non-blank; the rest are
// optional. Question errors are located as "question N", while rules locate their own errors
// inside readRule.
ProtocolBody readProtocolBody(const json::object& body)
{
    const Fields fields(body);
    ProtocolBody protocol;
    protocol.centreId = fields.requiredInt("centreId");
    protocol.typeId = fields.requiredInt("typeId");
    protocol.nom = fields.requiredNonBlank("nom_urg");
    protocol.description = fields.optionalText("description");
    protocol.delais = fields.optionalInt("delais");
    protocol.priorite = fields.optionalInt("priorite");
    const auto questions = objectsOf(body, "questions");
    for (std::size_t i = 0; i < questions.size(); ++i) {
        protocol.questions.push_back(readElement("question " + std::to_string(i + 1),
                                                 [&] { return readQuestion(*questions[i], qint64(i + 1)); }));
    }
    // Rules are not wrapped here because readRule adds "règle N" itself, and wrapping again would
    // add a second location.
    const auto rules = objectsOf(body, "rules");
    for (std::size_t i = 0; i < rules.size(); ++i)
        protocol.rules.push_back(readRule(*rules[i], qint64(i + 1)));
    return protocol;
}

// requireReferences runs first, and the new id_urg then keys every child insert. A failure in a
// later insert leaves the earlier ones to the caller's transaction.
qint64 insertProtocol(QSqlDatabase db, const ProtocolBody& protocol)
{
    requireReferences(db, protocol);
    const qint64 id =
        Query(db, QStringLiteral("INSERT INTO urgences (type_id, centre_id, nom_urg, description, "
                                 "delais, priorite) VALUES (?, ?, ?, ?, ?, ?) RETURNING id_urg"))
            .bind(protocol.typeId)
            .bind(protocol.centreId)
            .bind(protocol.nom)
            .bind(protocol.description)
            .bind(protocol.delais)
            .bind(protocol.priorite)
            .scalar();
    insertParts(db, id, protocol);
    return id;
}

bool replaceProtocol(QSqlDatabase db, qint64 id, const ProtocolBody& protocol)
{
    // An unknown identifier returns false before the references are checked, so a missing protocol
    // is reported ahead of a missing centre or type.
    if (!protocolCentre(db, id))
        return false;
    requireReferences(db, protocol);
    Query(db, QStringLiteral("UPDATE urgences SET type_id = ?, centre_id = ?, nom_urg = ?, description = ?, "
                             "delais = ?, priorite = ? WHERE id_urg = ?"))
        .bind(protocol.typeId)
        .bind(protocol.centreId)
        .bind(protocol.nom)
        .bind(protocol.description)
        .bind(protocol.delais)
        .bind(protocol.priorite)
        .bind(id)
        .exec();
    // Options, conditions and actions follow their question or rule (cascading keys).
    Query(db, QStringLiteral("DELETE FROM urgence_questions WHERE urgence_id = ?")).bind(id).exec();
    // Children are deleted and inserted again rather than matched. Questions, options, rules,
    // conditions and actions therefore get new identifiers on every replace.
    Query(db, QStringLiteral("DELETE FROM urgence_rules WHERE urgence_id = ?")).bind(id).exec();
    insertParts(db, id, protocol);
    return true;
}

std::optional<json::object> loadProtocol(QSqlDatabase db, qint64 id)
{
    // The selection matches on id_urg; an empty result becomes nothing and otherwise the first
    // protocol is returned.
    auto protocols = loadSelection(db, {QStringLiteral("u.id_urg = ?"), {id}});
    if (protocols.empty())
        return std::nullopt;
    return std::move(protocols.front());
}

std::vector<json::object> loadProtocols(QSqlDatabase db, qint64 centreId, qint64 typeId)
{
    // The result is ordered by id_urg and is empty when nothing matches; an unknown centre or type
    // is not told apart from one without protocols.
    return loadSelection(db, {QStringLiteral("u.centre_id = ? AND u.type_id = ?"), {centreId, typeId}});
}

std::optional<qint64> protocolCentre(QSqlDatabase db, qint64 id)
{
    Query query(db, QStringLiteral("SELECT centre_id FROM urgences WHERE id_urg = ?"));
    query.bind(id).exec();
    if (!query.next())
        return std::nullopt;
    return query.integer(0);
}

// Reads only what evaluation uses: the head's priorite and delais, and each rule's order,
// stopOnMatch, conditions and actions. Rule names and questions are skipped, and an unknown
// identifier gives nothing.
std::optional<ProtocolForEvaluation> loadForEvaluation(QSqlDatabase db, qint64 id)
{
    Query head(db, QStringLiteral("SELECT priorite, delais FROM urgences WHERE id_urg = ?"));
    head.bind(id).exec();
    if (!head.next())
        return std::nullopt;
    ProtocolForEvaluation protocol;
    protocol.priorite = optionalColumn<qint64>(head, 0);
    protocol.delais = optionalColumn<qint64>(head, 1);

    // Maps a stored rule identifier to its position in protocol.rules. Conditions and actions
    // arrive ordered by rule identifier rather than rule order, and this map puts each under its
    // own rule.
    std::map<qint64, std::size_t> ruleIndex;
    Query rules(db,
                QStringLiteral("SELECT id, sort_order, stop_on_match FROM urgence_rules WHERE urgence_id = ? "
                               "ORDER BY sort_order, id"));
    rules.bind(id).exec();
    while (rules.next()) {
        // Rules are pushed in sort_order and then id order, so this position is also the rule's
        // place in evaluation order.
        ruleIndex[rules.integer(0)] = protocol.rules.size();
        ProtocolRule rule;
        rule.order = rules.integer(1);
        rule.stopOnMatch = rules.flag(2);
        protocol.rules.push_back(std::move(rule));
    }

    Query conditions(
        db, QStringLiteral("SELECT c.rule_id, c.question_key, c.operator, c.value_bool, c.value_int, "
                           "c.value_string, c.value_list FROM urgence_rule_conditions c "
                           "JOIN urgence_rules r ON r.id = c.rule_id WHERE r.urgence_id = ? "
                           "ORDER BY c.rule_id, c.id"));
    conditions.bind(id).exec();
    while (conditions.next()) {
        RuleCondition condition;
        condition.key = conditions.text(1);
        condition.op = conditions.text(2);
        // valueBool is set only when the column is not NULL, so a NULL stays distinct from false.
        if (!conditions.isNull(3))
            condition.valueBool = conditions.flag(3);
        condition.valueInt = optionalColumn<qint64>(conditions, 4);
        condition.valueString = optionalColumn<std::string>(conditions, 5);
        // Uses the same textForm conversion as readCondition, so list items compare as they were
        // saved. A value_list that is not an array leaves the list empty.
        if (const json::value list = conditions.json(6); list.is_array()) {
            for (const json::value& item : list.get_array())
                condition.valueList.push_back(textForm(item));
        }
        // at() throws std::out_of_range for an identifier that is not in the map. The join on
        // r.urgence_id = ? keeps every row's rule among those loaded above.
        protocol.rules[ruleIndex.at(conditions.integer(0))].conditions.push_back(std::move(condition));
    }

    Query actions(db,
                  QStringLiteral("SELECT a.rule_id, a.type, a.rdv_policy, a.priority_value, a.delais_value, "
                                 "a.message, a.route_role, a.sort_order FROM urgence_rule_actions a "
                                 "JOIN urgence_rules r ON r.id = a.rule_id WHERE r.urgence_id = ? "
                                 "ORDER BY a.rule_id, a.sort_order, a.id"));
    actions.bind(id).exec();
    while (actions.next()) {
        RuleAction action;
        action.type = actions.text(1);
        action.rdvPolicy = optionalColumn<std::string>(actions, 2);
        action.priorityValue = optionalColumn<qint64>(actions, 3);
        action.delaisValue = optionalColumn<qint64>(actions, 4);
        action.message = optionalColumn<std::string>(actions, 5);
        action.routeRole = optionalColumn<std::string>(actions, 6);
        action.order = actions.integer(7);
        // Actions are appended in sort_order and then id order within each rule.
        protocol.rules[ruleIndex.at(actions.integer(0))].actions.push_back(std::move(action));
    }
    return protocol;
}

} // namespace velorine::server
