/*
 * Shows the selected centre's information sheet, switching a stacked widget between a "select a
 * centre" notice and a scroll area. redraw runs once at construction and again whenever the
 * TotalController reports a new selected centre or a changed centre list. Each run builds a fresh
 * column from CentreSheet::of and replaces the scroll area's widget, deleting the previous one.
 * Cards hold identity and rules, and expandable sections hold hours (open), access, fees and the
 * optional visit preparation (closed).
 */
#include "operator/informations/informations_page.h"

#include "operator/informations/centre_sheet.h"
#include "operator/informations/expandable_section.h"
#include "operator/total_controller.h"
#include "widgets/app_constants.h"
#include "widgets/custom_card.h"
#include "widgets/ui_helpers.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velorine::op {

namespace {
QLabel* line(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// One marked entry of a section: the marker, the label as title and the value below it.
QWidget* entry(const QString& marker, const QString& title, const QStringList& values, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    if (!marker.isEmpty()) {
        auto* icon = new QLabel(marker, row);
        icon->setFixedWidth(28);
        icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        layout->addWidget(icon);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* heading = new QLabel(title, row);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    texts->addWidget(heading);
    for (const QString& value : values)
        texts->addWidget(line(value, row));
    // Stretch factor 1 lets the text column take the width left beside the 28-pixel icon.
    layout->addLayout(texts, 1);
    return row;
}

QWidget* linesCard(const QString& title, const QStringList& lines, QWidget* parent)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty title, as for the rules card, leaves out the heading.
    if (!title.isEmpty())
        layout->addWidget(sectionTitle(title, content));
    for (const QString& text : lines)
        layout->addWidget(line(text, content));
    return new CustomCard(QString(), content, 16, parent);
}
} // namespace

InformationsPage::InformationsPage(TotalController& total, QWidget* parent)
    : QWidget(parent)
    , m_total(&total)
{
    setObjectName(QStringLiteral("InformationsPage"));
    auto* title = new QLabel(QStringLiteral("Informations générales du centre"), this);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setFont(themeOf(this).largeDisplay.font(title->font()));
    m_stack = new QStackedWidget(this);
    m_empty = new QLabel(QStringLiteral("Veuillez sélectionner un centre dans le sidebar."), m_stack);
    m_scroll = new QScrollArea(m_stack);

    m_empty->setAlignment(Qt::AlignCenter);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_stack, 1);

    connect(&total, &TotalController::selectedCentreIdChanged, this, &InformationsPage::redraw);
    connect(&total, &TotalController::centresChanged, this, &InformationsPage::redraw);
    redraw();
}

void InformationsPage::redraw()
{
    // m_total is a QPointer, so a destroyed controller reads as null and the empty notice is
    // shown.
    const CentrePtr centre = m_total ? m_total->selectedCentre() : nullptr;
    if (!centre) {
        m_stack->setCurrentWidget(m_empty);
        // takeWidget gives up ownership of the old column, so it is deleted here; when no column
        // is set it returns null and the delete does nothing.
        delete m_scroll->takeWidget();
        return;
    }
    const CentreSheet sheet = CentreSheet::of(*centre);
    // The column is built without a parent and is attached only by setWidget at the end.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);

    layout->addWidget(linesCard(sheet.nom, sheet.identity, column));
    layout->addWidget(linesCard(QString(), sheet.rules, column));

    auto* horaires = new ExpandableSection(QStringLiteral("Horaires"), true, column);
    for (const CentreSheet::Day& day : sheet.horaires)
        horaires->body()->addWidget(entry(QStringLiteral("🕒"), day.name, day.ranges, horaires));
    layout->addWidget(horaires);

    auto* acces = new ExpandableSection(QStringLiteral("Accès"), false, column);
    for (const CentreSheet::Entry& item : sheet.acces)
        acces->body()->addWidget(entry(item.marker, item.title, {item.value}, acces));
    layout->addWidget(acces);

    auto* tarifs = new ExpandableSection(QStringLiteral("Tarifs"), false, column);
    for (const CentreSheet::Entry& item : sheet.tarifs)
        tarifs->body()->addWidget(entry(item.marker, item.title, {item.value}, tarifs));
    layout->addWidget(tarifs);

    if (!sheet.preparerVisite.isEmpty()) {
        auto* preparer = new ExpandableSection(QStringLiteral("Préparer votre visite"), false, column);
        for (const QString& step : sheet.preparerVisite)
            preparer->body()->addWidget(line(step, preparer));
        layout->addWidget(preparer);
    }
    // The trailing stretch keeps the cards and sections packed at the top when the sections are
    // collapsed.
    layout->addStretch(1);

    // Expanded or collapsed states are not kept across redraws: each new column reopens Horaires
    // and collapses the other sections.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(column);
    m_stack->setCurrentWidget(m_scroll);
}

} // namespace velorine::op
