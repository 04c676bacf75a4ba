/*
 * Runs a triage protocol over a patient's answers and returns what it decides. evaluateProtocol
 * starts the outcome from the protocol's priority and delay and walks the rules by their order
 * field. For each rule whose conditions all hold under conditionHolds, it applies the rule's
 * actions by order. Actions only raise the priority, shorten the delay and move the appointment
 * policy towards the more urgent, while messages accumulate and the last route wins. A STOP action
 * ends everything, and stopOnMatch ends evaluation after its rule. Answers are compared leniently
 * across types, so a number sent as text still meets a numeric condition.
 */
#include "emergency_evaluation.h"

#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace velorine::server {
namespace {

namespace json = boost::json;

// Most urgent first: SET_RDV keeps the policy that comes earliest here.
constexpr std::array<std::string_view, 6> policiesByUrgency{
    "URGENCE_ABSOLUE", "JOUR_J", "DANS_SEMAINE", "CRENEAU_DISPO", "RDV_SOIN_NORMAL", "PAS_URGENCE"};

// Upper-cases ASCII only; other bytes, including UTF-8 sequences, pass through. This lets
// operator, action and policy names match in any letter case.
std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return result;
}

QString trimmed(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// The whole trimmed text must be a base-10 integer: " 12 " gives 12, while "12.5", "+3" or a value
// beyond qint64 give nothing.
std::optional<qint64> integerFromText(std::string_view text)
{
    const QByteArray digits = trimmed(text).toUtf8();
    qint64 result = 0;
    const char* end = digits.constData() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.constData(), end, result);
    if (digits.isEmpty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return result;
}

// Uses Qt's C-locale parse, so "38.5" reads as 38.5 but "38,5" does not.
std::optional<double> realFromText(std::string_view text)
{
    bool ok = false;
    const double result = trimmed(text).toDouble(&ok);
    return ok ? std::optional(result) : std::nullopt;
}

// A JSON null counts as no answer, so EXISTS fails on it while NEQ and NOT_IN hold.
const json::value* answerFor(const json::object& answers, const std::string& key)
{
    const auto it = answers.find(key);
    if (it == answers.end() || it->value().is_null())
        return nullptr;
    return &it->value();
}

// The answer as text: what IN, NOT_IN and CONTAINS compare.
std::optional<std::string> textForm(const json::value& answer)
{
    if (answer.is_string())
        return std::string(answer.get_string());
    if (answer.is_bool())
        return answer.get_bool() ? "true" : "false";
    if (answer.is_null())
        return std::nullopt;
    // Numbers and nested values become their JSON text, e.g. 3 becomes "3", so a list item "3"
    // matches a numeric answer.
    return json::serialize(answer);
}

// A number read from an integer, a real or a text holding one, for the ordering operators.
struct Number
{
    // Set only when the value is an exact qint64, so comparisons on it avoid rounding.
    std::optional<qint64> integer;
    double real = 0;
};

std::optional<Number> numberForm(const json::value& answer)
{
    if (answer.is_int64())
        return Number{answer.get_int64(), static_cast<double>(answer.get_int64())};
    if (answer.is_uint64())
        return Number{std::nullopt, static_cast<double>(answer.get_uint64())};
    if (answer.is_double())
        return Number{std::nullopt, answer.get_double()};
    if (answer.is_string()) {
        // Text tries integer first, so "39" compares exactly and "38.5" falls back to a real.
        if (const auto integer = integerFromText(answer.get_string()))
            return Number{integer, static_cast<double>(*integer)};
        if (const auto real = realFromText(answer.get_string()))
            return Number{std::nullopt, *real};
    }
    // Booleans, arrays and objects have no number form, so every ordering test on them fails.
    return std::nullopt;
}

// -1, 0 or 1, comparing the answer with the condition's integer.
std::optional<int> compareWith(const json::value& answer, qint64 limit)
{
    const auto number = numberForm(answer);
    if (!number)
        return std::nullopt;
    // Example: answer "38.5" tested with GTE 39 is read as the real 38.5, which is below 39.0,
    // giving -1, so the condition fails. The answer 39 gives 0.
    if (number->integer)
        return *number->integer < limit ? -1 : (*number->integer > limit ? 1 : 0);
    const double value = number->real;
    const auto bound = static_cast<double>(limit);
    return value < bound ? -1 : (value > bound ? 1 : 0);
}

// Equality with the value of the answer's own type; a condition that carries its value in another field
// (a number typed as text, for instance) is compared through that field's meaning.
bool equals(const json::value& answer, const RuleCondition& condition)
{
    // The first value field present decides: with valueBool set, valueString is ignored. A
    // condition text is trimmed and lower-cased first, so " True" matches a true answer.
    if (answer.is_bool()) {
        if (condition.valueBool)
            return *condition.valueBool == answer.get_bool();
        if (condition.valueString)
            return trimmed(*condition.valueString).toLower() == (answer.get_bool() ? u"true" : u"false");
        return false;
    }
    if (answer.is_number()) {
        if (condition.valueInt)
            return compareWith(answer, *condition.valueInt) == 0;
        // The text must be a whole integer, so "39.5" never matches. A real answer 39.0 still
        // equals 39 through compareWith.
        if (condition.valueString) {
            const auto expected = integerFromText(*condition.valueString);
            return expected && compareWith(answer, *expected) == 0;
        }
        return false;
    }
    if (answer.is_string()) {
        const std::string_view text = answer.get_string();
        // Text against text is exact: no trimming, and case matters, unlike IN.
        if (condition.valueString)
            return text == *condition.valueString;
        if (condition.valueInt)
            return integerFromText(text) == condition.valueInt;
        if (condition.valueBool)
            return trimmed(text).toLower() == (*condition.valueBool ? u"true" : u"false");
    }
    return false;
}

bool inList(const json::value& answer, const std::vector<std::string>& list)
{
    const auto text = textForm(answer);
    if (!text)
        return false;
    // Both sides are trimmed and case is kept: the answer " joue" matches the item "joue", but
    // "Joue" does not.
    const QString wanted = trimmed(*text);
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return trimmed(item) == wanted; });
}

