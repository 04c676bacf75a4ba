/*
 * Builds the move/cancel page. A left pane holds the date and time fields, the practitioner and
 * motif dropdowns, and the validate button. A right pane shows either a placeholder or the result
 * summary. Both are driven by DeplacerController and TotalController, taken from the registry.
 * Every change signal of either controller goes to one CoalescedCall whose callback is _refresh.
 * _refresh hides the content unless a call is active and shows a placeholder when no centre is
 * chosen; otherwise it updates the inputs and rebuilds the result pane only when hasResult flips.
 * User input reaches the controller only through its setters, each guarded by a check that the
 * controller still exists.
 */
#include "deplacer_page.h"

#include "app/observe.h"
#include "app/registry.h"
#include "deplacer_controller.h"
#include "horaires_view.h"
#include "operator/rdv/french_pickers.h"
#include "operator/rdv/page_parts.h"
#include "operator/rdv/prerequis_container.h"
#include "operator/total_controller.h"
#include "widgets/custom_button.h"
#include "widgets/custom_card.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/ui_helpers.h"
#include "wire/json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velorine::op {

namespace {

// Shown for any value that is absent.
const QString dash = QStringLiteral("-");

CustomTextField* pickerField(const QString& label, const QString& name, QWidget* parent)
{
    auto* field = new CustomTextField(label, parent);
    field->setObjectName(name);
    // Read-only, so a value comes only from the picker opened when the field is tapped.
    field->setReadOnly(true);
    return field;
}

// A restriction member in its text form, "-" when absent or null.
QString restrictionText(const PraticienCentreLinkPtr& link, std::string_view key)
{
    if (!link || !link->praticien || !link->praticien->restriction)
        return dash;
    const boost::json::value* member = link->praticien->restriction->if_contains(key);
    // A null member reads as "-" here, while the controller's log keeps it as JSON null.
    return member && !member->is_null() ? json::textForm(*member) : dash;
}

QWidget* joursMotifBox(const boost::json::object& jours, QWidget* parent)
{
    QStringList lines;
    for (const auto& day : jours) {
        const boost::json::array* entries = day.value().if_array();
        // Days whose value is not an array, or is an empty array, get no line.
        if (!entries || entries->empty())
            continue;
        QStringList periodes;
        for (const boost::json::value& entry : *entries) {
            const boost::json::object* object = entry.if_object();
            const boost::json::value* periode = object ? object->if_contains("periode") : nullptr;
            // An entry without "periode" still adds an empty item; [{"periode":"matin"},{}] gives
            // "matin, ".
            periodes << (periode && !periode->is_null() ? json::textForm(*periode) : QString());
        }
        // The box writes the bullet of each line.
        lines << json::toQString(day.key()) + QStringLiteral(" : ") + periodes.join(QStringLiteral(", "));
    }
    // An orange warning box whose title introduces the allowed days.
    return new PrerequisContainer(QStringLiteral("Ce motif n'est permis que :"), lines, noticeOrange,
                                  PrerequisContainer::warningIcon, parent);
}

QLabel* line(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Lets the operator select and copy the text.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

DeplacerPage::DeplacerPage(QWidget* parent)
    : QWidget(parent)
    , m_total(registry().ensure<TotalController>(Lifetime::Permanent))
    , m_controller(registry().ensure<DeplacerController>(Lifetime::Route, *m_total))
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    root->addWidget(m_content);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    m_noCentre = placeholderText(QStringLiteral("Veuillez sélectionner un centre"), m_content);
    content->addWidget(m_noCentre);

    m_panes = new QWidget(m_content);
    content->addWidget(m_panes);
    auto* panes = new QHBoxLayout(m_panes);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(24);
    // Stretch factors 2 and 3 give the left pane two fifths of the spare width and the result pane
    // three fifths.
    panes->addWidget(scrollingPane(_buildLeftPane(), m_panes), 2);
    auto* result = new QWidget;
    m_resultLayout = new QVBoxLayout(result);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    panes->addWidget(scrollingPane(result, m_panes), 3);

    // All signals below lead to this one object, which calls _refresh.
    auto* refreshSoon = new CoalescedCall(this, [this] { _refresh(); });
    for (auto signal : {&TotalController::isCallActiveChanged, &TotalController::selectedCentreIdChanged,
                        &TotalController::centresChanged})
        connect(m_total, signal, refreshSoon, &CoalescedCall::request);
    for (auto signal : {&DeplacerController::selectedPraticienKeyChanged,
                        &DeplacerController::selectedMotifIdChanged, &DeplacerController::dateRdvChanged,
                        &DeplacerController::heureRdvChanged, &DeplacerController::praticiensChanged,
                        &DeplacerController::motifsChanged, &DeplacerController::canDeplacerChanged,
                        &DeplacerController::isLoadingChanged, &DeplacerController::hasResultChanged})
        connect(m_controller, signal, refreshSoon, &CoalescedCall::request);
    // Fills the page once; after this, only the signals trigger refreshes.
    _refresh();
}

DeplacerPage::~DeplacerPage() = default;

QWidget* DeplacerPage::_buildLeftPane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 8, 0);

    layout->addWidget(sectionTitle(QStringLiteral("Date prévue du RDV"), pane));
    m_date = pickerField(QStringLiteral("Choisir une date"), QStringLiteral("dateRdvField"), pane);
    layout->addWidget(m_date);
    connect(m_date, &CustomTextField::tapped, this, &DeplacerPage::_openDatePicker);

    layout->addWidget(sectionTitle(QStringLiteral("Heure prévue"), pane));
    m_heure = pickerField(QStringLiteral("Choisir une heure"), QStringLiteral("heureRdvField"), pane);
    layout->addWidget(m_heure);
    connect(m_heure, &CustomTextField::tapped, this, &DeplacerPage::_openTimePicker);

    layout->addWidget(sectionTitle(QStringLiteral("Praticien"), pane));
    m_noPraticien = new QLabel(QStringLiteral("Aucun praticien disponible"), pane);
    layout->addWidget(m_noPraticien);
    m_praticiens = new CustomDropdown<QString>(
        QStringLiteral("Choisir un praticien"),
        [this](const QString& key) {
            // The task returned by setPraticienByKey is not awaited here.
            if (m_controller)
                m_controller->setPraticienByKey(key);
        },
        pane);
    layout->addWidget(m_praticiens);

    layout->addWidget(sectionTitle(QStringLiteral("Motif de consultaion"), pane));
    m_noMotif = new QLabel(QStringLiteral("Aucun motif disponible"), pane);
    layout->addWidget(m_noMotif);
    m_motifs = new CustomDropdown<qint64>(
        QStringLiteral("Choisir un motif"),
        [this](qint64 motifId) {
            if (m_controller)
                m_controller->setMotifById(motifId);
        },
        pane);
    layout->addWidget(m_motifs);

    m_deplacer = new CustomButton(QStringLiteral("Déplacer / Annuler"), pane);
    layout->addSpacing(16);
    layout->addWidget(m_deplacer);
    connect(m_deplacer, &CustomButton::clicked, this, [this] {
        if (m_controller)
            m_controller->lancerDeplacement();
    });
    layout->addStretch(1);
    return pane;
}

