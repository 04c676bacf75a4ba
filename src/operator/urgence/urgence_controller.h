#pragma once

// The operator's emergency questionnaire: the emergency types, the protocols the call's centre holds for the
// chosen type, the answers given to the chosen protocol's questions and the service's evaluation of them.
// Every type choice and every answer is a step of the running call.

#include "app/controller.h"
#include "wire/emergency.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <boost/json/value.hpp>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velorine::op {

class TotalController;

class UrgenceController : public velorine::Controller
{
    Q_OBJECT

public:
    // An answer as the question produced it: a boolean (BOOL), the whole text typed (INT, STRING), or the
    // chosen option's "id" (SELECT).
    using Answer = boost::json::value;
    using Answers = QMap<qint64, Answer>;

    static constexpr std::chrono::milliseconds filterDelay{250};

    explicit UrgenceController(TotalController& total, QObject* parent = nullptr);
    ~UrgenceController() override;

    void onInit() override;

    QBindable<QList<TypeUrgPtr>> bindableTypes() { return &m_types; }
    QBindable<QList<TypeUrgPtr>> bindableFilteredTypes() { return &m_filteredTypes; }
    QBindable<TypeUrgPtr> bindableSelectedType() { return &m_selectedType; }
    QBindable<bool> bindableIsLoadingTypes() { return &m_isLoadingTypes; }
    QBindable<QString> bindableTypeSearch() { return &m_typeSearch; }
    QBindable<QList<UrgencePtr>> bindableUrgences() { return &m_urgences; }
    QBindable<QList<UrgencePtr>> bindableFilteredUrgences() { return &m_filteredUrgences; }
    QBindable<bool> bindableIsLoadingUrgences() { return &m_isLoadingUrgences; }
    QBindable<QString> bindableUrgenceSearch() { return &m_urgenceSearch; }
    QBindable<UrgencePtr> bindableSelectedUrgence() { return &m_selectedUrgence; }
    QBindable<Answers> bindableAnswers() { return &m_answers; }
    QBindable<EvaluationResultPtr> bindableEvaluation() { return &m_evaluation; }
    QBindable<bool> bindableIsEvaluating() { return &m_isEvaluating; }

    QList<TypeUrgPtr> types() const { return m_types; }
    QList<TypeUrgPtr> filteredTypes() const { return m_filteredTypes; }
    TypeUrgPtr selectedType() const { return m_selectedType; }
    bool isLoadingTypes() const { return m_isLoadingTypes; }
    QString typeSearch() const { return m_typeSearch; }
    QList<UrgencePtr> urgences() const { return m_urgences; }
    QList<UrgencePtr> filteredUrgences() const { return m_filteredUrgences; }
    bool isLoadingUrgences() const { return m_isLoadingUrgences; }
    QString urgenceSearch() const { return m_urgenceSearch; }
    UrgencePtr selectedUrgence() const { return m_selectedUrgence; }
    Answers answers() const { return m_answers; }
    EvaluationResultPtr evaluation() const { return m_evaluation; }
    bool isEvaluating() const { return m_isEvaluating; }

    void setTypeSearch(const QString& text) { m_typeSearch = text; }
    void setUrgenceSearch(const QString& text) { m_urgenceSearch = text; }
    // Selecting a protocol journals nothing and keeps the answers and the result.
    void setSelectedUrgence(const UrgencePtr& urgence) { m_selectedUrgence = urgence; }

    QCoro::Task<> fetchTypes();
    void applyFilterTypes();
    void applyFilterUrgences();
    // Chooses `type` (nothing when it is already chosen), journals it and loads its protocols.
    QCoro::Task<> setType(TypeUrgPtr type);
    QCoro::Task<> loadUrgences();
    bool _canLoadUrgences() const;
    void setAnswer(qint64 questionId, Answer value);
    // Checks the required answers, sends every answer by its question's "key" and keeps the result; none when
    // nothing was sent, the request failed or a newer evaluation overtook this one.
    QCoro::Task<EvaluationResultPtr> evaluateUrgence();

    // What the call's record carries at call end.
    boost::json::value getDecision() const;
    std::optional<qint64> getUrgenceId() const;
    std::optional<QString> getDelaisPropose() const;

    void reset();

    // The "reponses" object sent for evaluation, or the label of the first required question left unanswered.
    struct Reponses
    {
        boost::json::object values;
        std::optional<QString> missingRequired;
    };
    static Reponses buildReponses(const Urgence& urgence, const Answers& answers);

Q_SIGNALS:
    void typesChanged();
    void filteredTypesChanged();
    void selectedTypeChanged();
    void isLoadingTypesChanged();
    void typeSearchChanged();
    void urgencesChanged();
    void filteredUrgencesChanged();
    void isLoadingUrgencesChanged();
    void urgenceSearchChanged();
    void selectedUrgenceChanged();
    void answersChanged();
    void evaluationChanged();
    void isEvaluatingChanged();

private:
    QPointer<TotalController> m_total;
    quint64 _loadSeq = 0;
    quint64 _evalSeq = 0;

    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, QList<TypeUrgPtr>, m_types,
                               &UrgenceController::typesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, QList<TypeUrgPtr>, m_filteredTypes,
                               &UrgenceController::filteredTypesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, TypeUrgPtr, m_selectedType,
                               &UrgenceController::selectedTypeChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(UrgenceController, bool, m_isLoadingTypes, false,
                                         &UrgenceController::isLoadingTypesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, QString, m_typeSearch,
                               &UrgenceController::typeSearchChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, QList<UrgencePtr>, m_urgences,
                               &UrgenceController::urgencesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, QList<UrgencePtr>, m_filteredUrgences,
                               &UrgenceController::filteredUrgencesChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(UrgenceController, bool, m_isLoadingUrgences, false,
                                         &UrgenceController::isLoadingUrgencesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, QString, m_urgenceSearch,
                               &UrgenceController::urgenceSearchChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, UrgencePtr, m_selectedUrgence,
                               &UrgenceController::selectedUrgenceChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, Answers, m_answers, &UrgenceController::answersChanged)
    Q_OBJECT_BINDABLE_PROPERTY(UrgenceController, EvaluationResultPtr, m_evaluation,
                               &UrgenceController::evaluationChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(UrgenceController, bool, m_isEvaluating, false,
                                         &UrgenceController::isEvaluatingChanged)
};

} // namespace velorine::op