bool contains(const json::value& answer, const std::optional<std::string>& needle)
{
    const auto text = textForm(answer);
    // An empty or missing needle matches nothing. Otherwise the test is a case-insensitive
    // substring search: "Joue gonflée" contains "gonfl".
    if (!text || !needle || needle->empty())
        return false;
    return QString::fromUtf8(*text).contains(QString::fromUtf8(*needle), Qt::CaseInsensitive);
}

bool exists(const json::value* answer)
{
    if (!answer)
        return false;
    // Blank text counts as absent; false, 0 and empty arrays count as present.
    if (answer->is_string())
        return !trimmed(answer->get_string()).isEmpty();
    return true;
}

template <typename T>
std::vector<const T*> byOrder(const std::vector<T>& items)
{
    std::vector<const T*> sorted;
    sorted.reserve(items.size());
    for (const T& item : items)
        sorted.push_back(&item);
    // stable_sort keeps stored order among items with equal order. The pointers stay valid only
    // while items does.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const T* a, const T* b) { return a->order < b->order; });
    return sorted;
}

bool ruleMatches(const ProtocolRule& rule, const json::object& answers)
{
    // An empty condition list holds for any answers, which lets a rule act as a catch-all.
    return std::all_of(rule.conditions.begin(), rule.conditions.end(),
                       [&](const RuleCondition& condition) { return conditionHolds(condition, answers); });
}

std::size_t urgencyRank(std::string_view policy)
{
    // An unknown policy ranks 6, past every known one, so SET_RDV never keeps it.
    return static_cast<std::size_t>(std::find(policiesByUrgency.begin(), policiesByUrgency.end(), policy) -
                                    policiesByUrgency.begin());
}

bool hasText(const std::optional<std::string>& text)
{
    return text && !trimmed(*text).isEmpty();
}

enum class Flow
{
    Continue,
    Stop
};

