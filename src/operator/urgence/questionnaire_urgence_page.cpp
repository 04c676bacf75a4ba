/*
 * Shows the emergency questionnaire during a call as three columns: types, the urgences of the
 * chosen type, and the form of the chosen urgence. Each column is a stacked widget whose page is
 * picked from UrgenceController state: loading, empty, prompt or content. Card lists and the form
 * are rebuilt when the controller reports new filtered lists, selections or an evaluation. Card
 * clicks, search text and the evaluate button go back to the controller, and the page redraws from
 * its answers.
 */
#include "operator/urgence/questionnaire_urgence_page.h"

#include "operator/total_controller.h"
#include "operator/urgence/evaluation_lines.h"
#include "operator/urgence/question_widget.h"
#include "operator/urgence/selectable_card.h"
#include "operator/urgence/urgence_controller.h"
#include "widgets/busy_indicator.h"
#include "widgets/custom_button.h"
#include "widgets/custom_card.h"
#include "widgets/ui_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velorine::op {

namespace {
// The magnifier is painted at run time on a 32 px square: a 16 px circle at (5,5) and a
// round-capped handle from (19,19) to (27,27).
QIcon magnifierIcon(const QColor& color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(5, 5, 16, 16));
    painter.drawLine(QPointF(19, 19), QPointF(27, 27));
    return QIcon(pixmap);
}

QLineEdit* searchField(const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setClearButtonEnabled(true);
    // The icon takes the parent's placeholder colour so it matches the hint text.
    field->addAction(magnifierIcon(parent->palette().color(QPalette::PlaceholderText)),
                     QLineEdit::LeadingPosition);
    return field;
}

QLabel* centredText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QWidget* centredSpinner(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    // Stretches above and below keep the spinner vertically centred.
    layout->addStretch(1);
    layout->addWidget(new BusyIndicator(holder), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}

// A scrolling column of cards; returns the layout that holds them.
QScrollArea* cardList(QVBoxLayout*& list, QWidget* parent)
{
    // The layout is handed back through `list`; it ends with a stretch, so cards inserted before
    // it stay packed at the top.
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(8);
    // This last stretch is why clearCards stops at one item and why redraws insert cards at
    // positions counting up from 0.
    list->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

void clearCards(QVBoxLayout* list)
{
    // Keep the final stretch; cards go on the next event-loop pass, as one of them may be under a click.
    while (list->count() > 1) {
        // Taking from the front leaves the stretch last; deleting the item frees only the layout
        // entry, and the widget waits for deleteLater.
        QLayoutItem* item = list->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// Only items whose widget casts to Card count, so the stretch is skipped; a null layout gives an
// empty list.
template <typename Card = SelectableCard>
QList<Card*> cardsOf(QVBoxLayout* list)
{
    QList<Card*> cards;
    for (int i = 0; list && i < list->count(); ++i) {
        if (auto* card = qobject_cast<Card*>(list->itemAt(i)->widget()))
            cards.append(card);
    }
    return cards;
}

QLabel* boldTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}
} // namespace

QuestionnaireUrgencePage::QuestionnaireUrgencePage(TotalController& total, UrgenceController& controller,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_total(&total)
    , m_controller(&controller)
    , m_callStack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("QuestionnaireUrgencePage"));
    auto* columns = new QWidget(m_callStack);
    auto* row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // Stretch factors 2, 3 and 4 share the width between types, urgences and form.
    row->addWidget(buildTypesColumn(), 2);
    row->addWidget(buildUrgencesColumn(), 3);
    row->addWidget(buildFormColumn(), 4);
    // Page 0 is an empty widget for when no call runs, page 1 the three columns; showCall picks
    // between them.
    m_callStack->addWidget(new QWidget(m_callStack));
    m_callStack->addWidget(columns);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_callStack);

    connect(&total, &TotalController::isCallActiveChanged, this, &QuestionnaireUrgencePage::showCall);
    connect(&controller, &UrgenceController::isLoadingTypesChanged, this,
            &QuestionnaireUrgencePage::showTypesState);
    connect(&controller, &UrgenceController::filteredTypesChanged, this,
            &QuestionnaireUrgencePage::redrawTypeCards);
    // A new type changes both the highlighted type card and the urgences column's title and page.
    connect(&controller, &UrgenceController::selectedTypeChanged, this, [this] {
        markSelectedType();
        showUrgencesState();
    });
    connect(&controller, &UrgenceController::typeSearchChanged, this, [this] {
        // Only differing text is written back: setText emits textChanged, which calls
        // setTypeSearch again, so the check stops the loop and leaves the cursor alone while
        // typing.
        if (m_controller && m_typeSearch->text() != m_controller->typeSearch())
            m_typeSearch->setText(m_controller->typeSearch());
    });
    connect(&controller, &UrgenceController::urgenceSearchChanged, this, [this] {
        if (m_controller && m_urgenceSearch->text() != m_controller->urgenceSearch())
            m_urgenceSearch->setText(m_controller->urgenceSearch());
    });
    connect(&controller, &UrgenceController::isLoadingUrgencesChanged, this,
            &QuestionnaireUrgencePage::showUrgencesState);
    // The state is redrawn after the cards, so an empty filtered list switches to the "no urgence"
    // page.
    connect(&controller, &UrgenceController::filteredUrgencesChanged, this, [this] {
        redrawUrgenceCards();
        showUrgencesState();
    });
    // Choosing an urgence rebuilds the whole form, so its question widgets start anew.
    connect(&controller, &UrgenceController::selectedUrgenceChanged, this, [this] {
        markSelectedUrgence();
        redrawForm();
    });
    connect(&controller, &UrgenceController::evaluationChanged, this,
            &QuestionnaireUrgencePage::redrawResult);

    // Draws the current state once, since the signals only report later changes.
    showCall();
    showTypesState();
    redrawTypeCards();
    showUrgencesState();
    redrawUrgenceCards();
    redrawForm();
}

