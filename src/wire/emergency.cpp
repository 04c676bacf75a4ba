/*
 * Converts the emergency-protocol vocabulary and records to and from boost::json. The enumerations
 * get wire names (enumKey), display labels and, for priority, a numeric scale that maps both ways
 * between levels and values. Each record's fromJson reads through a json::Reader tagged with the
 * record's name, decodes nested records by calling the child's fromJson, and signals bad input
 * through the reader's fail. Enumeration texts in protocol records fall back to a default when
 * unknown, while an evaluation result must name its policy exactly. Each toJson writes only the
 * editable fields, leaving out the record's own id.
 */
#include "wire/emergency.h"

#include "wire/json.h"

namespace velorine {

using json::toJsonString;
using json::toJsonValue;

namespace {

// Keeps the "rdvPolicy" key present in an action's JSON even when unset: it holds null then, or
// the policy's wire name such as "DANS_SEMAINE".
boost::json::value enumValue(const std::optional<RdvPolicy>& policy)
{
    return policy ? boost::json::value(toJsonString(enumKey(*policy))) : boost::json::value(nullptr);
}

} // namespace

QString enumKey(QuestionType member)
{
    switch (member) {
    case QuestionType::BOOL:
        return QStringLiteral("BOOL");
    case QuestionType::INT:
        return QStringLiteral("INT");
    case QuestionType::STRING:
        return QStringLiteral("STRING");
    case QuestionType::SELECT:
        return QStringLiteral("SELECT");
    }
    // Every member is returned from inside the switch, so control reaches here only for a value
    // outside the enumeration; the return satisfies the declared return type. The same holds after
    // each switch below.
    Q_UNREACHABLE();
    return {};
}

QString enumKey(Operator member)
{
    switch (member) {
    case Operator::EQ:
        return QStringLiteral("EQ");
    case Operator::NEQ:
        return QStringLiteral("NEQ");
    case Operator::GT:
        return QStringLiteral("GT");
    case Operator::GTE:
        return QStringLiteral("GTE");
    case Operator::LT:
        return QStringLiteral("LT");
    case Operator::LTE:
        return QStringLiteral("LTE");
    case Operator::IN:
        return QStringLiteral("IN");
    case Operator::NOT_IN:
        return QStringLiteral("NOT_IN");
    case Operator::CONTAINS:
        return QStringLiteral("CONTAINS");
    case Operator::EXISTS:
        return QStringLiteral("EXISTS");
    }
    Q_UNREACHABLE();
    return {};
}

QString enumKey(ActionType member)
{
    switch (member) {
    case ActionType::SET_RDV:
        return QStringLiteral("SET_RDV");
    case ActionType::SET_PRIORITY:
        return QStringLiteral("SET_PRIORITY");
    case ActionType::SET_DELAIS:
        return QStringLiteral("SET_DELAIS");
    case ActionType::SHOW_MESSAGE:
        return QStringLiteral("SHOW_MESSAGE");
    case ActionType::ASK_PHOTO:
        return QStringLiteral("ASK_PHOTO");
    case ActionType::ROUTE_TO_ROLE:
        return QStringLiteral("ROUTE_TO_ROLE");
    case ActionType::STOP:
        return QStringLiteral("STOP");
    }
    Q_UNREACHABLE();
    return {};
}

QString enumKey(RdvPolicy member)
{
    switch (member) {
    case RdvPolicy::JOUR_J:
        return QStringLiteral("JOUR_J");
    case RdvPolicy::DANS_SEMAINE:
        return QStringLiteral("DANS_SEMAINE");
    case RdvPolicy::CRENEAU_DISPO:
        return QStringLiteral("CRENEAU_DISPO");
    case RdvPolicy::RDV_SOIN_NORMAL:
        return QStringLiteral("RDV_SOIN_NORMAL");
    case RdvPolicy::PAS_URGENCE:
        return QStringLiteral("PAS_URGENCE");
    case RdvPolicy::URGENCE_ABSOLUE:
        return QStringLiteral("URGENCE_ABSOLUE");
    }
    Q_UNREACHABLE();
    return {};
}

QString enumKey(PriorityLevel member)
{
    switch (member) {
    case PriorityLevel::CRITICAL:
        return QStringLiteral("CRITICAL");
    case PriorityLevel::VERY_HIGH:
        return QStringLiteral("VERY_HIGH");
    case PriorityLevel::HIGH:
        return QStringLiteral("HIGH");
    case PriorityLevel::NORMAL:
        return QStringLiteral("NORMAL");
    case PriorityLevel::LOW:
        return QStringLiteral("LOW");
    case PriorityLevel::NONE:
        return QStringLiteral("NONE");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<RdvPolicy> rdvPolicyFromExactName(const QString& text)
{
    // QString == compares case-sensitively, so "jour_j" gives nothing here, whereas parseEnum
    // would accept it as JOUR_J.
    for (RdvPolicy policy : enumMembers<RdvPolicy>)
        if (enumKey(policy) == text)
            return policy;
    return std::nullopt;
}

// Text for display only; the wire always carries enumKey names such as "NOT_IN".
QString operatorLabel(Operator op)
{
    switch (op) {
    case Operator::EQ:
        return QStringLiteral("Égal à");
    case Operator::NEQ:
        return QStringLiteral("Différent de");
    case Operator::GT:
        return QStringLiteral("Supérieur à");
    case Operator::GTE:
        return QStringLiteral("Supérieur ou égal à");
    case Operator::LT:
        return QStringLiteral("Inférieur à");
    case Operator::LTE:
        return QStringLiteral("Inférieur ou égal à");
    case Operator::IN:
        return QStringLiteral("Dans la liste");
    case Operator::NOT_IN:
        return QStringLiteral("Pas dans la liste");
    case Operator::CONTAINS:
        return QStringLiteral("Contient (texte)");
    case Operator::EXISTS:
        return QStringLiteral("Existe (non null)");
    }
    Q_UNREACHABLE();
    return {};
}

QString priorityLabel(PriorityLevel level)
{
    switch (level) {
    case PriorityLevel::CRITICAL:
        return QStringLiteral("🔴 Urgence vitale");
    case PriorityLevel::VERY_HIGH:
        return QStringLiteral("🟠 Très urgent");
    case PriorityLevel::HIGH:
        return QStringLiteral("🟡 Urgent");
    case PriorityLevel::NORMAL:
        return QStringLiteral("🟢 Normal");
    case PriorityLevel::LOW:
        return QStringLiteral("🔵 Faible");
    case PriorityLevel::NONE:
        return QStringLiteral("⚪ Non urgent");
    }
    Q_UNREACHABLE();
    return {};
}

// These values are also the lower bounds that priorityFromValue walks, so changing one moves the
// boundary between two levels.
qint64 priorityValueOf(PriorityLevel level)
{
    switch (level) {
    case PriorityLevel::CRITICAL:
        return 100;
    case PriorityLevel::VERY_HIGH:
        return 80;
    case PriorityLevel::HIGH:
        return 60;
    case PriorityLevel::NORMAL:
        return 40;
    case PriorityLevel::LOW:
        return 20;
    case PriorityLevel::NONE:
        return 0;
    }
    Q_UNREACHABLE();
    return 0;
}

// Example: 75 fails CRITICAL (100) and VERY_HIGH (80), then meets HIGH (60) and returns HIGH; 150
// returns CRITICAL at once.
PriorityLevel priorityFromValue(qint64 value)
{
    // Levels run from the highest value down, so the first threshold reached is the level.
    for (PriorityLevel level : enumMembers<PriorityLevel>)
        if (value >= priorityValueOf(level))
            return level;
    // NONE's bound is 0, so only a negative value falls through the loop to this line.
    return PriorityLevel::NONE;
}

// Unlike priorityFromValue, a value between two steps does not round: 75 gives nothing, 60 gives
// HIGH, and an absent value gives nothing.
std::optional<PriorityLevel> priorityFromExactValue(std::optional<qint64> value)
{
    if (!value)
        return std::nullopt;
    for (PriorityLevel level : enumMembers<PriorityLevel>)
        if (*value == priorityValueOf(level))
            return level;
    return std::nullopt;
}

TypeUrgPtr TypeUrg::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "TypeUrg");
    auto type = std::make_shared<TypeUrg>();
    type->idType = reader.requiredInt("id_type");
    type->nom = reader.textOr("nom");
    type->description = reader.optionalText("description");
    // An absent "urgences" leaves the list unset, while an empty array gives a set but empty list,
    // so callers can tell "not sent" from "none".
    if (const boost::json::array* urgences = reader.optionalArray("urgences"))
        type->urgences = reader.decodeEach<Urgence>("urgences", *urgences);
    return type;
}

// Only the two editable fields are written; the id and any nested protocols are left out.
boost::json::object TypeUrg::toJson() const
{
    boost::json::object object;
    object["nom"] = toJsonString(nom);
    object["description"] = toJsonValue(description);
    return object;
}

UrgencePtr Urgence::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "Urgence");
    auto urgence = std::make_shared<Urgence>();
    urgence->idUrg = reader.requiredInt("id_urg");
    urgence->typeId = reader.requiredInt("typeId");
    urgence->centreId = reader.requiredInt("centreId");
    urgence->nomUrg = reader.textOr("nom_urg");
    urgence->description = reader.optionalText("description");
    urgence->delais = reader.optionalInt("delais");
    urgence->priorite = reader.optionalInt("priorite");
    // "type" is optional, but when present it must be an object; anything else fails the whole
    // Urgence before TypeUrg::fromJson is tried.
    if (const boost::json::value* type = reader.find("type")) {
        if (!type->is_object())
            reader.fail("type", QStringLiteral("n’est pas un objet"));
        urgence->type = TypeUrg::fromJson(*type);
    }
    urgence->questions = reader.listOrFail<UrgenceQuestion>("questions");
    urgence->rules = reader.listOrFail<UrgenceRule>("rules");
    return urgence;
}