Flow apply(const RuleAction& action, EvaluationOutcome& outcome)
{
    // Unknown types, and known types missing their value, fall through to Continue without
    // changing the outcome.
    const std::string type = upper(action.type);
    if (type == "STOP")
        return Flow::Stop;
    if (type == "SET_PRIORITY" && action.priorityValue) {
        // Priority only rises: holding 40, an action of 80 gives 80, and a later 60 leaves it at
        // 80. When nothing is held yet, value_or makes the action's value win.
        outcome.priorityValue =
            std::max(outcome.priorityValue.value_or(*action.priorityValue), *action.priorityValue);
    } else if (type == "SET_DELAIS" && action.delaisValue) {
        // The delay only shrinks: holding 2880, an action of 240 gives 240.
        outcome.delaisValue =
            std::min(outcome.delaisValue.value_or(*action.delaisValue), *action.delaisValue);
    } else if (type == "SET_RDV" && action.rdvPolicy) {
        const std::string policy = upper(*action.rdvPolicy);
        const std::size_t rank = urgencyRank(policy);
        // A policy is kept only if it is known and more urgent than the one held. With JOUR_J
        // held, an arriving DANS_SEMAINE leaves JOUR_J in place. The kept policy is stored
        // upper-cased.
        if (rank < policiesByUrgency.size() && (!outcome.rdvPolicy || rank < urgencyRank(*outcome.rdvPolicy)))
            outcome.rdvPolicy = policy;
    } else if ((type == "SHOW_MESSAGE" || type == "ASK_PHOTO") && hasText(action.message)) {
        // ASK_PHOTO text joins the same message list. Messages stay untrimmed, in the order they
        // were applied.
        outcome.messages.push_back(*action.message);
    } else if (type == "ROUTE_TO_ROLE" && hasText(action.routeRole)) {
        // A later route overwrites an earlier one.
        outcome.routeRole = action.routeRole;
    }
    return Flow::Continue;
}

} // namespace

bool conditionHolds(const RuleCondition& condition, const json::object& answers)
{
    const json::value* answer = answerFor(answers, condition.key);
    const std::string op = upper(condition.op);
    // EXISTS, NEQ and NOT_IN are handled before the absent-answer check because they can hold
    // without an answer. NEQ and NOT_IN are true when nothing was answered.
    if (op == "EXISTS")
        return exists(answer);
    if (op == "NEQ")
        return !answer || !equals(*answer, condition);
    if (op == "NOT_IN")
        return !answer || !inList(*answer, condition.valueList);
    if (!answer)
        return false;
    if (op == "EQ")
        return equals(*answer, condition);
    if (op == "IN")
        return inList(*answer, condition.valueList);
    if (op == "CONTAINS")
        return contains(*answer, condition.valueString);
    // The ordering operators need valueInt. An operator name matching none of the branches also
    // ends up false.
    if (!condition.valueInt)
        return false;
    const auto order = compareWith(*answer, *condition.valueInt);
    if (!order)
        return false;
    if (op == "GT")
        return *order > 0;
    if (op == "GTE")
        return *order >= 0;
    if (op == "LT")
        return *order < 0;
    if (op == "LTE")
        return *order <= 0;
    return false;
}

EvaluationOutcome evaluateProtocol(const ProtocolForEvaluation& protocol, const json::object& answers)
{
    EvaluationOutcome outcome;
    // The protocol's own values are the starting points; actions can only move them towards more
    // urgent.
    outcome.priorityValue = protocol.priorite;
    outcome.delaisValue = protocol.delais;
    for (const ProtocolRule* rule : byOrder(protocol.rules)) {
        if (!ruleMatches(*rule, answers))
            continue;
        for (const RuleAction* action : byOrder(rule->actions)) {
            // STOP returns at once. The rest of this rule's actions and all later rules are
            // skipped, even when stopOnMatch is false.
            if (apply(*action, outcome) == Flow::Stop)
                return outcome;
        }
        // stopOnMatch takes effect only after every action of the matching rule has run.
        if (rule->stopOnMatch)
            break;
    }
    return outcome;
}

json::object toJson(const EvaluationOutcome& outcome)
{
    json::object result;
    json::array messages;
    for (const std::string& message : outcome.messages)
        messages.emplace_back(message);
    // messages is always written, possibly as an empty array; the other keys appear only when set.
    result["messages"] = std::move(messages);
    if (outcome.priorityValue)
        result["priorityValue"] = *outcome.priorityValue;
    if (outcome.delaisValue)
        result["delaisValue"] = *outcome.delaisValue;
    if (outcome.routeRole)
        result["routeRole"] = *outcome.routeRole;
    if (outcome.rdvPolicy)
        result["rdvPolicy"] = *outcome.rdvPolicy;
    return result;
}

} // namespace velorine::server
