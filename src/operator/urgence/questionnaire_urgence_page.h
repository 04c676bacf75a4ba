#pragma once

// The emergency questionnaire page: emergency types, the centre's protocols for the chosen type, and the
// chosen protocol's form with its evaluation, side by side in the ratio 2 : 3 : 4. Empty while no call runs.

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace velorine {
class CustomButton;
class CustomCard;
} // namespace velorine

namespace velorine::op {

class TotalController;
class UrgenceController;
class SelectableCard;

class QuestionnaireUrgencePage : public QWidget
{
    Q_OBJECT

public:
    QuestionnaireUrgencePage(TotalController& total, UrgenceController& controller,
                             QWidget* parent = nullptr);

    QLineEdit* typeSearchField() const { return m_typeSearch; }
    QLineEdit* urgenceSearchField() const { return m_urgenceSearch; }
    QList<SelectableCard*> typeCards() const;
    QList<SelectableCard*> urgenceCards() const;
    // The form column's content while a protocol is selected, else null.
    QWidget* form() const { return m_form; }
    CustomButton* evaluateButton() const { return m_evaluate; }
    // The result card while an evaluation is shown, else null.
    CustomCard* resultCard() const { return m_result; }

private:
    QWidget* buildTypesColumn();
    QWidget* buildUrgencesColumn();
    QWidget* buildFormColumn();
    void showCall();
    void showTypesState();
    void redrawTypeCards();
    void markSelectedType();
    void showUrgencesState();
    void redrawUrgenceCards();
    void markSelectedUrgence();
    void redrawForm();
    void redrawResult();

    QPointer<TotalController> m_total;
    QPointer<UrgenceController> m_controller;
    QStackedWidget* m_callStack = nullptr;

    QStackedWidget* m_typesStack = nullptr;
    QLineEdit* m_typeSearch = nullptr;
    QVBoxLayout* m_typeList = nullptr;

    QStackedWidget* m_urgencesStack = nullptr;
    QLineEdit* m_urgenceSearch = nullptr;
    QLabel* m_urgencesTitle = nullptr;
    QStackedWidget* m_urgencesBody = nullptr;
    QVBoxLayout* m_urgenceList = nullptr;

    QStackedWidget* m_formStack = nullptr;
    QScrollArea* m_formScroll = nullptr;
    QWidget* m_form = nullptr;
    CustomButton* m_evaluate = nullptr;
    QVBoxLayout* m_resultSlot = nullptr;
    CustomCard* m_result = nullptr;
};

} // namespace velorine::op
