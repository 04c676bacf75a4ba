#pragma once

// The labelled text field of every form: a filled box with a floating label, the check's message under
// it (up to two lines), and for passwords a button that shows or hides the characters.

#include "widgets/validators.h"

#include <QProperty>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace velorine {

class FieldFrame;
class IconButton;

class CustomTextField : public QWidget
{
    Q_OBJECT

public:
    // The kind of text expected; tells input methods which keyboard to offer.
    enum class KeyboardType
    {
        Text,
        Number,
        Email,
        Phone
    };

    explicit CustomTextField(const QString& label, QWidget* parent = nullptr);

    QString label() const;

    // Hides the characters and adds the show/hide button.
    void setPassword(bool password);
    bool isPassword() const { return m_password; }
    // Whether the characters are hidden now; starts true, matters for password fields only.
    bool isTextHidden() const { return m_textHidden; }

    // A fixed width; without one the field is as wide as its parent allows.
    void setFieldWidth(int width);
    void setValidator(Validator validator);
    void setKeyboardType(KeyboardType type);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Binds the field to a text owned by the caller's controller: the field shows it, follows its
    // changes and writes every edit into it. The owner of the text must outlive the field. Without a
    // binding the field keeps its own text, which starts empty.
    void bindText(QBindable<QString> text);

    QString text() const;
    void setText(const QString& text);

    // Runs the check on the current text and shows its message under the field, or clears it.
    // Returns whether the text was accepted.
    bool validate();
    QString errorText() const;

    QLineEdit* lineEdit() const { return m_edit; }

Q_SIGNALS:
    // Every change typed by the user, with the whole new text.
    void textEdited(const QString& text);
    // A click on the field, or Enter or Space on a read-only field (fields that open a picker).
    void tapped();
    void returnPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setTextHidden(bool hidden);
    void showError(const QString& message);
    void refreshFloat();
    void applyErrorColor();

    FieldFrame* m_frame;
    QLineEdit* m_edit;
    IconButton* m_eye = nullptr;
    QLabel* m_error;
    Validator m_validator;
    bool m_password = false;
    bool m_textHidden = true;
    QBindable<QString> m_bound;
    QPropertyNotifier m_boundNotifier;
};

// Validates every text field inside `form` that is not hidden within it, showing each message under its
// field; true when all were accepted. Forms call it when their confirmation button is pressed.
bool validateForm(QWidget* form);

// The age range check attached to both age fields: it ignores the text it is handed and reads both
// fields each time, so the same message shows under both.
Validator ageRangeCheck(const CustomTextField* minField, const CustomTextField* maxField);

} // namespace velorine
