#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <boost/json.hpp>
#include <memory>
#include <optional>
#include <ranges>

// Emergency protocols: the vocabulary (enumerations, priority scale) and the records of types, protocols,
// questions, rules and the service's evaluation result. fromJson throws DecodeError.
namespace velorine {

enum class QuestionType
{
    BOOL,
    INT,
    STRING,
    SELECT
};
enum class Operator
{
    EQ,
    NEQ,
    GT,
    GTE,
    LT,
    LTE,
    IN,
    NOT_IN,
    CONTAINS,
    EXISTS
};
enum class ActionType
{
    SET_RDV,
    SET_PRIORITY,
    SET_DELAIS,
    SHOW_MESSAGE,
    ASK_PHOTO,
    ROUTE_TO_ROLE,
    STOP
};
enum class RdvPolicy
{
    JOUR_J,
    DANS_SEMAINE,
    CRENEAU_DISPO,
    RDV_SOIN_NORMAL,
    PAS_URGENCE,
    URGENCE_ABSOLUE
};
// From the most to the least urgent; never on the wire, only its value.
enum class PriorityLevel
{
    CRITICAL,
    VERY_HIGH,
    HIGH,
    NORMAL,
    LOW,
    NONE
};

// Every member of an enumeration, in declaration order (the order of the editor's drop-down lists).
template <typename E>
inline constexpr std::array<E, 0> enumMembers{};
template <>
inline constexpr std::array enumMembers<QuestionType>{QuestionType::BOOL, QuestionType::INT,
                                                      QuestionType::STRING, QuestionType::SELECT};
template <>
inline constexpr std::array enumMembers<Operator>{
    Operator::EQ,  Operator::NEQ, Operator::GT,     Operator::GTE,      Operator::LT,
    Operator::LTE, Operator::IN,  Operator::NOT_IN, Operator::CONTAINS, Operator::EXISTS};
template <>
inline constexpr std::array enumMembers<ActionType>{
    ActionType::SET_RDV,   ActionType::SET_PRIORITY,  ActionType::SET_DELAIS, ActionType::SHOW_MESSAGE,
    ActionType::ASK_PHOTO, ActionType::ROUTE_TO_ROLE, ActionType::STOP};
template <>
inline constexpr std::array enumMembers<RdvPolicy>{RdvPolicy::JOUR_J,        RdvPolicy::DANS_SEMAINE,
                                                   RdvPolicy::CRENEAU_DISPO, RdvPolicy::RDV_SOIN_NORMAL,
                                                   RdvPolicy::PAS_URGENCE,   RdvPolicy::URGENCE_ABSOLUE};
template <>
inline constexpr std::array enumMembers<PriorityLevel>{PriorityLevel::CRITICAL, PriorityLevel::VERY_HIGH,
                                                       PriorityLevel::HIGH,     PriorityLevel::NORMAL,
                                                       PriorityLevel::LOW,      PriorityLevel::NONE};

// The member's name as written on the wire, e.g. "SET_PRIORITY".
QString enumKey(QuestionType member);
QString enumKey(Operator member);
QString enumKey(ActionType member);
QString enumKey(RdvPolicy member);
QString enumKey(PriorityLevel member);

// The first member whose name equals the text, ignoring case; the fallback when the text is absent or names
// no member.
template <std::ranges::input_range Members, typename E>
E parseEnum(const Members& members, const std::optional<QString>& text, E fallback)
{
    if (!text)
        return fallback;
    for (E member : members)
        if (enumKey(member).compare(*text, Qt::CaseInsensitive) == 0)
            return member;
    return fallback;
}

template <typename E>
E parseEnum(const std::optional<QString>& text, E fallback)
{
    return parseEnum(enumMembers<E>, text, fallback);
}

// The member whose name is exactly the text (case counts), or nothing.
std::optional<RdvPolicy> rdvPolicyFromExactName(const QString& text);

// "Égal à", "Différent de", ...
QString operatorLabel(Operator op);
// "🔴 Urgence vitale", ... "⚪ Non urgent".
QString priorityLabel(PriorityLevel level);
// 100, 80, 60, 40, 20, 0.
qint64 priorityValueOf(PriorityLevel level);
// The level whose range holds the value: 100 and above CRITICAL, ..., below 20 NONE.
PriorityLevel priorityFromValue(qint64 value);
// The level whose value is exactly this one, or nothing.
std::optional<PriorityLevel> priorityFromExactValue(std::optional<qint64> value);

struct TypeUrg;
struct Urgence;
struct UrgenceQuestion;
struct UrgenceQuestionOption;
struct UrgenceRule;
struct UrgenceRuleCondition;
struct UrgenceRuleAction;
struct EvaluationResult;

using TypeUrgPtr = std::shared_ptr<TypeUrg>;
using UrgencePtr = std::shared_ptr<Urgence>;
using UrgenceQuestionPtr = std::shared_ptr<UrgenceQuestion>;
using UrgenceQuestionOptionPtr = std::shared_ptr<UrgenceQuestionOption>;
using UrgenceRulePtr = std::shared_ptr<UrgenceRule>;
using UrgenceRuleConditionPtr = std::shared_ptr<UrgenceRuleCondition>;
using UrgenceRuleActionPtr = std::shared_ptr<UrgenceRuleAction>;
using EvaluationResultPtr = std::shared_ptr<EvaluationResult>;

// An emergency type.
struct TypeUrg
{
    qint64 idType = 0;
    QString nom;
    std::optional<QString> description;
    std::optional<QList<UrgencePtr>> urgences;

