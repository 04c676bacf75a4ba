#pragma once

// State and operations of the move/cancel page: planned date and time, practitioner and motif of the
// appointment, and the summary of what they impose. Nothing is sent when validating: every choice is a step
// of the call, and the summary log becomes the call's decision.

#include "app/controller.h"
#include "wire/directory.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QTime>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velorine::op {

class TotalController;

class DeplacerController : public Controller
{
    Q_OBJECT

public:
    explicit DeplacerController(TotalController& total, QObject* parent = nullptr);
    ~DeplacerController() override;

    void onInit() override;
    void onClose() override;

    QBindable<std::optional<QString>> bindableSelectedPraticienKey() { return &m_selectedPraticienKey; }
    QBindable<std::optional<qint64>> bindableSelectedMotifId() { return &m_selectedMotifId; }
    QBindable<std::optional<QDate>> bindableDateRdv() { return &m_dateRdv; }
    QBindable<std::optional<QTime>> bindableHeureRdv() { return &m_heureRdv; }
    QBindable<QList<PraticienCentreLinkPtr>> bindablePraticiens() { return &m_praticiens; }
    QBindable<QList<PraticienMotifConsultationLinkPtr>> bindableMotifs() { return &m_motifs; }
    QBindable<bool> bindableCanDeplacer() { return &m_canDeplacer; }
    QBindable<bool> bindableIsLoading() { return &m_isLoading; }
    QBindable<bool> bindableHasResult() { return &m_hasResult; }

    std::optional<QString> selectedPraticienKey() const { return m_selectedPraticienKey; }
    std::optional<qint64> selectedMotifId() const { return m_selectedMotifId; }
    std::optional<QDate> dateRdv() const { return m_dateRdv; }
    std::optional<QTime> heureRdv() const { return m_heureRdv; }
    QList<PraticienCentreLinkPtr> praticiens() const { return m_praticiens; }
    QList<PraticienMotifConsultationLinkPtr> motifs() const { return m_motifs; }
    bool canDeplacer() const { return m_canDeplacer; }
    bool isLoading() const { return m_isLoading; }
    bool hasResult() const { return m_hasResult; }

    // The call's centre, read from TotalController.
    std::optional<qint64> centreId() const;
    CentrePtr centre() const;
    // The first link of `praticiens` whose key is the chosen one, and the first motif link of the chosen
    // motif.
    PraticienCentreLinkPtr selectedPraticienObj() const;
    PraticienMotifConsultationLinkPtr selectedMotifObj() const;

    // Key of a practitioner-centre link: "12-3" for practitioner 12 at centre 3.
    static QString _pcKey(qint64 praticienId, qint64 centreId);
    static QString _pcKey(const PraticienCentreLink& link);
    // First name, one space, last name, trimmed; empty when the link carries no practitioner.
    static QString praticienDisplayName(const PraticienCentreLinkPtr& link);
    // The "organisation" restriction as one line: a list's non-blank elements trimmed and joined by ", ", a
    // non-blank text trimmed, otherwise "-".
    static QString organisationText(const std::optional<boost::json::object>& restriction);
    QString organisationText() const;

    QCoro::Task<> fetchPraticiensByCentre();
    QCoro::Task<> setPraticienByKey(const QString& key);
    QCoro::Task<> fetchMotifsForPraticien(qint64 praticienId);
    void setMotifById(qint64 motifId);
    void setDateRdv(const QDate& date);
    void setHeureRdv(const QTime& time);
    void lancerDeplacement();
    // The summary journaled as the call's decision, stamped with `now`.
    boost::json::object buildDeplacementLog(const QDateTime& now = QDateTime::currentDateTime()) const;

    void _updateCanDeplacer();
    void _resetForCentreChange();

Q_SIGNALS:
    void selectedPraticienKeyChanged();
    void selectedMotifIdChanged();
    void dateRdvChanged();
    void heureRdvChanged();
    void praticiensChanged();
    void motifsChanged();
    void canDeplacerChanged();
    void isLoadingChanged();
    void hasResultChanged();

private:
    void _onCentreChanged();

    QPointer<TotalController> m_total;
    bool m_closed = false;
    // Numbers of the latest requests, and of the latest practitioner choice: an answer or a choice that a
    // newer one overtook is dropped.
    quint64 m_praticiensRequest = 0;
    quint64 m_motifsRequest = 0;
    quint64 m_praticienChoice = 0;

    Q_OBJECT_BINDABLE_PROPERTY(DeplacerController, std::optional<QString>, m_selectedPraticienKey,
                               &DeplacerController::selectedPraticienKeyChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DeplacerController, std::optional<qint64>, m_selectedMotifId,
                               &DeplacerController::selectedMotifIdChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DeplacerController, std::optional<QDate>, m_dateRdv,
                               &DeplacerController::dateRdvChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DeplacerController, std::optional<QTime>, m_heureRdv,
                               &DeplacerController::heureRdvChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DeplacerController, QList<PraticienCentreLinkPtr>, m_praticiens,
                               &DeplacerController::praticiensChanged)
    Q_OBJECT_BINDABLE_PROPERTY(DeplacerController, QList<PraticienMotifConsultationLinkPtr>, m_motifs,
                               &DeplacerController::motifsChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DeplacerController, bool, m_canDeplacer, false,
                                         &DeplacerController::canDeplacerChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DeplacerController, bool, m_isLoading, false,
                                         &DeplacerController::isLoadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(DeplacerController, bool, m_hasResult, false,
                                         &DeplacerController::hasResultChanged)
};

// The true prerequisites of a motif, in the object's order; empty when the value is not an object.
QStringList truePrerequis(const boost::json::value& prerequis);

} // namespace velorine::op
