/*
 * Keeps the questionnaire state as bindable properties: types fetched once, protocols for the
 * centre and type, answers keyed by question id, and the evaluation. Search text and lists feed
 * filtered copies; choosing a type clears everything below it before reloading. The
 * TotalController supplies the centre and journals steps, and the two sequence counters let only
 * the latest protocol load or evaluation write its result.
 */
#include "operator/urgence/urgence_controller.h"

#include "app/notices.h"
#include "app/observe.h"
#include "net/errors.h"
#include "net/urgence_api.h"
#include "operator/total_controller.h"
#include "wire/json.h"

#include <QDebug>

namespace velorine::op {

namespace {
template <typename T>
QList<std::shared_ptr<T>> filtered(const QList<std::shared_ptr<T>>& items, const QString& search,
                                   QString T::*name)
{
    // Case-insensitive substring match on the given member, e.g. search " Feu " keeps a name "Feu
    // de forêt"; a blank search returns the list as is, null entries included, while a non-blank
    // one drops nulls.
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return items;
    QList<std::shared_ptr<T>> kept;
    for (const auto& item : items) {
        if (item && ((*item).*name).toLower().contains(needle))
            kept.append(item);
    }
    return kept;
}

// The raw pointer stays valid only while the caller holds `urgence`.
const UrgenceQuestion* questionById(const UrgencePtr& urgence, qint64 questionId)
{
    if (!urgence)
        return nullptr;
    for (const UrgenceQuestionPtr& question : urgence->questions) {
        if (question && question->id == questionId)
            return question.get();
    }
    return nullptr;
}

boost::json::value intAnswer(const UrgenceController::Answer* answer)
{
    // Anything but a string parsing as an integer becomes 0: " 42 " gives 42, "4a" gives 0.
    if (!answer || !answer->is_string())
        return 0;
    bool ok = false;
    const qint64 number = json::toQString(answer->get_string()).trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

boost::json::value selectAnswer(const UrgenceQuestion& question, const UrgenceController::Answer* answer)
{
    if (!answer)
        return nullptr;
    // The answer holds the option's id; the option's value is sent, or null when there is no
    // answer, no id, or no matching option.
    const std::optional<qint64> optionId = json::toInteger(*answer);
    if (!optionId)
        return nullptr;
    for (const UrgenceQuestionOptionPtr& option : question.options) {
        if (option && option->id == *optionId)
            return json::toJsonString(option->value);
    }
    return nullptr;
}
} // namespace

UrgenceController::UrgenceController(TotalController& total, QObject* parent)
    : Controller(parent)
    , m_total(&total)
{}

UrgenceController::~UrgenceController() = default;

void UrgenceController::onInit()
{
    // The fetch task is started without awaiting it.
    fetchTypes();
    // Search edits pass through debounce with filterDelay, while a changed source list reapplies
    // its filter through ever.
    debounce(this, bindableTypeSearch(), filterDelay, [this](const QString&) { applyFilterTypes(); });
    debounce(this, bindableUrgenceSearch(), filterDelay, [this](const QString&) { applyFilterUrgences(); });
    ever(this, bindableTypes(), [this](const QList<TypeUrgPtr>&) { applyFilterTypes(); });
    ever(this, bindableUrgences(), [this](const QList<UrgencePtr>&) { applyFilterUrgences(); });
}

QCoro::Task<> UrgenceController::fetchTypes()
{
    QPointer<UrgenceController> self(this);
    m_isLoadingTypes = true;
    std::exception_ptr failure;
    try {
        QList<TypeUrgPtr> types = co_await UrgencesApi::getAllTypeUrgences();
        // The controller may be destroyed while suspended, so nothing is touched after the await
        // without this check.
        if (!self)
            co_return;
        m_types = std::move(types);
    } catch (...) {
        // The failure is only recorded here and reported after the second liveness check; m_types
        // keeps its previous value.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        notices().show(QStringLiteral("Erreur"), failureText(failure));
    m_isLoadingTypes = false;
}

void UrgenceController::applyFilterTypes()
{
    m_filteredTypes = filtered(m_types.value(), m_typeSearch.value(), &TypeUrg::nom);
}

void UrgenceController::applyFilterUrgences()
{
    m_filteredUrgences = filtered(m_urgences.value(), m_urgenceSearch.value(), &Urgence::nomUrg);
}

QCoro::Task<> UrgenceController::setType(TypeUrgPtr type)
{
    if (!type)
        co_return;
    const TypeUrgPtr current = m_selectedType;
    // Same type by idType: no journal entry and no reload.
    if (current && current->idType == type->idType)
        co_return;
    m_selectedType = type;
    if (m_total && m_total->callTakesSteps())
        m_total->logEtape(etapes::urgSelectType(type->nom, type->idType));
    // Everything that belonged to the previous type is cleared before loading, so its protocols,
    // answers and result never show under the new one.
    m_urgences = QList<UrgencePtr>();
    m_filteredUrgences = QList<UrgencePtr>();
    m_selectedUrgence = nullptr;
    m_urgenceSearch = QString();
    m_answers = Answers();
    m_evaluation = nullptr;
    co_await loadUrgences();
}

bool UrgenceController::_canLoadUrgences() const
{
    return m_total && m_total->selectedCentreId() && m_selectedType.value();
}

QCoro::Task<> UrgenceController::loadUrgences()
{
    if (!_canLoadUrgences())
        co_return;
    QPointer<UrgenceController> self(this);
    // Each load takes a new number; if type A (seq 1) is overtaken by type B (seq 2), A's reply
    // finds _loadSeq 2 and is dropped, and only B clears the loading flag.
    const quint64 seq = ++_loadSeq;
    m_isLoadingUrgences = true;
    // Centre and type are read before suspending, so the request matches the state at the time of
    // the call.
    const qint64 centreId = *m_total->selectedCentreId();
    const qint64 typeId = m_selectedType.value()->idType;
    std::exception_ptr failure;
    try {
        QList<UrgencePtr> urgences = co_await UrgencesApi::getUrgencesParCentreandType(centreId, typeId);
        if (!self)
            co_return;
        if (_loadSeq == seq)
            m_urgences = std::move(urgences);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        notices().show(QStringLiteral("Erreur urgences"), failureText(failure));
    if (_loadSeq == seq)
        m_isLoadingUrgences = false;
}

void UrgenceController::setAnswer(qint64 questionId, Answer value)
{
    // Copy, modify and assign, so the property takes a new value and answersChanged fires.
    Answers answers = m_answers;
    answers.insert(questionId, value);
    m_answers = std::move(answers);

    const UrgencePtr urgence = m_selectedUrgence;
    const UrgenceQuestion* question = questionById(urgence, questionId);
    // The answer is stored whatever the call state; only journaling depends on it, with an empty
    // label when the question is unknown.
    if (!m_total || !m_total->callTakesSteps())
        return;
    m_total->logEtape(
        etapes::urgQuestionAnswer(question ? question->label : QString(), std::move(value),
                                  urgence ? std::optional<qint64>(urgence->idUrg) : std::nullopt));
}

UrgenceController::Reponses UrgenceController::buildReponses(const Urgence& urgence, const Answers& answers)
{
    Reponses reponses;
    for (const UrgenceQuestionPtr& question : urgence.questions) {
        if (!question)
            continue;
        const auto found = answers.constFind(question->id);
        const Answer* answer = found == answers.constEnd() ? nullptr : &found.value();
        // Questions are checked in protocol order; the first required one with no answer or blank
        // text stops the walk and is reported.
        if (question->required && (!answer || json::textForm(*answer).trimmed().isEmpty())) {
            reponses.missingRequired = question->label;
            return reponses;
        }
        const std::string key = question->key.toStdString();
        switch (question->type) {
        case QuestionType::BOOL:
            // False unless the answer is a boolean true.
            reponses.values[key] = answer && answer->is_bool() && answer->get_bool();
            break;
        case QuestionType::INT:
            reponses.values[key] = intAnswer(answer);
            break;
        case QuestionType::STRING:
            reponses.values[key] =
                answer ? boost::json::value(json::toJsonString(json::textForm(*answer).trimmed())) : nullptr;
            break;
        case QuestionType::SELECT:
            reponses.values[key] = selectAnswer(*question, answer);
            break;
        }
    }
    return reponses;
}

QCoro::Task<EvaluationResultPtr> UrgenceController::evaluateUrgence()
{
    const UrgencePtr urgence = m_selectedUrgence;
    if (!urgence)
        co_return EvaluationResultPtr();
    QPointer<UrgenceController> self(this);
    // As in loadUrgences, a newer evaluation makes this one return nothing and leave the flag to
    // it.
    const quint64 seq = ++_evalSeq;
    m_isEvaluating = true;

    Reponses reponses = buildReponses(*urgence, m_answers);
    if (reponses.missingRequired) {
        notices().show(QStringLiteral("Validation"), QStringLiteral("La question '") +
                                                         *reponses.missingRequired +
                                                         QStringLiteral("' est obligatoire"));
        if (_evalSeq == seq)
            m_isEvaluating = false;
        co_return EvaluationResultPtr();
    }

    boost::json::object body;
    // Body sent: {"urgenceId": id, "reponses": {key: value, ...}}.
    body["urgenceId"] = urgence->idUrg;
    body["reponses"] = std::move(reponses.values);
    EvaluationResultPtr result;
    try {
        result = co_await UrgencesApi::evaluate(std::move(body));
    } catch (const std::exception& e) {
        if (!self)
            co_return EvaluationResultPtr();
        // Request errors are only logged; result stays null and the earlier evaluation is kept.
        qDebug().noquote() << "Erreur évaluation urgence: " + QString::fromUtf8(e.what());
    } catch (...) {
        if (!self)
            co_return EvaluationResultPtr();
        qDebug().noquote() << "Erreur évaluation urgence: erreur inconnue";
    }
    if (!self)
        co_return EvaluationResultPtr();
    if (_evalSeq != seq)
        co_return EvaluationResultPtr();
    // Only a non-null result replaces the stored evaluation.
    if (result)
        m_evaluation = result;
    m_isEvaluating = false;
    co_return result;
}

boost::json::value UrgenceController::getDecision() const
{
    const EvaluationResultPtr evaluation = m_evaluation;
    if (!evaluation)
        return nullptr;
    return evaluation->toJson();
}

std::optional<qint64> UrgenceController::getUrgenceId() const
{
    const UrgencePtr urgence = m_selectedUrgence;
    return urgence ? std::optional<qint64>(urgence->idUrg) : std::nullopt;
}

std::optional<QString> UrgenceController::getDelaisPropose() const
{
    const EvaluationResultPtr evaluation = m_evaluation;
    if (!evaluation || !evaluation->delaisValue)
        return std::nullopt;
    // The proposed delay as decimal text, or none without an evaluation or a delay.
    return QString::number(*evaluation->delaisValue);
}

void UrgenceController::reset()
{
    // The type list itself is kept, so no new fetch is needed.
    m_selectedType = nullptr;
    m_urgences = QList<UrgencePtr>();
    m_filteredUrgences = QList<UrgencePtr>();
    m_selectedUrgence = nullptr;
    m_answers = Answers();
    m_evaluation = nullptr;
    m_typeSearch = QString();
    m_urgenceSearch = QString();
}

} // namespace velorine::op
