#pragma once

// The decision pane's content: the prerequisites box, then one card per proposed practitioner.

#include "wire/journal.h"

#include <QStringList>
#include <QWidget>

namespace velorine::op {

// The lines of a practitioner's card, in order: name, motif duration, accepted days, documents.
QStringList praticienCardLines(const PraticienDecision& praticien);

class DecisionView : public QWidget
{
    Q_OBJECT

public:
    explicit DecisionView(const RdvDecision& decision, QWidget* parent = nullptr);
};

} // namespace velorine::op