// The id, the nested type and the question and rule lists are not written; the reserve matches the
// six keys set below.
boost::json::object Urgence::toJson() const
{
    boost::json::object object;
    object.reserve(6);
    object["typeId"] = typeId;
    object["centreId"] = centreId;
    object["nom_urg"] = toJsonString(nomUrg);
    object["description"] = toJsonValue(description);
    object["delais"] = toJsonValue(delais);
    object["priorite"] = toJsonValue(priorite);
    return object;
}

UrgenceQuestionPtr UrgenceQuestion::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "UrgenceQuestion");
    auto question = std::make_shared<UrgenceQuestion>();
    question->id = reader.requiredInt("id");
    question->urgenceId = reader.requiredInt("urgenceId");
    question->key = reader.textOr("key");
    question->label = reader.textOr("label");
    // Matching ignores case, so "bool" reads as BOOL; an absent or unknown type becomes STRING
    // rather than failing.
    question->type = parseEnum(reader.optionalText("type"), QuestionType::STRING);
    question->required = reader.boolOr("required", false);
    question->order = reader.intOr("order", 0);
    question->options = reader.listOrFail<UrgenceQuestionOption>("options");
    return question;
}

// Unlike Urgence, a question writes its children: every option is nested in "options" through its
// own toJson.
boost::json::object UrgenceQuestion::toJson() const
{
    boost::json::object object;
    object.reserve(7);
    object["urgenceId"] = urgenceId;
    object["key"] = toJsonString(key);
    object["label"] = toJsonString(label);
    object["type"] = toJsonString(enumKey(type));
    object["required"] = required;
    object["order"] = order;
    object["options"] = json::toJsonArray(options);
    return object;
}

