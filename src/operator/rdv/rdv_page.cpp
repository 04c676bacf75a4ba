/*
 * Builds the booking page and keeps it in step with RendezVousController and TotalController. The
 * constructor lays out a left form pane and a right decision pane, then sends every relevant
 * change signal to one shared refresh. That refresh hides everything outside a call and otherwise
 * updates the form in order: centre, patient type, birth date, specialties, then motifs. The
 * decision pane is rebuilt only when the loading flag or the decision changes. Every handler that
 * reaches the controller checks it first, because the controller is held through a QPointer.
 */
#include "rdv_page.h"

#include "app/observe.h"
#include "app/registry.h"
#include "decision_view.h"
#include "french_pickers.h"
#include "operator/total_controller.h"
#include "page_parts.h"
#include "prerequis_container.h"
#include "rendez_vous_controller.h"
#include "widgets/busy_indicator.h"
#include "widgets/custom_button.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/ui_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velorine::op {

namespace {

// Day and month are not zero-padded, so 5 March 1990 reads "5/3/1990". Without a date the field is
// left empty.
QString birthDateCaption(const std::optional<QDate>& date)
{
    if (!date)
        return {};
    return QStringLiteral("%1/%2/%3").arg(date->day()).arg(date->month()).arg(date->year());
}

} // namespace

// m_total must be set before m_controller, which receives *m_total. The header declares m_total
// first, and that order keeps this safe.
RDVpage::RDVpage(QWidget* parent)
    : QWidget(parent)
    , m_total(registry().ensure<TotalController>(Lifetime::Permanent))
    , m_controller(registry().ensure<RendezVousController>(Lifetime::Route, *m_total))
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    root->addWidget(m_content);

    auto* panes = new QHBoxLayout(m_content);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(24);
    // The stretch factors 2 and 3 give the form two fifths of the width and the decision pane
    // three fifths.
    panes->addWidget(scrollingPane(_buildLeftPane(), m_content), 2);

    auto* decision = new QWidget;
    m_decisionLayout = new QVBoxLayout(decision);
    m_decisionLayout->setContentsMargins(0, 0, 0, 0);
    panes->addWidget(scrollingPane(decision, m_content), 3);

    // Each listed signal from either controller requests a refresh through this single
    // CoalescedCall object rather than calling _refresh itself.
    auto* refreshSoon = new CoalescedCall(this, [this] { _refresh(); });
    for (auto signal : {&TotalController::isCallActiveChanged, &TotalController::selectedCentreIdChanged,
                        &TotalController::centresChanged})
        connect(m_total, signal, refreshSoon, &CoalescedCall::request);
    for (auto signal :
         {&RendezVousController::isNewPatientChanged, &RendezVousController::specialitesChanged,
          &RendezVousController::selectedSpecialiteChanged, &RendezVousController::selectedMotifChanged,
          &RendezVousController::dateNaissanceChanged, &RendezVousController::isAgeAcceptedChanged,
          &RendezVousController::isLoadingChanged, &RendezVousController::decisionChanged,
          &RendezVousController::canSearchDecisionChanged})
        connect(m_controller, signal, refreshSoon, &CoalescedCall::request);
    // The first refresh runs at once, so the page shows the current state before any signal
    // arrives.
    _refresh();
}

RDVpage::~RDVpage() = default;