void DeplacerPage::_refresh()
{
    // A page without an active call, or with a controller already gone, shows nothing.
    const bool shown = m_total && m_controller && m_total->isCallActive();
    m_content->setVisible(shown);
    if (!shown)
        return;
    // Without a centre, only the placeholder is visible.
    const bool hasCentre = m_controller->centreId().has_value();
    m_noCentre->setVisible(!hasCentre);
    m_panes->setVisible(hasCentre);
    if (!hasCentre)
        return;
    _refreshInputs();
    _refreshResult();
}

void DeplacerPage::_refreshInputs()
{
    const std::optional<QDate> date = m_controller->dateRdv();
    // Day, month and four-digit year, each separated by a slash.
    m_date->setText(date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    const std::optional<QTime> heure = m_controller->heureRdv();
    m_heure->setText(heure ? formatHeure(*heure) : QString());

    const QList<PraticienCentreLinkPtr> praticiens = m_controller->praticiens();
    m_noPraticien->setVisible(praticiens.isEmpty());
    m_praticiens->setVisible(!praticiens.isEmpty());
    // QList equality compares the shared pointers, so the entries are rebuilt only when the
    // controller's list is a different set of objects; refreshes caused by other changes leave the
    // dropdown alone.
    if (praticiens != m_shownPraticiens) {
        m_shownPraticiens = praticiens;
        std::vector<CustomDropdown<QString>::Entry> entries;
        for (const PraticienCentreLinkPtr& link : praticiens) {
            const QString name = DeplacerController::praticienDisplayName(link);
            entries.emplace_back(DeplacerController::_pcKey(*link),
                                 name.isEmpty() ? QStringLiteral("Praticien #%1").arg(link->praticienId)
                                                : name);
        }
        m_praticiens->setEntries(entries);
    }
    // The selection is reapplied on every refresh, including an empty selection.
    m_praticiens->setSelected(m_controller->selectedPraticienKey());

    const QList<PraticienMotifConsultationLinkPtr> motifs = m_controller->motifs();
    m_noMotif->setVisible(motifs.isEmpty());
    m_motifs->setVisible(!motifs.isEmpty());
    if (motifs != m_shownMotifs) {
        m_shownMotifs = motifs;
        std::vector<CustomDropdown<qint64>::Entry> entries;
        for (const PraticienMotifConsultationLinkPtr& link : motifs)
            entries.emplace_back(link->motifId, link->motif ? link->motif->nom
                                                            : QStringLiteral("Motif #%1").arg(link->motifId));
        m_motifs->setEntries(entries);
    }
    m_motifs->setSelected(m_controller->selectedMotifId());

    const bool loading = m_controller->isLoading();
    m_deplacer->setBusy(loading);
    // Clickable only when all four choices are set and no launch is in progress.
    m_deplacer->setEnabled(m_controller->canDeplacer() && !loading);
}

void DeplacerPage::_refreshResult()
{
    const bool hasResult = m_controller->hasResult();
    // The pane is rebuilt only on the first call (empty layout) or when hasResult changes; since
    // any choice change clears hasResult, a shown summary switches back to the placeholder.
    if (m_resultLayout->count() > 0 && hasResult == m_resultShown)
        return;
    m_resultShown = hasResult;
    clearLayout(m_resultLayout);
    // The widget that holds the result layout owns the new widgets.
    auto* pane = m_resultLayout->parentWidget();
    if (!hasResult) {
        m_resultLayout->addWidget(
            placeholderText(QStringLiteral("Le résultat s'affichera après validation"), pane));
        return;
    }

    const CentrePtr centre = m_controller->centre();
    const PraticienCentreLinkPtr praticien = m_controller->selectedPraticienObj();
    const PraticienMotifConsultationLinkPtr motif = m_controller->selectedMotifObj();
    const std::optional<QDate> date = m_controller->dateRdv();
    const std::optional<QTime> heure = m_controller->heureRdv();
    const QString praticienName = DeplacerController::praticienDisplayName(praticien);

    auto* summary = new QWidget;
    auto* card = new QVBoxLayout(summary);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(line(QStringLiteral("Centre: ") + (centre ? centre->nom : dash), summary));
    card->addWidget(
        line(QStringLiteral("Praticien: ") + (praticienName.isEmpty() ? dash : praticienName), summary));
    card->addWidget(
        line(QStringLiteral("Motif: ") + (motif && motif->motif ? motif->motif->nom : dash), summary));
    card->addWidget(line(
        QStringLiteral("Date: ") + (date ? date->toString(QStringLiteral("dd/MM/yyyy")) : dash), summary));
    card->addWidget(line(QStringLiteral("Heure: ") + (heure ? formatHeure(*heure) : dash), summary));
    auto* resume = new CustomCard(QStringLiteral("Résumé"), summary, 16, pane);
    resume->setObjectName(QStringLiteral("resumeCard"));
    m_resultLayout->addWidget(resume);

    if (motif && motif->motif) {
        const boost::json::object* prerequis = motif->motif->prerequis.if_object();
        // Shown for any non-empty prerequisites object, even one with no true member, in which
        // case the box lists nothing.
        if (prerequis && !prerequis->empty())
            m_resultLayout->addWidget(new PrerequisContainer(PrerequisContainer::defaultTitle,
                                                             truePrerequis(motif->motif->prerequis)));
    }
    // The allowed-days box appears only when some day is listed.
    if (motif && motif->joursMotif && !motif->joursMotif->empty())
        m_resultLayout->addWidget(joursMotifBox(*motif->joursMotif, pane));

    m_resultLayout->addWidget(
        line(QStringLiteral("Durée : ") + (motif ? QString::number(motif->duree) : dash), pane));
    m_resultLayout->addWidget(line(QStringLiteral("Retard : ") + restrictionText(praticien, "retard"), pane));
    m_resultLayout->addWidget(
        line(QStringLiteral("Organisation : ") + m_controller->organisationText(), pane));
    m_resultLayout->addWidget(
        line(QStringLiteral("Notes d'urgence : ") + restrictionText(praticien, "notesurgences"), pane));
    m_resultLayout->addWidget(sectionTitle(QStringLiteral("Horaires du praticien"), pane));
    // Without a practitioner, an empty schedule is shown.
    m_resultLayout->addWidget(buildHoraires(praticien ? praticien->horairePrat : Schedule(), pane));
    m_resultLayout->addStretch(1);
}

void DeplacerPage::_openDatePicker()
{
    const QDate today = QDate::currentDate();
    // Opens on the chosen date, or on today when none is chosen.
    const QDate initial = m_controller ? m_controller->dateRdv().value_or(today) : today;
    // Dates from today to 365 days ahead can be picked.
    auto* picker = new FrenchDatePicker(initial, today, today.addDays(365), this);
    // The picker deletes itself when it closes.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &FrenchDatePicker::datePicked, this, [this](const QDate& date) {
        if (m_controller)
            m_controller->setDateRdv(date);
    });
    picker->open();
}

void DeplacerPage::_openTimePicker()
{
    const QTime now = QTime::currentTime();
    // Opens on the chosen time, or on the current time when none is chosen.
    auto* picker = new FrenchTimePicker(m_controller ? m_controller->heureRdv().value_or(now) : now, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &FrenchTimePicker::timePicked, this, [this](const QTime& time) {
        if (m_controller)
            m_controller->setHeureRdv(time);
    });
    picker->open();
}

} // namespace velorine::op
