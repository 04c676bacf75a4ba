#pragma once

// The lines of the evaluation result card, in order: each label with its value.

#include "wire/emergency.h"

#include <QList>
#include <QString>
#include <utility>

namespace velorine::op {

using EvaluationLine = std::pair<QString, QString>;

// "Message" per message, then "Rdv", "Priorité", "Durée d'intervention", "Routage" for the values the result
// has.
QList<EvaluationLine> evaluationLines(const EvaluationResult& result);

} // namespace velorine::op