UrgenceQuestionOptionPtr UrgenceQuestionOption::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "UrgenceQuestionOption");
    auto option = std::make_shared<UrgenceQuestionOption>();
    option->id = reader.requiredInt("id");
    option->questionId = reader.requiredInt("questionId");
    option->value = reader.textOr("value");
    option->label = reader.textOr("label");
    option->order = reader.intOr("order", 0);
    return option;
}

boost::json::object UrgenceQuestionOption::toJson() const
{
    boost::json::object object;
    object["value"] = toJsonString(value);
    object["label"] = toJsonString(label);
    object["order"] = order;
    return object;
}

UrgenceRulePtr UrgenceRule::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "UrgenceRule");
    auto rule = std::make_shared<UrgenceRule>();
    rule->id = reader.requiredInt("id");
    rule->urgenceId = reader.requiredInt("urgenceId");
    rule->name = reader.optionalText("name");
    rule->order = reader.intOr("order", 0);
    // An absent "stopOnMatch" reads as true, the same as the field's default.
    rule->stopOnMatch = reader.boolOr("stopOnMatch", true);
    rule->conditions = reader.listOrFail<UrgenceRuleCondition>("conditions");
    rule->actions = reader.listOrFail<UrgenceRuleAction>("actions");
    return rule;
}

boost::json::object UrgenceRule::toJson() const
{
    boost::json::object object;
    object.reserve(6);
    object["urgenceId"] = urgenceId;
    object["name"] = toJsonValue(name);
    object["order"] = order;
    object["stopOnMatch"] = stopOnMatch;
    object["conditions"] = json::toJsonArray(conditions);
    object["actions"] = json::toJsonArray(actions);
    return object;
}

