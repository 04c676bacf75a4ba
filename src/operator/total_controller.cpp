/*
 * Keeps the state of one operator call and its journal of steps. startCall bumps the call serial,
 * clears the journal and logs the start step as number 1. Pages then append steps through logEtape
 * while callTakesSteps holds. endCall or endCallForLogout marks the call as ending and logs the
 * end step. It builds a record from the chosen centre and type plus the decision of the matching
 * page controller in the registry, hands it to the outbox and resets through resetAfterCall.
 */
#include "operator/total_controller.h"

#include "app/notices.h"
#include "app/registry.h"
#include "net/centres_api.h"
#include "operator/deplacer/deplacer_controller.h"
#include "operator/journal_outbox.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "operator/urgence/urgence_controller.h"
#include "wire/json.h"

#include <QDebug>
#include <QPointer>

namespace velorine::op {

namespace {
const QString infoDecisionMessage = QStringLiteral("Appel informatif sans action médicale");
}

TotalController::TotalController(QObject* parent)
    : Controller(parent)
    , m_outbox(std::make_unique<JournalOutbox>())
{}

TotalController::~TotalController() = default;

CentrePtr TotalController::selectedCentre() const
{
    const std::optional<qint64> id = m_selectedCentreId;
    if (!id)
        return nullptr;
    for (const CentrePtr& centre : m_centres.value()) {
        if (centre && centre->idCentre == *id)
            return centre;
    }
    return nullptr;
}

bool TotalController::callTakesSteps() const
{
    return m_isCallActive && !m_ending;
}

void TotalController::logEtape(const QString& actionKey, const boost::json::object& data,
                               const QString& label, const QString& type, const EtapeIds& ids)
{
    auto etape = std::make_shared<HistoriqueEtapeDto>();
    // Numbers count up from 1 per call: after startCall the start step holds 1, so the first page
    // step gets 2.
    etape->ordre = m_nextOrdre++;
    etape->type = type;
    etape->label = label;
    etape->data = data;
    etape->actionKey = actionKey;
    etape->typeUrgId = ids.typeUrgId;
    etape->urgenceId = ids.urgenceId;
    etape->specialiteId = ids.specialiteId;
    etape->motifId = ids.motifId;
    etape->praticienId = ids.praticienId;
    m_etapes.append(std::move(etape));
}

void TotalController::logEtape(const EtapeSpec& etape)
{
    logEtape(etape.actionKey, etape.data, etape.label, etape.type, etape.ids);
}

void TotalController::startCall()
{
    // The serial changes even if an earlier call is still waiting in endCall, so that endCall sees
    // a different serial and leaves this call alone.
    ++m_callSerial;
    m_isCallActive = true;
    m_ending = false;
    m_etapes.clear();
    m_nextOrdre = 1;
    logEtape(etapes::callStart());
}

std::optional<HistoriqueAppelDto> TotalController::_closeJournal()
{
    // Set before the end step is logged, so callTakesSteps is already false and late page answers
    // add no steps.
    m_ending = true;
    logEtape(etapes::callEnd());
    const std::optional<qint64> centreId = m_selectedCentreId;
    const std::optional<QString> type = m_callType;
    if (!centreId || !type)
        return std::nullopt;

    HistoriqueAppelDto journal;
    journal.centreId = *centreId;
    journal.type = *type;
    journal.etapes = m_etapes;
    // Each type takes its decision from its page controller; if that controller is not registered,
    // the decision stays at the record's default.
    if (*type == calltype::urgence) {
        if (auto* urgence = registry().find<UrgenceController>()) {
            journal.decision = urgence->getDecision();
            journal.urgenceId = urgence->getUrgenceId();
            journal.delaisPropose = urgence->getDelaisPropose();
        }
    } else if (*type == calltype::priseRdv) {
        if (auto* rdv = registry().find<RendezVousController>())
            journal.decision = rdv->getDecision();
    } else if (*type == calltype::deplacerRdv) {
        if (auto* deplacer = registry().find<DeplacerController>())
            journal.decision = deplacer->buildDeplacementLog();
    } else if (*type == calltype::infoGenerale) {
        boost::json::object decision;
        decision["message"] = json::toJsonString(infoDecisionMessage);
        journal.decision = std::move(decision);
    }
    return journal;
}

QCoro::Task<> TotalController::endCall()
{
    // A second press while the journal is being sent returns here, so one record goes out per
    // call.
    if (!m_isCallActive || m_ending)
        co_return;
    QPointer<TotalController> self(this);
    const quint64 call = m_callSerial;
    try {
        std::optional<HistoriqueAppelDto> journal = _closeJournal();
        // Without a record the outbox is still flushed, so journals waiting from earlier calls are
        // sent.
        if (journal)
            co_await m_outbox->submit(std::move(*journal));
        else
            co_await m_outbox->flush();
    } catch (const std::exception& e) {
        // Send errors are only logged, so the reset below still runs.
        qDebug() << "Erreur historique: " + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug() << "Erreur historique: erreur inconnue";
    }
    // Reset only if the object survives the await, the serial still names this call, and the call
    // is still ending; `self` is tested first so no member is read after destruction.
    if (self && m_callSerial == call && m_ending)
        resetAfterCall();
}

void TotalController::endCallForLogout()
{
    // enqueue does not wait, so the state resets at once; sendAllNow runs even when no call was
    // active.
    if (m_isCallActive && !m_ending) {
        std::optional<HistoriqueAppelDto> journal = _closeJournal();
        if (journal)
            m_outbox->enqueue(std::move(*journal));
        resetAfterCall();
    }
    m_outbox->sendAllNow();
}

void TotalController::setCentre(std::optional<qint64> centreId)
{
    // A null identifier keeps the current centre; any other, even the same one, clears the urgence
    // and booking pages.
    if (!m_isCallActive || !centreId)
        return;
    m_selectedCentreId = centreId;
    _resetPageData();
}

void TotalController::setCallType(const QString& callType)
{
    if (!m_isCallActive)
        return;
    m_callType = callType;
}

QCoro::Task<> TotalController::fetchCentres()
{
    // Centres load only during a call; on failure the previous list stays and a notice is shown.
    if (!m_isCallActive)
        co_return;
    QPointer<TotalController> self(this);
    m_isLoading = true;
    try {
        QList<CentrePtr> centres = co_await centres_api::getcentersforOp();
        if (!self)
            co_return;
        m_centres = std::move(centres);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        notices().show(QStringLiteral("Erreur centres"), QString::fromUtf8(e.what()));
    } catch (...) {
        if (!self)
            co_return;
        notices().show(QStringLiteral("Erreur centres"), QStringLiteral("Erreur inconnue"));
    }
    m_isLoading = false;
}

void TotalController::_resetPageData()
{
    if (auto* urgence = registry().find<UrgenceController>())
        urgence->reset();
    if (auto* rdv = registry().find<RendezVousController>())
        rdv->reset();
}

void TotalController::resetAfterCall()
{
    // Leaves the call serial, the loaded centres and the outbox as they are.
    m_isCallActive = false;
    m_ending = false;
    m_selectedCentreId = std::nullopt;
    m_callType = std::nullopt;
    m_etapes.clear();
    m_nextOrdre = 1;
}

JournalOutbox& TotalController::outbox()
{
    return *m_outbox;
}

} // namespace velorine::op
