/*
 * Turns an RdvDecision into widgets. praticienCardLines builds each practitioner's text lines.
 * DecisionView stacks an optional prerequisites box, then one card per practitioner whose first
 * line, the name, is bold. A stretch at the end keeps everything top-aligned.
 */
#include "decision_view.h"

#include "prerequis_container.h"
#include "widgets/custom_card.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velorine::op {

QStringList praticienCardLines(const PraticienDecision& praticien)
{
    QStringList lines;
    lines << QStringLiteral("👨⚕️ ") + praticien.prenom + QLatin1Char(' ') + praticien.nom;
    lines << QStringLiteral("⏱ Durée motif : %1 min").arg(praticien.dureeMotif);
    // The whole days section is left out when no accepted days are given.
    if (!praticien.joursMotif.isEmpty()) {
        lines << QStringLiteral("📅 Jours acceptés :");
        for (const auto& [day, periodes] : praticien.joursMotif) {
            QStringList names;
            for (const JourMotif& jour : periodes)
                names << jour.periode;
            // A day's periods are comma-joined, for example "• lundi : matin, après-midi".
            lines << QStringLiteral("• ") + day + QStringLiteral(" : ") + names.join(QStringLiteral(", "));
        }
    }
    if (!praticien.documents.isEmpty()) {
        lines << QStringLiteral("📄 Documents requis :");
        for (const DocumentDecisionPtr& document : praticien.documents)
            lines << QStringLiteral("• ") + document->libelle +
                         (document->obligatoire ? QStringLiteral(" (obligatoire)") : QString());
    }
    return lines;
}

DecisionView::DecisionView(const RdvDecision& decision, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The prerequisites box is added only when there is something to list.
    if (!decision.prerequis.isEmpty())
        layout->addWidget(new PrerequisContainer(PrerequisContainer::defaultTitle, decision.prerequis));

    for (const PraticienDecisionPtr& praticien : decision.praticiens) {
        auto* lines = new QWidget;
        auto* column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        const QStringList texts = praticienCardLines(*praticien);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            auto* label = new QLabel(texts[i], lines);
            label->setWordWrap(true);
            // Lines stay selectable so the operator can copy names and days.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Index 0 is always the name line, set larger and bold to head the card.
            if (i == 0) {
                QFont font = label->font();
                font.setBold(true);
                font.setPixelSize(16);
                label->setFont(font);
            }
            column->addWidget(label);
        }
        auto* card = new CustomCard(QString(), lines, 16, this);
        card->setObjectName(QStringLiteral("praticienCard"));
        layout->addWidget(card);
    }
    // The stretch keeps the cards at their natural height at the top.
    layout->addStretch(1);
}

} // namespace velorine::op