QList<SelectableCard*> QuestionnaireUrgencePage::typeCards() const
{
    return cardsOf(m_typeList);
}

QList<SelectableCard*> QuestionnaireUrgencePage::urgenceCards() const
{
    return cardsOf(m_urgenceList);
}

QWidget* QuestionnaireUrgencePage::buildTypesColumn()
{
    // Built without a parent; adding it to the row layout reparents it into the columns widget.
    m_typesStack = new QStackedWidget;
    auto* content = new QWidget(m_typesStack);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_typeSearch = searchField(QStringLiteral("Rechercher un type..."), content);
    connect(m_typeSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setTypeSearch(text);
    });
    layout->addWidget(m_typeSearch);
    layout->addWidget(cardList(m_typeList, content), 1);
    // Index 0 is the spinner and 1 the content, as showTypesState expects.
    m_typesStack->addWidget(centredSpinner(m_typesStack));
    m_typesStack->addWidget(content);
    return m_typesStack;
}

QWidget* QuestionnaireUrgencePage::buildUrgencesColumn()
{
    m_urgencesStack = new QStackedWidget;
    // Index 0 is the prompt shown before a type is chosen; index 1 is the content.
    m_urgencesStack->addWidget(
        centredText(QStringLiteral("Sélectionnez un type pour voir les urgences"), m_urgencesStack));

    auto* content = new QWidget(m_urgencesStack);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_urgenceSearch = searchField(QStringLiteral("Rechercher une urgence..."), content);
    connect(m_urgenceSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setUrgenceSearch(text);
    });
    layout->addWidget(m_urgenceSearch);
    m_urgencesTitle = boldTitle(QString(), content);
    layout->addWidget(m_urgencesTitle);

    // Body pages are 0 spinner, 1 empty message and 2 card list, in the order showUrgencesState
    // selects.
    m_urgencesBody = new QStackedWidget(content);
    m_urgencesBody->addWidget(centredSpinner(m_urgencesBody));
    m_urgencesBody->addWidget(
        centredText(QStringLiteral("Aucune urgence pour ce centre et ce type"), m_urgencesBody));
    m_urgencesBody->addWidget(cardList(m_urgenceList, m_urgencesBody));
    layout->addWidget(m_urgencesBody, 1);
    m_urgencesStack->addWidget(content);
    return m_urgencesStack;
}

