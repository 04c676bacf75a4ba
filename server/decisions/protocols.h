#pragma once

#include "engines/emergency_evaluation.h"
#include "storage/database.h"

#include <boost/json/object.hpp>
#include <optional>
#include <vector>

namespace velorine::server {

// An emergency protocol as an administrator saves it: the protocol's own fields and every question, option,
// rule, condition and action, which replace the stored ones.
struct ProtocolBody
{
    struct Option
    {
        std::string value;
        std::string label;
        qint64 order = 0;
    };
    struct Question
    {
        std::string key;
        std::string label;
        std::string type;
        bool required = false;
        qint64 order = 0;
        std::vector<Option> options;
    };
    struct Rule
    {
        std::optional<std::string> name;
        qint64 order = 0;
        bool stopOnMatch = true;
        std::vector<RuleCondition> conditions;
        std::vector<RuleAction> actions;
    };

    qint64 centreId = 0;
    qint64 typeId = 0;
    std::string nom;
    std::optional<std::string> description;
    std::optional<qint64> delais;
    std::optional<qint64> priorite;
    std::vector<Question> questions;
    std::vector<Rule> rules;
};

// Reads a protocol body; a missing or invalid member answers 400 naming it (and where it sits).
ProtocolBody readProtocolBody(const boost::json::object& body);

// Both run inside the caller's transaction. The centre and the type must exist (404 otherwise).
qint64 insertProtocol(QSqlDatabase db, const ProtocolBody& protocol);
// False when no protocol has that identifier.
bool replaceProtocol(QSqlDatabase db, qint64 id, const ProtocolBody& protocol);

// Protocols in their answer form, with type, questions (and options), rules, conditions and actions, each
// list by "order" then identifier.
std::optional<boost::json::object> loadProtocol(QSqlDatabase db, qint64 id);
std::vector<boost::json::object> loadProtocols(QSqlDatabase db, qint64 centreId, qint64 typeId);

// The centre a protocol belongs to, or nothing for an unknown protocol.
std::optional<qint64> protocolCentre(QSqlDatabase db, qint64 id);

// What the evaluation reads of a stored protocol.
std::optional<ProtocolForEvaluation> loadForEvaluation(QSqlDatabase db, qint64 id);

} // namespace velorine::server
