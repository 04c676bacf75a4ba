/*
 * Builds emergency-protocol data in the test service, one row per call, each returning the id that
 * m_service.insert gives back. Callers chain those ids: a type, then a protocol for a centre, then
 * questions and their options, then rules with their conditions and actions.
 */
#include "emergency_fixture.h"

namespace velorine::testing {

qint64 EmergencyFixture::addType(const QString& nom, const QVariant& description)
{
    return m_service.insert(QStringLiteral("type_urgences"), {{"nom", nom}, {"description", description}});
}

qint64 EmergencyFixture::addProtocol(qint64 centreId, qint64 typeId, const QString& nom)
{
    return m_service.insert(QStringLiteral("urgences"),
                            {{"type_id", typeId}, {"centre_id", centreId}, {"nom_urg", nom}});
}

qint64 EmergencyFixture::addQuestion(qint64 protocolId, const QuestionSpec& question, int order)
{
    // The question's key, label and type are converted from UTF-8 byte arrays; `order` is stored
    // as sort_order.
    return m_service.insert(QStringLiteral("urgence_questions"),
                            {{"urgence_id", protocolId},
                             {"question_key", QString::fromUtf8(question.key)},
                             {"label", QString::fromUtf8(question.label)},
                             {"type", QString::fromUtf8(question.type)},
                             {"required", question.required},
                             {"sort_order", order}});
}

qint64 EmergencyFixture::addOption(qint64 questionId, const QString& value, const QString& label, int order)
{
    return m_service.insert(
        QStringLiteral("urgence_question_options"),
        {{"question_id", questionId}, {"value", value}, {"label", label}, {"sort_order", order}});
}

qint64 EmergencyFixture::addRule(qint64 protocolId, const QVariant& priority, const QVariant& delay,
                                 const QString& message)
{
    // No condition is inserted here, and the rule has stop_on_match false. An action row is added
    // only for each value given: an invalid QVariant skips priority or delay, and an empty message
    // skips SHOW_MESSAGE. For example, priority 2, no delay and a message give two action rows.
    const qint64 rule =
        m_service.insert(QStringLiteral("urgence_rules"),
                         {{"urgence_id", protocolId}, {"sort_order", 0}, {"stop_on_match", false}});
    if (priority.isValid())
        m_service.insert(
            QStringLiteral("urgence_rule_actions"),
            {{"rule_id", rule}, {"type", QStringLiteral("SET_PRIORITY")}, {"priority_value", priority}});
    if (delay.isValid())
        m_service.insert(
            QStringLiteral("urgence_rule_actions"),
            {{"rule_id", rule}, {"type", QStringLiteral("SET_DELAIS")}, {"delais_value", delay}});
    if (!message.isEmpty())
        m_service.insert(QStringLiteral("urgence_rule_actions"),
                         {{"rule_id", rule}, {"type", QStringLiteral("SHOW_MESSAGE")}, {"message", message}});
    return rule;
}

qint64 EmergencyFixture::addIntRule(qint64 protocolId, const QString& key, qint64 threshold, qint64 priority)
{
    // Unlike addRule, this rule stops on match and carries exactly one condition, answer `key` GTE
    // `threshold`, plus one SET_PRIORITY action. Example: key "douleur", threshold 7, priority 1
    // sets priority 1 when that answer is 7 or more.
    const qint64 rule =
        m_service.insert(QStringLiteral("urgence_rules"),
                         {{"urgence_id", protocolId}, {"sort_order", 0}, {"stop_on_match", true}});
    m_service.insert(QStringLiteral("urgence_rule_conditions"), {{"rule_id", rule},
                                                                 {"question_key", key},
                                                                 {"operator", QStringLiteral("GTE")},
                                                                 {"value_int", threshold}});
    m_service.insert(
        QStringLiteral("urgence_rule_actions"),
        {{"rule_id", rule}, {"type", QStringLiteral("SET_PRIORITY")}, {"priority_value", priority}});
    return rule;
}

} // namespace velorine::testing