    static TypeUrgPtr fromJson(const boost::json::value& value);
    // "nom", "description".
    boost::json::object toJson() const;
};

// An emergency protocol of one type at one centre.
struct Urgence
{
    qint64 idUrg = 0;
    qint64 typeId = 0;
    qint64 centreId = 0;
    QString nomUrg;
    std::optional<QString> description;
    std::optional<qint64> delais;
    std::optional<qint64> priorite;
    TypeUrgPtr type;
    QList<UrgenceQuestionPtr> questions;
    QList<UrgenceRulePtr> rules;

    static UrgencePtr fromJson(const boost::json::value& value);
    // "typeId", "centreId", "nom_urg", "description", "delais", "priorite".
    boost::json::object toJson() const;
};

struct UrgenceQuestion
{
    qint64 id = 0;
    qint64 urgenceId = 0;
    // The name under which the answer is sent and by which conditions refer to the question.
    QString key;
    QString label;
    QuestionType type = QuestionType::STRING;
    bool required = false;
    qint64 order = 0;
    QList<UrgenceQuestionOptionPtr> options;

    static UrgenceQuestionPtr fromJson(const boost::json::value& value);
    // "urgenceId", "key", "label", "type", "required", "order", "options".
    boost::json::object toJson() const;
};

struct UrgenceQuestionOption
{
    qint64 id = 0;
    qint64 questionId = 0;
    QString value;
    QString label;
    qint64 order = 0;

    static UrgenceQuestionOptionPtr fromJson(const boost::json::value& value);
    // "value", "label", "order".
    boost::json::object toJson() const;
};

struct UrgenceRule
{
    qint64 id = 0;
    qint64 urgenceId = 0;
    std::optional<QString> name;
    qint64 order = 0;
    bool stopOnMatch = true;
    QList<UrgenceRuleConditionPtr> conditions;
    QList<UrgenceRuleActionPtr> actions;

    static UrgenceRulePtr fromJson(const boost::json::value& value);
    // "urgenceId", "name", "order", "stopOnMatch", "conditions", "actions".
    boost::json::object toJson() const;
};

struct UrgenceRuleCondition
{
    qint64 id = 0;
    qint64 ruleId = 0;
    // The "key" of the question whose answer is compared.
    QString key;
    // The member "operator" (a C++ keyword, hence the underscore).
    Operator operator_ = Operator::EQ;
    std::optional<bool> valueBool;
    std::optional<qint64> valueInt;
    std::optional<QString> valueString;
    // Every element in its text form, whatever its JSON type.
    QStringList valueList;

    static UrgenceRuleConditionPtr fromJson(const boost::json::value& value);
    // "key", "operator", "valueBool", "valueInt", "valueString", "valueList".
    boost::json::object toJson() const;
};

struct UrgenceRuleAction
{
    qint64 id = 0;
    qint64 ruleId = 0;
    ActionType type = ActionType::SHOW_MESSAGE;
    std::optional<RdvPolicy> rdvPolicy;
    std::optional<qint64> priorityValue;
    // Minutes.
    std::optional<qint64> delaisValue;
    std::optional<QString> message;
    std::optional<QString> routeRole;
    qint64 order = 0;

    static UrgenceRuleActionPtr fromJson(const boost::json::value& value);
    // "type", "rdvPolicy", "priorityValue", "delaisValue", "message", "routeRole", "order".
    boost::json::object toJson() const;
};

// The service's answer to an evaluation; its JSON form is the decision of an emergency call.
struct EvaluationResult
{
    std::optional<RdvPolicy> rdvPolicy;
    std::optional<qint64> priorityValue;
    // Minutes.
    std::optional<qint64> delaisValue;
    QStringList messages;
    std::optional<QString> routeRole;

    // "rdvPolicy" must name a policy exactly (case counts) and every message must be a text.
    static EvaluationResultPtr fromJson(const boost::json::value& value);
    // "messages" always, then "priorityValue", "delaisValue", "routeRole", "rdvPolicy" only when present.
    boost::json::object toJson() const;
};

} // namespace velorine