QWidget* RDVpage::_buildLeftPane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 8, 0);

    // m_noCentre and m_form share the pane with equal stretch. _refreshLeft shows exactly one of
    // them.
    m_noCentre = placeholderText(QStringLiteral("Veuillez sélectionner un centre"), pane);
    layout->addWidget(m_noCentre, 1);

    m_form = new QWidget(pane);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(sectionTitle(QStringLiteral("Type de patient"), m_form));
    m_noNewPatients =
        noticeBox(RendezVousController::noNewPatients, noticeOrange, PrerequisContainer::warningIcon, m_form);
    form->addWidget(m_noNewPatients);
    auto* types = new QHBoxLayout;
    // Only the new-patient button is kept as a member, because _refreshLeft hides it when the
    // centre takes no new patients. The existing-patient button always stays visible.
    m_newPatient = new QPushButton(QStringLiteral("Nouveau patient"), m_form);
    auto* existingPatient = new QPushButton(QStringLiteral("Patient déjà suivi"), m_form);
    for (QPushButton* button : {m_newPatient, existingPatient}) {
        button->setMinimumHeight(40);
        types->addWidget(button);
    }
    form->addLayout(types);
    connect(m_newPatient, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->chooseNewPatient();
    });
    connect(existingPatient, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->chooseExistingPatient();
    });

    m_afterType = new QWidget(m_form);
    auto* after = new QVBoxLayout(m_afterType);
    after->setContentsMargins(0, 12, 0, 0);
    m_choice = new QLabel(m_afterType);
    QFont bold = m_choice->font();
    bold.setBold(true);
    m_choice->setFont(bold);
    after->addWidget(m_choice);
    after->addWidget(sectionTitle(QStringLiteral("Date de naissance du patient"), m_afterType));
    m_birthDate = new CustomTextField(QStringLiteral("Choisir une date"), m_afterType);
    m_birthDate->setObjectName(QStringLiteral("birthDateField"));
    // The field is read-only. A tap opens the date picker, so a birth date can only come from the
    // picker.
    m_birthDate->setReadOnly(true);
    after->addWidget(m_birthDate);
    connect(m_birthDate, &CustomTextField::tapped, this, &RDVpage::_openBirthDatePicker);
    m_ageRefused =
        noticeBox(RendezVousController::ageRefused, noticeRed, PrerequisContainer::warningIcon, m_afterType);
    after->addWidget(m_ageRefused);

    m_specialiteSection = new QWidget(m_afterType);
    auto* specialite = new QVBoxLayout(m_specialiteSection);
    specialite->setContentsMargins(0, 0, 0, 0);
    specialite->addWidget(sectionTitle(QStringLiteral("Spécialité:"), m_specialiteSection));
    m_specialitesLoading = new BusyIndicator(m_specialiteSection);
    m_specialitesLoading->setObjectName(QStringLiteral("specialitesLoading"));
    specialite->addWidget(m_specialitesLoading, 0, Qt::AlignHCenter);
    m_specialites = new CustomDropdown<SpecialiteAvecMotifsPtr>(
        QStringLiteral("Choisir une spécialité"),
        [this](const SpecialiteAvecMotifsPtr& chosen) {
            if (m_controller)
                m_controller->setSpecialite(chosen);
        },
        m_specialiteSection);
    specialite->addWidget(m_specialites);

    // The motif section sits inside the specialty section, so it is hidden whenever the
    // specialties are hidden.
    m_motifSection = new QWidget(m_specialiteSection);
    auto* motif = new QVBoxLayout(m_motifSection);
    motif->setContentsMargins(0, 0, 0, 0);
    motif->addWidget(sectionTitle(QStringLiteral("Motif:"), m_motifSection));
    m_motifs = new CustomDropdown<MotifConsultationPtr>(
        QStringLiteral("Choisir un motif"),
        [this](const MotifConsultationPtr& chosen) {
            if (m_controller)
                m_controller->setMotif(chosen);
        },
        m_motifSection);
    motif->addWidget(m_motifs);
    specialite->addWidget(m_motifSection);

    m_search = new CustomButton(QStringLiteral("Lancer la recherche"), m_specialiteSection);
    // The search button spans the pane, unlike the forms' fixed-width buttons.
    m_search->setMinimumWidth(0);
    m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    specialite->addSpacing(16);
    specialite->addWidget(m_search);
    // launchDecision returns at once unless canSearchDecision holds, so a click before the form is
    // complete does nothing.
    connect(m_search, &CustomButton::clicked, this, [this] {
        if (m_controller)
            m_controller->launchDecision();
    });
    after->addWidget(m_specialiteSection);

    form->addWidget(m_afterType);
    form->addStretch(1);
    layout->addWidget(m_form, 1);
    return pane;
}

void RDVpage::_refresh()
{
    // With no call, or with either controller destroyed, the whole content is hidden and neither
    // pane is updated.
    const bool shown = m_total && m_controller && m_total->isCallActive();
    m_content->setVisible(shown);
    if (!shown)
        return;
    _refreshLeft();
    _refreshDecision();
}

