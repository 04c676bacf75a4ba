#pragma once

// Owner of the running call: whether a call runs, its centre and type, the operator's centres and the
// numbered journal of steps that is sent to the service when the call ends.

#include "app/controller.h"
#include "operator/etapes.h"
#include "wire/directory.h"
#include "wire/journal.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velorine::op {

class JournalOutbox;

using velorine::CentrePtr;

class TotalController : public velorine::Controller
{
    Q_OBJECT

public:
    explicit TotalController(QObject* parent = nullptr);
    ~TotalController() override;

    // Observable state; views read these and redraw on change.
    QBindable<bool> bindableIsCallActive() { return &m_isCallActive; }
    QBindable<std::optional<qint64>> bindableSelectedCentreId() { return &m_selectedCentreId; }
    QBindable<std::optional<QString>> bindableCallType() { return &m_callType; }
    QBindable<QList<CentrePtr>> bindableCentres() { return &m_centres; }
    QBindable<bool> bindableIsLoading() { return &m_isLoading; }

    bool isCallActive() const { return m_isCallActive; }
    std::optional<qint64> selectedCentreId() const { return m_selectedCentreId; }
    std::optional<QString> callType() const { return m_callType; }
    QList<CentrePtr> centres() const { return m_centres; }
    bool isLoading() const { return m_isLoading; }

    // The centre of `centres` whose identifier is `selectedCentreId`, or null.
    CentrePtr selectedCentre() const;

    // The journal of the running call, in the order logged, and the number the next step receives.
    const QList<HistoriqueEtapeDtoPtr>& etapes() const { return m_etapes; }
    int nextOrdre() const { return m_nextOrdre; }

    // Appends one numbered step. Makes no check that a call runs: pages only offer controls during a call.
    void logEtape(const QString& actionKey, const boost::json::object& data, const QString& label,
                  const QString& type, const EtapeIds& ids = {});
    void logEtape(const EtapeSpec& etape);

    // A call runs and has not logged its end: pages may add steps. An answer that comes back after
    // "Fin d’appel" must add nothing to the journal being sent, nor to the next call's.
    bool callTakesSteps() const;

    void startCall();
    // Logs the end, sends the journal when a centre and a type were chosen (journals that could not be sent
    // earlier go first), then resets. The call counts as running until the request has completed.
    QCoro::Task<> endCall();
    // Logout: ends the running call and starts every waiting journal's request at once, while the session's
    // token is still held; the call state is reset without waiting for the answers.
    void endCallForLogout();
    // Chooses the call's centre (ignored with no call or a null identifier) and resets the booking and
    // emergency pages, even for the same centre.
    void setCentre(std::optional<qint64> centreId);
    // Sets the call type (ignored with no call running); used by the sidebar's page entries.
    void setCallType(const QString& callType);
    QCoro::Task<> fetchCentres();
    void _resetPageData();
    void resetAfterCall();

    // Journals that failed with a curable error and wait to be sent again.
    JournalOutbox& outbox();

Q_SIGNALS:
    void isCallActiveChanged();
    void selectedCentreIdChanged();
    void callTypeChanged();
    void centresChanged();
    void isLoadingChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TotalController, bool, m_isCallActive, false,
                                         &TotalController::isCallActiveChanged)
    Q_OBJECT_BINDABLE_PROPERTY(TotalController, std::optional<qint64>, m_selectedCentreId,
                               &TotalController::selectedCentreIdChanged)
    Q_OBJECT_BINDABLE_PROPERTY(TotalController, std::optional<QString>, m_callType,
                               &TotalController::callTypeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(TotalController, QList<CentrePtr>, m_centres, &TotalController::centresChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(TotalController, bool, m_isLoading, false,
                                         &TotalController::isLoadingChanged)

    // Logs "CALL_END" and builds the call's record; none when the centre or the type was never chosen.
    std::optional<HistoriqueAppelDto> _closeJournal();

    QList<HistoriqueEtapeDtoPtr> m_etapes;
    int m_nextOrdre = 1;
    // Set once "CALL_END" is logged, until the call state is reset.
    bool m_ending = false;
    // Numbers the calls, so that the end of an old call never resets a newer one.
    quint64 m_callSerial = 0;
    std::unique_ptr<JournalOutbox> m_outbox;
};

} // namespace velorine::op
