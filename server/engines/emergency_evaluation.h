#pragma once

#include <boost/json.hpp>
#include <cstdint>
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
    std::optional<std::int64_t> valueInt;
    std::optional<std::string> valueString;
    std::vector<std::string> valueList;
};

struct RuleAction
{
    std::string type;
    std::optional<std::string> rdvPolicy;
    std::optional<std::int64_t> priorityValue;
    std::optional<std::int64_t> delaisValue;
    std::optional<std::string> message;
    std::optional<std::string> routeRole;
    std::int64_t order = 0;
};

struct ProtocolRule
{
    std::int64_t order = 0;
    bool stopOnMatch = true;
    std::vector<RuleCondition> conditions;
    std::vector<RuleAction> actions;
};

struct ProtocolForEvaluation
{
    std::optional<std::int64_t> priorite;
    std::optional<std::int64_t> delais;
    std::vector<ProtocolRule> rules;
};

struct EvaluationOutcome
{
    std::optional<std::string> rdvPolicy;
    std::optional<std::int64_t> priorityValue;
    std::optional<std::int64_t> delaisValue;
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