void RDVpage::_refreshLeft()
{
    // The form reveals itself in stages: centre, then patient type, then an accepted age, then
    // specialties. Each stage returns early and leaves the later widgets hidden inside their
    // hidden parents.
    const CentrePtr centre = m_controller->centre();
    m_noCentre->setVisible(!centre);
    m_form->setVisible(bool(centre));
    if (!centre)
        return;

    // A centre with no nvPt value counts as not taking new patients. The notice then replaces the
    // new-patient button.
    const bool takesNewPatients = centre->nvPt.value_or(false);
    m_newPatient->setVisible(takesNewPatients);
    m_noNewPatients->setVisible(!takesNewPatients);

    const std::optional<bool> nouveau = m_controller->isNewPatient();
    m_afterType->setVisible(nouveau.has_value());
    if (!nouveau)
        return;
    m_choice->setText(QStringLiteral("👉 Vous avez choisi : ") +
                      (*nouveau ? QStringLiteral("Nouveau patient") : QStringLiteral("Patient déjà suivi")));
    const std::optional<QDate> birth = m_controller->dateNaissance();
    m_birthDate->setText(birthDateCaption(birth));
    const bool accepted = m_controller->isAgeAccepted();
    // The refusal notice appears only once a date has been chosen and refused. Before any date,
    // the notice and the specialty section are both hidden.
    m_ageRefused->setVisible(birth && !accepted);
    m_specialiteSection->setVisible(accepted);
    if (!accepted)
        return;
    _refreshSpecialites();
    _refreshMotifs();
    m_search->setVisible(m_controller->canSearchDecision());
    m_search->setBusy(m_controller->isLoading());
}

void RDVpage::_refreshSpecialites()
{
    // An empty list shows the spinner and asks the controller to load. ensureSpecialites skips a
    // centre it has already asked for, so a centre with no specialties keeps the spinner without
    // repeated requests.
    const QList<SpecialiteAvecMotifsPtr> list = m_controller->specialites();
    m_specialitesLoading->setVisible(list.isEmpty());
    m_specialites->setVisible(!list.isEmpty());
    if (list.isEmpty()) {
        m_controller->ensureSpecialites();
        return;
    }
    // The entries are rebuilt only when the list differs from the one last shown. The selection is
    // reapplied on every refresh, because the controller may have cleared or changed it.
    if (list != m_shownSpecialites) {
        m_shownSpecialites = list;
        std::vector<CustomDropdown<SpecialiteAvecMotifsPtr>::Entry> entries;
        for (const SpecialiteAvecMotifsPtr& specialite : list)
            entries.emplace_back(specialite, specialite->nomSpec);
        m_specialites->setEntries(entries);
    }
    m_specialites->setSelected(m_controller->selectedSpecialite());
}

void RDVpage::_refreshMotifs()
{
    const SpecialiteAvecMotifsPtr chosen = m_controller->selectedSpecialite();
    // The motif section stays hidden when no specialty is chosen or when the chosen specialty has
    // no motifs.
    const bool hasMotifs = chosen && !chosen->motifs.isEmpty();
    m_motifSection->setVisible(hasMotifs);
    if (!hasMotifs)
        return;
    // The motif entries are rebuilt only when the chosen specialty differs from the one last
    // shown.
    if (chosen != m_shownMotifsOf) {
        m_shownMotifsOf = chosen;
        std::vector<CustomDropdown<MotifConsultationPtr>::Entry> entries;
        for (const MotifConsultationPtr& motif : chosen->motifs)
            entries.emplace_back(motif, motif->nom);
        m_motifs->setEntries(entries);
    }
    m_motifs->setSelected(m_controller->selectedMotif());
}

void RDVpage::_refreshDecision()
{
    const bool loading = m_controller->isLoading();
    const RdvDecisionPtr decision = m_controller->decision();
    // m_decisionShown starts false, so the first call always builds the pane. After that, a
    // refresh with the same loading flag and the same decision pointer leaves the widgets alone.
    if (m_decisionShown && loading == m_shownLoading && decision == m_shownDecision)
        return;
    m_decisionShown = true;
    m_shownLoading = loading;
    m_shownDecision = decision;

    clearLayout(m_decisionLayout);
    auto* pane = m_decisionLayout->parentWidget();
    if (loading) {
        // The stretch under the spinner keeps it at the top of the pane.
        m_decisionLayout->addWidget(new BusyIndicator(pane), 0, Qt::AlignHCenter);
        m_decisionLayout->addStretch(1);
        return;
    }
    // This placeholder also shows before any search has run, since the decision is null then.
    if (!decision || decision->praticiens.isEmpty()) {
        m_decisionLayout->addWidget(placeholderText(QStringLiteral("Aucun praticien trouvé"), pane));
        return;
    }
    m_decisionLayout->addWidget(new DecisionView(*decision, pane));
}

void RDVpage::_openBirthDatePicker()
{
    const QDate today = QDate::currentDate();
    auto* picker = new FrenchDatePicker(today.addDays(-9125), QDate(1900, 1, 1), today, this);
    // The picker deletes itself when closed, so opening it many times leaves no dialogs behind.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &FrenchDatePicker::datePicked, this, [this](const QDate& date) {
        if (m_controller)
            m_controller->setDateNaissance(date);
    });
    picker->open();
}

} // namespace velorine::op
