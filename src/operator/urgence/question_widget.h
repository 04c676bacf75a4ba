#pragma once

// One question of an emergency protocol, drawn by its type: a switch (BOOL), a text field (INT, STRING) or a
// drop-down of its options (SELECT). Every change goes to the controller as the question's answer.

#include "wire/emergency.h"

#include <QPointer>
#include <QWidget>

namespace velorine {
class CustomTextField;
class ToggleSwitch;
template <typename T>
class CustomDropdown;
} // namespace velorine

namespace velorine::op {

class UrgenceController;

class QuestionWidget : public QWidget
{
    Q_OBJECT

public:
    QuestionWidget(UrgenceController& controller, UrgenceQuestionPtr question, QWidget* parent = nullptr);

    const UrgenceQuestion& question() const { return *m_question; }

    // The input of the question's type; the others are null.
    ToggleSwitch* toggle() const { return m_switch; }
    CustomTextField* textField() const { return m_field; }
    CustomDropdown<qint64>* dropdown() const { return m_dropdown; }

private:
    void showAnswer();

    QPointer<UrgenceController> m_controller;
    UrgenceQuestionPtr m_question;
    ToggleSwitch* m_switch = nullptr;
    CustomTextField* m_field = nullptr;
    CustomDropdown<qint64>* m_dropdown = nullptr;
};

} // namespace velorine::op
