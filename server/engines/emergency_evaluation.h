#pragma once

#include <QtGlobal>
#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velorine::server {

// A protocol's rules as the evaluation needs them. Enumerated values stay texts, as stored: an operator,
// action type or policy that names nothing known never matches or applies.
struct RuleCondition
{
    std::string key;
    std::string op;
    std::optional<bool> valueBool;
    std::optional<qint64> valueInt;
    std::optional<std::string> valueString;
    std::vector<std::string> valueList;
};

struct RuleAction
{
    std::string type;
    std::optional<std::string> rdvPolicy;
    std::optional<qint64> priorityValue;
    std::optional<qint64> delaisValue;
    std::optional<std::string> message;
    std::optional<std::string> routeRole;
    qint64 order = 0;
};

struct ProtocolRule
{
    qint64 order = 0;
    bool stopOnMatch = true;
    std::vector<RuleCondition> conditions;
    std::vector<RuleAction> actions;
};

struct ProtocolForEvaluation
{
    std::optional<qint64> priorite;
    std::optional<qint64> delais;
    std::vector<ProtocolRule> rules;
};

struct EvaluationOutcome
{
    std::optional<std::string> rdvPolicy;
    std::optional<qint64> priorityValue;
    std::optional<qint64> delaisValue;
    std::vector<std::string> messages;
    std::optional<std::string> routeRole;
};

// True when the condition holds for the answers (an object keyed by question key).
bool conditionHolds(const RuleCondition& condition, const boost::json::object& answers);

// Runs the rules in "order" (ties keep their given order) over the answers.
EvaluationOutcome evaluateProtocol(const ProtocolForEvaluation& protocol, const boost::json::object& answers);

// The answer body: "messages" always, every other key only when it has a value.
boost::json::object toJson(const EvaluationOutcome& outcome);

} // namespace velorine::server