QWidget* QuestionnaireUrgencePage::buildFormColumn()
{
    m_formStack = new QStackedWidget;
    // Index 0 is the prompt, index 1 the scroll area that redrawForm fills.
    m_formStack->addWidget(
        centredText(QStringLiteral("Sélectionnez une urgence pour voir le formulaire"), m_formStack));
    m_formScroll = new QScrollArea(m_formStack);
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formStack->addWidget(m_formScroll);
    return m_formStack;
}

void QuestionnaireUrgencePage::showCall()
{
    // A destroyed controller counts as no call.
    m_callStack->setCurrentIndex(m_total && m_total->isCallActive() ? 1 : 0);
}

void QuestionnaireUrgencePage::showTypesState()
{
    m_typesStack->setCurrentIndex(m_controller && m_controller->isLoadingTypes() ? 0 : 1);
}

void QuestionnaireUrgencePage::redrawTypeCards()
{
    // Old cards are cleared even when the controller is gone, leaving an empty list.
    clearCards(m_typeList);
    if (!m_controller)
        return;
    const QList<TypeUrgPtr> types = m_controller->filteredTypes();
    int position = 0;
    for (const TypeUrgPtr& type : types) {
        // Cards are created without a parent and reparented by insertWidget; an absent description
        // shows as empty text.
        auto* card = new SelectableCard(type->nom, type->description.value_or(QString()));
        // Each card keeps its own type pointer and hands it to setType on click.
        connect(card, &SelectableCard::clicked, this, [this, type] {
            if (m_controller)
                m_controller->setType(type);
        });
        m_typeList->insertWidget(position++, card);
    }
    markSelectedType();
}

void QuestionnaireUrgencePage::markSelectedType()
{
    const TypeUrgPtr selected = m_controller ? m_controller->selectedType() : nullptr;
    const QList<TypeUrgPtr> types = m_controller ? m_controller->filteredTypes() : QList<TypeUrgPtr>();
    const QList<SelectableCard*> cards = typeCards();
    // Cards and types are paired by index, which holds because redrawTypeCards builds one card per
    // filtered type, in order. Matching on idType marks the card even when the selected type is a
    // different object. Example: filtered [A, B] with B selected marks only the second card.
    for (qsizetype i = 0; i < cards.size() && i < types.size(); ++i)
        cards[i]->setSelected(selected && types[i]->idType == selected->idType);
}

void QuestionnaireUrgencePage::showUrgencesState()
{
    const TypeUrgPtr type = m_controller ? m_controller->selectedType() : nullptr;
    if (!type) {
        m_urgencesStack->setCurrentIndex(0);
        return;
    }
    m_urgencesStack->setCurrentIndex(1);
    m_urgencesTitle->setText(QStringLiteral("Urgences : ") + type->nom);
    // `m_controller` is non-null here, since a selected type came from it.
    if (m_controller->isLoadingUrgences())
        m_urgencesBody->setCurrentIndex(0);
    else if (m_controller->filteredUrgences().isEmpty())
        m_urgencesBody->setCurrentIndex(1);
    else
        m_urgencesBody->setCurrentIndex(2);
}

