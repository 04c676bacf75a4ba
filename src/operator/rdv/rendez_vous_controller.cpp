/*
 * Holds the booking page's state as bindable properties and performs its network work as
 * coroutines. The specialty list follows TotalController's selected centre. The decision request
 * is built from the patient type, age, specialty and motif. Each coroutine takes a request number
 * before awaiting and checks it again after resuming, together with a QPointer and m_closed. This
 * way an answer is dropped if the controller is gone or closed, or if a newer request or a reset
 * has come since.
 */
#include "rendez_vous_controller.h"

#include "app/notices.h"
#include "net/centres_api.h"
#include "net/errors.h"
#include "net/rdv_api.h"
#include "operator/total_controller.h"
#include "wire/json.h"

#include <QDebug>

namespace velorine::op {

RendezVousController::RendezVousController(TotalController& total, QObject* parent)
    : Controller(parent)
    , m_total(&total)
{
    // The binding is re-evaluated whenever any property it reads changes. For an existing patient
    // it is true even with no birth date, specialty or motif.
    m_canSearchDecision.setBinding([this] {
        const std::optional<bool> nouveau = m_isNewPatient.value();
        if (!nouveau)
            return false;
        if (!*nouveau)
            return true;
        return m_dateNaissance.value().has_value() && m_isAgeAccepted.value() &&
               m_selectedSpecialite.value() && m_selectedMotif.value();
    });
}

RendezVousController::~RendezVousController() = default;

void RendezVousController::onInit()
{
    connect(m_total, &TotalController::selectedCentreIdChanged, this,
            &RendezVousController::_onCentreChanged);
    // Loads at once if a centre was already chosen before this controller started. Later centre
    // changes go through _onCentreChanged.
    if (centreId())
        ensureSpecialites();
}

void RendezVousController::onClose()
{
    // Coroutines check this flag after each await, so answers that arrive after closing are
    // ignored.
    m_closed = true;
}

CentrePtr RendezVousController::centre() const
{
    return m_total ? m_total->selectedCentre() : nullptr;
}

std::optional<qint64> RendezVousController::centreId() const
{
    return m_total ? m_total->selectedCentreId() : std::nullopt;
}

void RendezVousController::_onCentreChanged()
{
    const std::optional<qint64> id = centreId();
    // Reselecting the same centre, or a repeated signal for it, keeps the list and skips a new
    // request.
    if (id == m_specialitesCentreId)
        return;
    // The list belongs to the previous centre: offering it for the new one would send a specialty the
    // centre does not have.
    m_specialites.setValue({});
    // Clearing the marker lets ensureSpecialites ask again later, even when no centre is chosen
    // now.
    m_specialitesCentreId.reset();
    if (id)
        loadSpecialites();
}

void RendezVousController::ensureSpecialites()
{
    const std::optional<qint64> id = centreId();
    // For example, if centre 7 was already asked for, this does nothing. After a switch to centre
    // 8, it starts a load.
    if (id && id != m_specialitesCentreId)
        loadSpecialites();
}

QCoro::Task<> RendezVousController::loadSpecialites()
{
    const std::optional<qint64> id = centreId();
    if (!id)
        co_return;
    // The centre is marked before the await, so calls to ensureSpecialites made while the load is
    // in flight do not start another. After a failure the mark remains, and the same centre is not
    // asked again by this method.
    m_specialitesCentreId = id;
    co_await _loadSpecialitesFor(*id);
}

QCoro::Task<> RendezVousController::_loadSpecialitesFor(qint64 centreId)
{
    // If request 1 for centre 7 is overtaken by request 2 for centre 8, the answer to request 1
    // finds request != 2 and is dropped.
    const quint64 request = ++m_specialitesRequest;
    QPointer<RendezVousController> self(this);
    try {
        QList<SpecialiteAvecMotifsPtr> list = co_await centres_api::getSpecialitesCentre(centreId);
        if (!self || self->m_closed || request != self->m_specialitesRequest)
            co_return;
        self->m_specialites = std::move(list);
    } catch (...) {
        qDebug().noquote() << "Spécialités du centre" << centreId << ":"
                           << failureText(std::current_exception());
    }
}

void RendezVousController::chooseNewPatient()
{
    m_isNewPatient = true;
    m_total->logEtape(etapes::rdvPatientType(true));
}

void RendezVousController::chooseExistingPatient()
{
    m_isNewPatient = false;
    m_total->logEtape(etapes::rdvPatientType(false));
}

int RendezVousController::calculateAge(const QDate& birth, const QDate& today)
{
    // For a birth date of 15 June 2000, this gives 23 on 14 June 2024 and 24 on 15 June 2024.
    int age = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    return age;
}

void RendezVousController::setDateNaissance(const QDate& date)
{
    const int age = calculateAge(date);
    // The date and age are stored before the centre check, so they are kept even when the age is
    // refused.
    m_dateNaissance = date;
    m_agePatient = age;

    const CentrePtr current = centre();
    // A centre missing either bound refuses every age, and no step is journaled.
    if (!current || !current->ageMinCentre || !current->ageMaxCentre) {
        m_isAgeAccepted = false;
        return;
    }
    // Both bounds are inclusive: with 18 and 65, age 65 is accepted and age 66 is refused.
    const bool accepted = *current->ageMinCentre <= age && age <= *current->ageMaxCentre;
    m_isAgeAccepted = accepted;
    m_total->logEtape(etapes::rdvAgeValidation(date, age, accepted));
    if (!accepted) {
        // A refusal clears the specialty and motif, so canSearchDecision turns false.
        m_selectedSpecialite = nullptr;
        m_selectedMotif = nullptr;
    }
}

void RendezVousController::setSpecialite(const SpecialiteAvecMotifsPtr& specialite)
{
    if (!specialite)
        return;
    m_selectedSpecialite = specialite;
    // The previous motif belonged to the previous specialty, so choosing a specialty always clears
    // it.
    m_selectedMotif = nullptr;
    m_total->logEtape(etapes::rdvSelectSpecialite(specialite->nomSpec, specialite->idSpecialite));
}

void RendezVousController::setMotif(const MotifConsultationPtr& motif)
{
    if (!motif)
        return;
    m_selectedMotif = motif;
    m_total->logEtape(etapes::rdvSelectMotif(motif->nom, motif->idMotif));
}

QCoro::Task<> RendezVousController::launchDecision()
{
    if (!m_canSearchDecision.value())
        co_return;
    // Both counters are taken before the await, so the checks after resuming can tell whether a
    // newer request or a reset has come since.
    const quint64 request = ++m_decisionRequest;
    const quint64 resets = m_resets;
    m_isLoading = true;
    // The decision is cleared at once, so the page shows the spinner instead of the previous
    // result.
    m_decision = nullptr;

    boost::json::object body;
    body["centreId"] = json::toJsonValue(centreId());
    body["agePatient"] = json::toJsonValue(m_agePatient.value() ? std::optional<qint64>(*m_agePatient.value())
                                                                : std::optional<qint64>());
    body["specialiteId"] = json::toJsonValue(
        m_selectedSpecialite.value() ? std::optional<qint64>(m_selectedSpecialite.value()->idSpecialite)
                                     : std::optional<qint64>());
    body["motifId"] =
        json::toJsonValue(m_selectedMotif.value() ? std::optional<qint64>(m_selectedMotif.value()->idMotif)
                                                  : std::optional<qint64>());

    QPointer<RendezVousController> self(this);
    RdvDecisionPtr answer;
    bool failed = false;
    try {
        answer = co_await RDV_api::evaluateRdv(std::move(body));
    } catch (...) {
        failed = true;
        qDebug().noquote() << "Décision de rendez-vous :" << failureText(std::current_exception());
    }
    // An overtaken request returns without touching m_isLoading, because the newer request is
    // still loading.
    if (!self || self->m_closed || request != self->m_decisionRequest)
        co_return;
    self->m_isLoading = false;
    // After a reset, loading ends but both the answer and any error notice are dropped.
    if (resets != self->m_resets)
        co_return;
    if (failed) {
        // On failure the decision stays null, as it was cleared before the request.
        notices().show(QStringLiteral("Erreur"), decisionFailed);
        co_return;
    }
    self->m_decision = answer;
}

boost::json::value RendezVousController::getDecision() const
{
    const RdvDecisionPtr current = m_decision;
    if (!current)
        return nullptr;
    const CentrePtr centreChoisi = centre();
    if (!centreChoisi)
        return json::toJsonString(QStringLiteral("Aucun centre sélectionné"));
    if (centreChoisi->nvPt.value_or(false))
        return current->toJson();
    boost::json::object message;
    message["message"] = json::toJsonString(noNewPatients);
    return message;
}

void RendezVousController::reset()
{
    // The reset counter is raised first, so a decision already in flight is discarded when it
    // returns. The specialty list and m_isLoading are left unchanged here.
    ++m_resets;
    m_isNewPatient = std::nullopt;
    m_selectedSpecialite = nullptr;
    m_selectedMotif = nullptr;
    m_dateNaissance = std::nullopt;
    m_agePatient = std::nullopt;
    m_decision = nullptr;
    m_isAgeAccepted = false;
}

} // namespace velorine::op
