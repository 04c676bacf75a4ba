/*
 * Builds the input for one question and sends each edit to the urgence controller as the answer
 * keyed by the question's id. The switch and the drop-down also follow answersChanged, so they
 * redraw from what the controller holds. The text field only sends.
 */
#include "operator/urgence/question_widget.h"

#include "operator/urgence/urgence_controller.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/toggle_switch.h"
#include "widgets/validators.h"
#include "wire/json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velorine::op {

QuestionWidget::QuestionWidget(UrgenceController& controller, UrgenceQuestionPtr question, QWidget* parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_question(std::move(question))
{
    const qint64 id = m_question->id;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);

    switch (m_question->type) {
    case QuestionType::BOOL: {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(m_question->label, this);
        label->setWordWrap(true);
        m_switch = new ToggleSwitch(this);
        m_switch->setAccessibleName(m_question->label);
        label->setBuddy(m_switch);
        row->addWidget(label, 1);
        row->addWidget(m_switch);
        layout->addLayout(row);
        // The switch's requested value goes to the controller; what it shows is then set by
        // showAnswer from the stored answer.
        connect(m_switch, &ToggleSwitch::changeRequested, this, [this, id](bool value) {
            if (m_controller)
                m_controller->setAnswer(id, value);
        });
        break;
    }
    case QuestionType::INT:
    case QuestionType::STRING: {
        // The field keeps its own text: it starts empty and is not filled from earlier answers.
        m_field = new CustomTextField(m_question->label, this);
        if (m_question->type == QuestionType::INT)
            m_field->setKeyboardType(CustomTextField::KeyboardType::Number);
        if (m_question->required)
            m_field->setValidator(requiredValidator);
        layout->addWidget(m_field);
        // Text answers are stored as JSON strings, INT questions included; the field has no link
        // back to stored answers.
        connect(m_field, &CustomTextField::textEdited, this, [this, id](const QString& text) {
            if (m_controller)
                m_controller->setAnswer(id, json::toJsonString(text));
        });
        break;
    }
    case QuestionType::SELECT: {
        auto* label = new QLabel(m_question->label, this);
        label->setWordWrap(true);
        layout->addWidget(label);
        // The question's label stands above the field already.
        m_dropdown = new CustomDropdown<qint64>(
            QString(),
            [this, id](const qint64& optionId) {
                if (m_controller)
                    m_controller->setAnswer(id, optionId);
            },
            this);
        std::vector<CustomDropdown<qint64>::Entry> entries;
        // Null options are skipped; each entry pairs the option id, which becomes the answer, with
        // its label.
        for (const UrgenceQuestionOptionPtr& option : m_question->options) {
            if (option)
                entries.emplace_back(option->id, option->label);
        }
        m_dropdown->setEntries(entries);
        layout->addWidget(m_dropdown);
        break;
    }
    }

    // Only these two inputs mirror stored answers, so the first call draws the current answer at
    // once.
    if (m_switch || m_dropdown) {
        connect(&controller, &UrgenceController::answersChanged, this, &QuestionWidget::showAnswer);
        showAnswer();
    }
}

void QuestionWidget::showAnswer()
{
    // The controller is held by QPointer, so once it is destroyed the inputs stay as they are.
    if (!m_controller)
        return;
    // A missing answer turns the switch off and gives the drop-down no selection; a stored answer
    // that is not a boolean also shows as off.
    const UrgenceController::Answers answers = m_controller->answers();
    const auto found = answers.constFind(m_question->id);
    const UrgenceController::Answer* answer = found == answers.constEnd() ? nullptr : &found.value();
    if (m_switch)
        m_switch->setValue(answer && answer->is_bool() && answer->get_bool());
    if (m_dropdown)
        m_dropdown->setSelected(answer ? json::toInteger(*answer) : std::nullopt);
}

} // namespace velorine::op
