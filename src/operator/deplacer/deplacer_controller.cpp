/*
 * Holds the move/cancel page's choices (practitioner key, motif id, date and time) as bindable
 * properties, loads the centre's practitioners and the chosen practitioner's motifs, records
 * choices as steps on TotalController, and builds the summary log. onInit connects centre changes
 * to a reset plus a reload, and connects every choice change to _updateCanDeplacer, which also
 * clears hasResult. Each asynchronous load gets a request number. Its answer is applied only if
 * the controller still exists, is not closed, and the request is still the latest, so a centre
 * reset discards answers still in flight. lancerDeplacement sends nothing: it builds the log and
 * marks that a result exists.
 */
#include "deplacer_controller.h"

#include "app/notices.h"
#include "net/errors.h"
#include "net/motif_consultation_api.h"
#include "net/praticien_api.h"
#include "operator/total_controller.h"
#include "wire/json.h"

#include <QSet>

namespace velorine::op {

namespace {

// Title of every error notice shown by this controller.
const QString erreur = QStringLiteral("Erreur");

// Keeps the first element of each key, in the order received.
template <typename T, typename KeyOf>
QList<T> firstOfEachKey(const QList<T>& items, KeyOf keyOf)
{
    QList<T> kept;
    // The set's element type is whatever keyOf returns; items.first() appears only inside the
    // unevaluated decltype, so an empty list is fine.
    QSet<decltype(keyOf(items.first()))> seen;
    for (const T& item : items) {
        // Later duplicates are dropped; for keys "12-3", "12-3", "14-3" the first and third items
        // are kept.
        if (!seen.contains(keyOf(item))) {
            seen.insert(keyOf(item));
            kept.append(item);
        }
    }
    return kept;
}

const boost::json::value* restrictionMember(const PraticienCentreLinkPtr& link, std::string_view key)
{
    // A missing link, practitioner or restriction gives a null pointer instead of a lookup.
    if (!link || !link->praticien || !link->praticien->restriction)
        return nullptr;
    return link->praticien->restriction->if_contains(key);
}

boost::json::value restrictionOrNull(const PraticienCentreLinkPtr& link, std::string_view key)
{
    const boost::json::value* member = restrictionMember(link, key);
    // An absent member becomes JSON null; a present member is copied as it is, null included.
    return member ? *member : boost::json::value(nullptr);
}

} // namespace

QStringList truePrerequis(const boost::json::value& prerequis)
{
    QStringList names;
    if (const boost::json::object* object = prerequis.if_object()) {
        for (const auto& member : *object) {
            // Only members whose value is boolean true count; {"a":true,"b":false,"c":"oui"} gives
            // ["a"].
            if (member.value().is_bool() && member.value().get_bool())
                names.append(json::toQString(member.key()));
        }
    }
    return names;
}

DeplacerController::DeplacerController(TotalController& total, QObject* parent)
    : Controller(parent)
    , m_total(&total)
{}

DeplacerController::~DeplacerController() = default;

void DeplacerController::onInit()
{
    connect(m_total, &TotalController::selectedCentreIdChanged, this, &DeplacerController::_onCentreChanged);
    // Any change to these four choices recomputes canDeplacer.
    for (auto signal :
         {&DeplacerController::selectedPraticienKeyChanged, &DeplacerController::selectedMotifIdChanged,
          &DeplacerController::dateRdvChanged, &DeplacerController::heureRdvChanged})
        connect(this, signal, this, &DeplacerController::_updateCanDeplacer);
    // Loads right away when a centre is already chosen as the page opens.
    if (centreId())
        fetchPraticiensByCentre();
}

void DeplacerController::onClose()
{
    // Coroutines check this flag after each await and apply nothing once it is set.
    m_closed = true;
}

void DeplacerController::_onCentreChanged()
{
    // The reset comes before the fetch so the previous centre's choices and lists never mix with
    // the new centre's.
    _resetForCentreChange();
    if (centreId())
        fetchPraticiensByCentre();
}

std::optional<qint64> DeplacerController::centreId() const
{
    // m_total is a QPointer, so it becomes null once TotalController is destroyed.
    return m_total ? m_total->selectedCentreId() : std::nullopt;
}

CentrePtr DeplacerController::centre() const
{
    return m_total ? m_total->selectedCentre() : nullptr;
}

QString DeplacerController::_pcKey(qint64 praticienId, qint64 centreId)
{
    return QStringLiteral("%1-%2").arg(praticienId).arg(centreId);
}

QString DeplacerController::_pcKey(const PraticienCentreLink& link)
{
    return _pcKey(link.praticienId, link.centreId);
}

PraticienCentreLinkPtr DeplacerController::selectedPraticienObj() const
{
    const std::optional<QString> key = m_selectedPraticienKey;
    if (!key)
        return nullptr;
    // A linear search that returns the first link whose key matches; the list is already
    // deduplicated by key.
    for (const PraticienCentreLinkPtr& link : m_praticiens.value())
        if (_pcKey(*link) == *key)
            return link;
    return nullptr;
}

PraticienMotifConsultationLinkPtr DeplacerController::selectedMotifObj() const
{
    const std::optional<qint64> id = m_selectedMotifId;
    if (!id)
        return nullptr;
    for (const PraticienMotifConsultationLinkPtr& link : m_motifs.value())
        if (link->motifId == *id)
            return link;
    return nullptr;
}

QString DeplacerController::praticienDisplayName(const PraticienCentreLinkPtr& link)
{
    if (!link || !link->praticien)
        return {};
    return (link->praticien->prenomPratic.value_or(QString()) + QLatin1Char(' ') +
            link->praticien->nomPratic.value_or(QString()))
        .trimmed();
}

QString DeplacerController::organisationText(const std::optional<boost::json::object>& restriction)
{
    const QString none = QStringLiteral("-");
    if (!restriction)
        return none;
    const boost::json::value* organisation = restriction->if_contains("organisation");
    if (!organisation)
        return none;
    if (const boost::json::array* items = organisation->if_array()) {
        QStringList parts;
        for (const boost::json::value& item : *items) {
            const QString text = json::textForm(item).trimmed();
            if (!text.isEmpty())
                parts.append(text);
        }
        return parts.isEmpty() ? none : parts.join(QStringLiteral(", "));
    }
    if (const boost::json::string* text = organisation->if_string()) {
        const QString trimmed = json::toQString(*text).trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return none;
}

QString DeplacerController::organisationText() const
{
    const PraticienCentreLinkPtr link = selectedPraticienObj();
    return organisationText(link && link->praticien ? link->praticien->restriction : std::nullopt);
}

QCoro::Task<> DeplacerController::fetchPraticiensByCentre()
{
    const std::optional<qint64> centre = centreId();
    if (!centre)
        co_return;
    // Taking a new number makes any answer to an earlier request stale.
    const quint64 request = ++m_praticiensRequest;
    // The coroutine may resume after the controller is destroyed, so members are read only through
    // self, after checking it.
    QPointer<DeplacerController> self(this);
    try {
        const QList<PraticienCentreLinkPtr> links = co_await praticien_api::getPraticiensByCentre(*centre);
        if (!self || self->m_closed || request != self->m_praticiensRequest)
            co_return;
        // Keeps one link per practitioner-centre key.
        self->m_praticiens =
            firstOfEachKey(links, [](const PraticienCentreLinkPtr& link) { return _pcKey(*link); });
        const std::optional<QString> key = self->m_selectedPraticienKey;
        // A chosen practitioner who is missing from the new list is unselected.
        if (key && !self->selectedPraticienObj())
            self->m_selectedPraticienKey = std::nullopt;
    } catch (...) {
        // Only a failure of the latest live request is reported; a stale failure is silent.
        if (self && !self->m_closed && request == self->m_praticiensRequest)
            notices().show(erreur, QStringLiteral("Impossible de récupérer les praticiens: ") +
                                       failureText(std::current_exception()));
    }
}

QCoro::Task<> DeplacerController::setPraticienByKey(const QString& key)
{
    // The choice number is taken first so that a later choice or centre reset can overtake this
    // one.
    const quint64 choice = ++m_praticienChoice;
    m_selectedPraticienKey = key;
    // A new practitioner invalidates the motif choice and the motif list.
    m_selectedMotifId = std::nullopt;
    m_motifs.setValue({});

    const PraticienCentreLinkPtr link = selectedPraticienObj();
    // For an unknown key, the key stays set, but nothing is loaded or logged.
    if (!link)
        co_return;
    const QString name = praticienDisplayName(link);
    const qint64 praticienId = link->praticienId;

    QPointer<DeplacerController> self(this);
    // fetchMotifsForPraticien catches its own failures, so the step below is logged even when the
    // motifs could not be loaded.
    co_await fetchMotifsForPraticien(praticienId);
    // A newer choice, a new centre, the end of the call or the page's release overtook this one.
    if (!self || self->m_closed || choice != self->m_praticienChoice || !self->m_total ||
        !self->m_total->callTakesSteps())
        co_return;
    // Uses the link and name captured before the await, so the step names the practitioner that
    // was chosen even if the list changed meanwhile.
    self->m_total->logEtape(
        etapes::moveSelectPraticien(link->praticien ? std::optional(name) : std::nullopt, praticienId));
}

QCoro::Task<> DeplacerController::fetchMotifsForPraticien(qint64 praticienId)
{
    // Same numbering scheme as fetchPraticiensByCentre, applied to the motif list.
    const quint64 request = ++m_motifsRequest;
    QPointer<DeplacerController> self(this);
    try {
        const QList<PraticienMotifConsultationLinkPtr> links =
            co_await MotifConsultationApi::fetchPraticienMotifs(praticienId);
        if (!self || self->m_closed || request != self->m_motifsRequest)
            co_return;
        // Keeps one link per motif id.
        self->m_motifs = firstOfEachKey(
            links, [](const PraticienMotifConsultationLinkPtr& link) { return link->motifId; });
        const std::optional<qint64> motifId = self->m_selectedMotifId;
        // A chosen motif that is missing from the new list is unselected.
        if (motifId && !self->selectedMotifObj())
            self->m_selectedMotifId = std::nullopt;
    } catch (...) {
        if (self && !self->m_closed && request == self->m_motifsRequest)
            notices().show(erreur, QStringLiteral("Impossible de récupérer les motifs: ") +
                                       failureText(std::current_exception()));
    }
}

void DeplacerController::setMotifById(qint64 motifId)
{
    m_selectedMotifId = motifId;
    const PraticienMotifConsultationLinkPtr link = selectedMotifObj();
    // An id missing from the list is still logged, with no name and no id.
    m_total->logEtape(
        etapes::moveSelectMotif(link && link->motif ? std::optional(link->motif->nom) : std::nullopt,
                                link ? std::optional(link->motifId) : std::nullopt));
}

void DeplacerController::setDateRdv(const QDate& date)
{
    m_dateRdv = date;
    m_total->logEtape(etapes::moveSetDate(date));
}

void DeplacerController::setHeureRdv(const QTime& time)
{
    m_heureRdv = time;
    m_total->logEtape(etapes::moveSetTime(time));
}

void DeplacerController::lancerDeplacement()
{
    // canDeplacer requires all four choices.
    if (!m_canDeplacer.value())
        return;
    // A key or id can be set while missing from the current lists.
    if (!selectedPraticienObj() || !selectedMotifObj()) {
        notices().show(erreur, QStringLiteral("Sélection praticien/motif invalide."));
        return;
    }
    // Set and cleared within this one synchronous call.
    m_isLoading = true;
    try {
        // Only the build runs here; if it throws, hasResult stays false and an error notice is
        // shown.
        buildDeplacementLog();
        m_hasResult = true;
        notices().show(QStringLiteral("Succès"), QStringLiteral("Décision reçue avec succès !"));
    } catch (...) {
        notices().show(erreur, QStringLiteral("Impossible de lancer le déplacement: ") +
                                   failureText(std::current_exception()));
    }
    m_isLoading = false;
}

boost::json::object DeplacerController::buildDeplacementLog(const QDateTime& now) const
{
    const PraticienCentreLinkPtr praticien = selectedPraticienObj();
    const PraticienMotifConsultationLinkPtr motif = selectedMotifObj();

    boost::json::array prerequis;
    // Names of the motif's prerequisites whose value is true, as JSON strings.
    if (motif && motif->motif)
        for (const QString& name : truePrerequis(motif->motif->prerequis))
            prerequis.push_back(json::toJsonString(name));

    boost::json::object horaires;
    if (praticien) {
        // One array of API-form time ranges per day, under the day's name.
        for (const auto& [day, ranges] : praticien->horairePrat) {
            boost::json::array texts;
            for (const TimeRange& range : ranges)
                texts.push_back(json::toJsonString(range.toApiString()));
            horaires[json::toJsonString(day)] = std::move(texts);
        }
    }

    boost::json::object log;
    log["prerequis"] = std::move(prerequis);
    // An absent joursMotif becomes an empty object.
    log["joursMotif"] = motif && motif->joursMotif ? *motif->joursMotif : boost::json::object();
    // Without a motif the duration is JSON null.
    log["duree"] = motif ? boost::json::value(motif->duree) : boost::json::value(nullptr);
    log["retard"] = restrictionOrNull(praticien, "retard");
    // Always text: "-" when there is no organisation.
    log["organisation"] = json::toJsonString(organisationText());
    log["notesUrgences"] = restrictionOrNull(praticien, "notesurgences");
    log["horairesPraticien"] = std::move(horaires);
    // Stamped with `now` in isoLocal form; the default argument is the current time.
    log["timestamp"] = json::toJsonString(isoLocal(now));
    return log;
}

void DeplacerController::_updateCanDeplacer()
{
    // Each optional counts as set or not; the result is true only when all four are set.
    m_canDeplacer = m_selectedPraticienKey.value() && m_selectedMotifId.value() && m_dateRdv.value() &&
                    m_heureRdv.value();
    // Any change clears the result, so a shown summary never outlives the choices it describes.
    m_hasResult = false;
}

void DeplacerController::_resetForCentreChange()
{
    // Bumping the three numbers makes in-flight answers and any pending setPraticienByKey
    // continuation drop their results.
    ++m_praticienChoice;
    ++m_praticiensRequest;
    ++m_motifsRequest;
    m_selectedPraticienKey = std::nullopt;
    m_selectedMotifId = std::nullopt;
    m_dateRdv = std::nullopt;
    m_heureRdv = std::nullopt;
    m_praticiens.setValue({});
    m_motifs.setValue({});
    // Called directly because the properties emit no change signal when they were already empty,
    // and canDeplacer and hasResult must still be reset.
    _updateCanDeplacer();
}

} // namespace velorine::op
