#pragma once

// State and operations of the booking page: patient type, birth date and the centre's age check, specialty
// and motif, and the decision engine's answer. Every choice is journaled as a step of the running call.

#include "app/controller.h"
#include "wire/directory.h"
#include "wire/journal.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velorine::op {

class TotalController;

class RendezVousController : public Controller
{
    Q_OBJECT

public:
    inline static const QString ageAccepted = QStringLiteral("Tranche d'age accepté");
    inline static const QString ageRefused = QStringLiteral("Ce centre n’accepte pas cette tranche d’âge");
    inline static const QString noNewPatients =
        QStringLiteral("Ce centre n’accepte pas de nouveaux patients pour le moment");
    inline static const QString decisionFailed = QStringLiteral("Impossible d’évaluer le rendez-vous");

    explicit RendezVousController(TotalController& total, QObject* parent = nullptr);
    ~RendezVousController() override;

    void onInit() override;
    void onClose() override;

    QBindable<std::optional<bool>> bindableIsNewPatient() { return &m_isNewPatient; }
    QBindable<QList<SpecialiteAvecMotifsPtr>> bindableSpecialites() { return &m_specialites; }
    QBindable<SpecialiteAvecMotifsPtr> bindableSelectedSpecialite() { return &m_selectedSpecialite; }
    QBindable<MotifConsultationPtr> bindableSelectedMotif() { return &m_selectedMotif; }
    QBindable<std::optional<QDate>> bindableDateNaissance() { return &m_dateNaissance; }
    QBindable<std::optional<int>> bindableAgePatient() { return &m_agePatient; }
    QBindable<bool> bindableIsAgeAccepted() { return &m_isAgeAccepted; }
    QBindable<bool> bindableIsLoading() { return &m_isLoading; }
    QBindable<RdvDecisionPtr> bindableDecision() { return &m_decision; }
    QBindable<bool> bindableCanSearchDecision() { return &m_canSearchDecision; }

    std::optional<bool> isNewPatient() const { return m_isNewPatient; }
    QList<SpecialiteAvecMotifsPtr> specialites() const { return m_specialites; }
    SpecialiteAvecMotifsPtr selectedSpecialite() const { return m_selectedSpecialite; }
    MotifConsultationPtr selectedMotif() const { return m_selectedMotif; }
    std::optional<QDate> dateNaissance() const { return m_dateNaissance; }
    std::optional<int> agePatient() const { return m_agePatient; }
    bool isAgeAccepted() const { return m_isAgeAccepted; }
    bool isLoading() const { return m_isLoading; }
    RdvDecisionPtr decision() const { return m_decision; }
    // No patient type: false; an existing patient: true; a new patient: birth date accepted, specialty and
    // motif chosen.
    bool canSearchDecision() const { return m_canSearchDecision; }

    // The call's centre, read from TotalController.
    CentrePtr centre() const;
    std::optional<qint64> centreId() const;

    // Loads the chosen centre's specialties with their motifs. Only the answer for the centre still chosen
    // is kept; a failure leaves the list as it was, silently.
    QCoro::Task<> loadSpecialites();
    // Asks for the list unless it was already asked for the chosen centre: a centre without specialties
    // keeps an empty list without being asked again and again.
    void ensureSpecialites();

    void chooseNewPatient();
    void chooseExistingPatient();
    void setDateNaissance(const QDate& date);
    // Completed years on `today`: one less while the birthday of this year is still to come (a 29 February
    // birthday comes on 1 March in other years).
    static int calculateAge(const QDate& birth, const QDate& today = QDate::currentDate());
    void setSpecialite(const SpecialiteAvecMotifsPtr& specialite);
    void setMotif(const MotifConsultationPtr& motif);

    QCoro::Task<> launchDecision();
    // The call's decision: null without decision, "Aucun centre sélectionné" without centre, the decision's
    // flat form for a centre taking new patients, else the object {"message": noNewPatients}.
    boost::json::value getDecision() const;
    void reset();

Q_SIGNALS:
    void isNewPatientChanged();
    void specialitesChanged();
    void selectedSpecialiteChanged();
    void selectedMotifChanged();
    void dateNaissanceChanged();
    void agePatientChanged();
    void isAgeAcceptedChanged();
    void isLoadingChanged();
    void decisionChanged();
    void canSearchDecisionChanged();

private:
    QCoro::Task<> _loadSpecialitesFor(qint64 centreId);
    void _onCentreChanged();

    QPointer<TotalController> m_total;
    bool m_closed = false;
    // Centre whose specialties were last asked for, and the number of the latest request.
    std::optional<qint64> m_specialitesCentreId;
    quint64 m_specialitesRequest = 0;
    // Number of the latest decision request, and of the latest reset: an answer that a reset overtook is
    // dropped.
    quint64 m_decisionRequest = 0;
    quint64 m_resets = 0;

    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, std::optional<bool>, m_isNewPatient,
                               &RendezVousController::isNewPatientChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, QList<SpecialiteAvecMotifsPtr>, m_specialites,
                               &RendezVousController::specialitesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, SpecialiteAvecMotifsPtr, m_selectedSpecialite,
                               &RendezVousController::selectedSpecialiteChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, MotifConsultationPtr, m_selectedMotif,
                               &RendezVousController::selectedMotifChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, std::optional<QDate>, m_dateNaissance,
                               &RendezVousController::dateNaissanceChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, std::optional<int>, m_agePatient,
                               &RendezVousController::agePatientChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RendezVousController, bool, m_isAgeAccepted, false,
                                         &RendezVousController::isAgeAcceptedChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RendezVousController, bool, m_isLoading, false,
                                         &RendezVousController::isLoadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(RendezVousController, RdvDecisionPtr, m_decision,
                               &RendezVousController::decisionChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RendezVousController, bool, m_canSearchDecision, false,
                                         &RendezVousController::canSearchDecisionChanged)
};

} // namespace velorine::op