UrgenceRuleConditionPtr UrgenceRuleCondition::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "UrgenceRuleCondition");
    auto condition = std::make_shared<UrgenceRuleCondition>();
    condition->id = reader.requiredInt("id");
    condition->ruleId = reader.requiredInt("ruleId");
    condition->key = reader.textOr("key");
    // An absent or unrecognised operator reads as EQ, so a misspelt operator turns into an
    // equality test instead of failing.
    condition->operator_ = parseEnum(reader.optionalText("operator"), Operator::EQ);
    condition->valueBool = reader.optionalBool("valueBool");
    condition->valueInt = reader.optionalInt("valueInt");
    condition->valueString = reader.optionalText("valueString");
    // An absent "valueList" leaves the list empty; when present, each element is kept as
    // json::textForm gives it, whatever its JSON type.
    if (const boost::json::array* items = reader.optionalArray("valueList")) {
        condition->valueList.reserve(qsizetype(items->size()));
        for (const boost::json::value& item : *items)
            condition->valueList.append(json::textForm(item));
    }
    return condition;
}

boost::json::object UrgenceRuleCondition::toJson() const
{
    boost::json::object object;
    object.reserve(6);
    object["key"] = toJsonString(key);
    object["operator"] = toJsonString(enumKey(operator_));
    object["valueBool"] = toJsonValue(valueBool);
    object["valueInt"] = toJsonValue(valueInt);
    object["valueString"] = toJsonValue(valueString);
    // The list is written even when empty, as is every value field, so the service receives all
    // six keys.
    object["valueList"] = json::toJsonArray(valueList);
    return object;
}

UrgenceRuleActionPtr UrgenceRuleAction::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "UrgenceRuleAction");
    auto action = std::make_shared<UrgenceRuleAction>();
    action->id = reader.requiredInt("id");
    action->ruleId = reader.requiredInt("ruleId");
    // An absent or unknown action type reads as SHOW_MESSAGE.
    action->type = parseEnum(reader.optionalText("type"), ActionType::SHOW_MESSAGE);
    // The policy stays unset only when the text is absent; a text that names no policy becomes
    // JOUR_J instead of failing, unlike EvaluationResult::fromJson.
    if (const std::optional<QString> policy = reader.optionalText("rdvPolicy"))
        action->rdvPolicy = parseEnum(policy, RdvPolicy::JOUR_J);
    action->priorityValue = reader.optionalInt("priorityValue");
    action->delaisValue = reader.optionalInt("delaisValue");
    action->message = reader.optionalText("message");
    action->routeRole = reader.optionalText("routeRole");
    action->order = reader.intOr("order", 0);
    return action;
}

boost::json::object UrgenceRuleAction::toJson() const
{
    boost::json::object object;
    object.reserve(7);
    object["type"] = toJsonString(enumKey(type));
    // Through enumValue the key is always present, holding null when no policy is set.
    object["rdvPolicy"] = enumValue(rdvPolicy);
    object["priorityValue"] = toJsonValue(priorityValue);
    object["delaisValue"] = toJsonValue(delaisValue);
    object["message"] = toJsonValue(message);
    object["routeRole"] = toJsonValue(routeRole);
    object["order"] = order;
    return object;
}

EvaluationResultPtr EvaluationResult::fromJson(const boost::json::value& value)
{
    const json::Reader reader(value, "EvaluationResult");
    auto result = std::make_shared<EvaluationResult>();
    // Stricter than protocol records: an unknown or wrongly cased policy name fails the decode,
    // and the message quotes the received text.
    if (const std::optional<QString> policy = reader.optionalText("rdvPolicy")) {
        result->rdvPolicy = rdvPolicyFromExactName(*policy);
        if (!result->rdvPolicy)
            reader.fail("rdvPolicy",
                        QStringLiteral("ne désigne aucune politique de rendez-vous : « %1 »").arg(*policy));
    }
    result->priorityValue = reader.optionalInt("priorityValue");
    result->delaisValue = reader.optionalInt("delaisValue");
    if (const boost::json::array* messages = reader.optionalArray("messages")) {
        result->messages.reserve(qsizetype(messages->size()));
        // A single non-text element fails the whole result rather than being skipped or converted.
        for (const boost::json::value& message : *messages) {
            if (!message.is_string())
                reader.fail("messages", QStringLiteral("doit contenir uniquement des textes"));
            result->messages.append(json::toQString(message.get_string()));
        }
    }
    result->routeRole = reader.optionalText("routeRole");
    return result;
}

// Unset optionals are left out entirely instead of being written as null, so a reader of this JSON
// must treat a missing key as "not set"; "messages" is written even when empty.
boost::json::object EvaluationResult::toJson() const
{
    boost::json::object object;
    object["messages"] = json::toJsonArray(messages);
    if (priorityValue)
        object["priorityValue"] = *priorityValue;
    if (delaisValue)
        object["delaisValue"] = *delaisValue;
    if (routeRole)
        object["routeRole"] = toJsonString(*routeRole);
    if (rdvPolicy)
        object["rdvPolicy"] = toJsonString(enumKey(*rdvPolicy));
    return object;
}

} // namespace velorine