void QuestionnaireUrgencePage::redrawUrgenceCards()
{
    clearCards(m_urgenceList);
    if (!m_controller)
        return;
    int position = 0;
    for (const UrgencePtr& urgence : m_controller->filteredUrgences()) {
        // Urgence cards show only the name, with no description.
        auto* card = new SelectableCard(urgence->nomUrg, std::nullopt);
        connect(card, &SelectableCard::clicked, this, [this, urgence] {
            if (m_controller)
                m_controller->setSelectedUrgence(urgence);
        });
        m_urgenceList->insertWidget(position++, card);
    }
    markSelectedUrgence();
}

void QuestionnaireUrgencePage::markSelectedUrgence()
{
    // Uses the same index pairing as markSelectedType, compared on idUrg.
    const UrgencePtr selected = m_controller ? m_controller->selectedUrgence() : nullptr;
    const QList<UrgencePtr> urgences = m_controller ? m_controller->filteredUrgences() : QList<UrgencePtr>();
    const QList<SelectableCard*> cards = urgenceCards();
    for (qsizetype i = 0; i < cards.size() && i < urgences.size(); ++i)
        cards[i]->setSelected(selected && urgences[i]->idUrg == selected->idUrg);
}

void QuestionnaireUrgencePage::redrawForm()
{
    const UrgencePtr urgence = m_controller ? m_controller->selectedUrgence() : nullptr;
    if (m_form) {
        // takeWidget comes first so the scroll area does not delete the old form itself; the form
        // is then hidden and deleted on a later pass, as with the cards.
        m_formScroll->takeWidget();
        m_form->hide();
        m_form->deleteLater();
    }
    // All form pointers are cleared, so redrawResult does nothing until a new form exists.
    m_form = nullptr;
    m_evaluate = nullptr;
    m_result = nullptr;
    m_resultSlot = nullptr;
    if (!urgence) {
        m_formStack->setCurrentIndex(0);
        return;
    }
    m_form = new QWidget;
    auto* layout = new QVBoxLayout(m_form);
    layout->setSpacing(8);
    layout->addWidget(boldTitle(QStringLiteral("Formulaire : ") + urgence->nomUrg, m_form));
    for (const UrgenceQuestionPtr& question : urgence->questions) {
        // Null questions are skipped; `*m_controller` is valid here because the urgence came from
        // it.
        if (question)
            layout->addWidget(new QuestionWidget(*m_controller, question, m_form));
    }
    m_evaluate = new CustomButton(QStringLiteral("Évaluer l'urgence"), m_form);
    // The button follows the controller's evaluating flag through the binding.
    m_evaluate->bindBusy(m_controller->bindableIsEvaluating());
    connect(m_evaluate, &CustomButton::clicked, this, [this] {
        if (m_controller)
            m_controller->evaluateUrgence();
    });
    layout->addWidget(m_evaluate, 0, Qt::AlignLeft);
    m_resultSlot = new QVBoxLayout;
    layout->addLayout(m_resultSlot);
    layout->addStretch(1);
    m_formScroll->setWidget(m_form);
    m_formStack->setCurrentIndex(1);
    // An evaluation the controller already holds shows at once in the new form.
    redrawResult();
}

void QuestionnaireUrgencePage::redrawResult()
{
    if (!m_resultSlot)
        return;
    if (m_result) {
        m_resultSlot->removeWidget(m_result);
        // The old card goes at once, keeping at most one result card in the slot.
        delete m_result;
        m_result = nullptr;
    }
    const EvaluationResultPtr evaluation = m_controller ? m_controller->evaluation() : nullptr;
    // With no evaluation the slot stays empty.
    if (!evaluation)
        return;
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    // Rows come in evaluationLines order, each drawn by boldLabelText.
    for (const auto& [label, value] : evaluationLines(*evaluation))
        lines->addWidget(boldLabelText(label, value, content));
    // The card is parented to the form, so it goes with the form when the form is rebuilt.
    m_result = new CustomCard(QString(), content, 16, m_form);
    m_result->setObjectName(QStringLiteral("resultCard"));
    m_resultSlot->addWidget(m_result);
}

} // namespace velorine::op
