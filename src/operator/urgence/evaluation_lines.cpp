/*
 * Turns an evaluation result into label and value rows for the result card: one row per message,
 * then one row for each optional field the result has. A delay of 15 becomes "15 min", and the
 * priority value shows as its label.
 */
#include "operator/urgence/evaluation_lines.h"

namespace velorine::op {

QList<EvaluationLine> evaluationLines(const EvaluationResult& result)
{
    QList<EvaluationLine> lines;
    for (const QString& message : result.messages)
        lines.append({QStringLiteral("Message"), message});
    if (result.rdvPolicy)
        lines.append({QStringLiteral("Rdv"), enumKey(*result.rdvPolicy)});
    if (result.priorityValue)
        lines.append({QStringLiteral("Priorité"), priorityLabel(priorityFromValue(*result.priorityValue))});
    if (result.delaisValue)
        lines.append({QStringLiteral("Durée d'intervention"), QString::number(*result.delaisValue) + " min"});
    if (result.routeRole)
        lines.append({QStringLiteral("Routage"), *result.routeRole});
    return lines;
}

} // namespace velorine::op
