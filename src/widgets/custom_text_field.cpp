/*
 * Builds a form text field from a painted FieldFrame that holds a borderless QLineEdit, with an
 * error label stacked under it. The line edit is the real focus and input target, and its focus
 * and text changes drive the frame's floating label and active line through the event filter and
 * refreshFloat. An optional QBindable mirrors the text in both directions: edits are written into
 * it, and its notifier pushes outside changes back into the editor. validate runs the stored
 * Validator and routes its message through showError, which sets the label and the frame's error
 * state together.
 */
#include "widgets/custom_text_field.h"

#include "widgets/app_constants.h"
#include "widgets/field_frame.h"
#include "widgets/glyphs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velorine {

CustomTextField::CustomTextField(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_frame(new FieldFrame(label, this))
    , m_edit(new QLineEdit(m_frame))
    , m_error(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_edit->setFrame(false);
    // The box is painted by the frame; the editor itself stays transparent whatever the style sheet.
    styleBareLineEdit(m_edit, themeOf(this));
    QFont editFont = m_edit->font();
    editFont.setPixelSize(15);
    m_edit->setFont(editFont);
    m_edit->setAccessibleName(label);
    m_edit->installEventFilter(this);
    // Focus given to the frame or to the field itself lands on the editor, so tabbing and setFocus
    // calls reach the text.
    m_frame->setFocusProxy(m_edit);
    setFocusProxy(m_edit);

    auto* row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_edit);

    m_error->setWordWrap(true);
    m_error->setVisible(false);
    QFont errorFont = m_error->font();
    errorFont.setPixelSize(12);
    m_error->setFont(errorFont);
    m_error->setContentsMargins(12, 0, 12, 0);
    // A message may take two lines at most.
    m_error->setMaximumHeight(2 * QFontMetrics(errorFont).lineSpacing());
    applyErrorColor();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_frame);
    column->addWidget(m_error);

    connect(m_frame, &FieldFrame::pressed, this, [this] {
        m_edit->setFocus(Qt::MouseFocusReason);
        Q_EMIT tapped();
    });
    // textChanged fires for setText as well as for typing, so the label also floats when a bound
    // value arrives while the field is unfocused.
    connect(m_edit, &QLineEdit::textChanged, this, &CustomTextField::refreshFloat);
    // textEdited fires only for user typing. The notifier that this write triggers finds the
    // editor already holding the value and skips setText, so there is no loop.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_bound.isValid()) {
            m_bound.setValue(text);
        }
        Q_EMIT textEdited(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &CustomTextField::returnPressed);
}

QString CustomTextField::label() const
{
    return m_frame->label();
}

void CustomTextField::setPassword(bool password)
{
    // A repeated call with the same value returns here, so the eye button is created at most once.
    if (password == m_password) {
        return;
    }
    m_password = password;
    if (password) {
        // Added to the frame's row after the editor, so it sits at the right end of the box.
        m_eye = new IconButton(Glyph::EyeOff, m_frame);
        m_eye->setColorRole(QPalette::PlaceholderText);
        m_eye->setFixedSize(32, 32);
        m_frame->layout()->addWidget(m_eye);
        connect(m_eye, &IconButton::clicked, this, [this] { setTextHidden(!m_textHidden); });
        setTextHidden(true);
    } else {
        // m_eye is reset so that a later setPassword(true) builds a fresh button.
        delete m_eye;
        m_eye = nullptr;
        m_edit->setEchoMode(QLineEdit::Normal);
    }
}

void CustomTextField::setTextHidden(bool hidden)
{
    // Precondition: m_eye must exist. This is only called from setPassword(true) after the button
    // is built, and from that button's click handler.
    m_textHidden = hidden;
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setGlyph(hidden ? Glyph::EyeOff : Glyph::Eye);
    m_eye->setToolTipText(hidden ? QStringLiteral("Afficher le mot de passe")
                                 : QStringLiteral("Masquer le mot de passe"));
}

void CustomTextField::setFieldWidth(int width)
{
    setFixedWidth(width);
}

void CustomTextField::setValidator(Validator validator)
{
    m_validator = std::move(validator);
}

void CustomTextField::setKeyboardType(KeyboardType type)
{
    switch (type) {
    case KeyboardType::Text:
        m_edit->setInputMethodHints(Qt::ImhNone);
        break;
    case KeyboardType::Number:
        m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        break;
    case KeyboardType::Email:
        m_edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        break;
    case KeyboardType::Phone:
        m_edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    }
}

void CustomTextField::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // A read-only field acts as a button that opens a picker, so both the editor and the frame
    // show a pointing hand.
    const Qt::CursorShape shape = readOnly ? Qt::PointingHandCursor : Qt::IBeamCursor;
    m_edit->setCursor(shape);
    m_frame->setCursor(shape);
}

bool CustomTextField::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void CustomTextField::bindText(QBindable<QString> text)
{
    m_bound = text;
    // An invalid bindable unbinds: resetting the notifier stops source changes from reaching the
    // editor, and the current text stays.
    if (!m_bound.isValid()) {
        m_boundNotifier = {};
        return;
    }
    auto follow = [this] {
        const QString value = m_bound.value();
        // The comparison skips setText when the change came from the field's own edit, so the text
        // being typed is not replaced by the same text.
        if (value != m_edit->text()) {
            m_edit->setText(value);
        }
    };
    m_boundNotifier = m_bound.addNotifier(follow);
    // Runs once at bind time so the field shows the bound text at once, not only after its next
    // change.
    follow();
}

QString CustomTextField::text() const
{
    return m_edit->text();
}

void CustomTextField::setText(const QString& text)
{
    m_edit->setText(text);
    // Written here because setText does not emit textEdited, so the connected handler never sees
    // programmatic text.
    if (m_bound.isValid()) {
        m_bound.setValue(text);
    }
}

bool CustomTextField::validate()
{
    // Without a validator the result is nullopt, so the text is accepted and any earlier message
    // is cleared. A validator returning a message shows it and makes this return false.
    const ValidationResult message = m_validator ? m_validator(m_edit->text()) : std::nullopt;
    showError(message.value_or(QString()));
    return !message;
}

QString CustomTextField::errorText() const
{
    return m_error->text();
}

void CustomTextField::showError(const QString& message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_frame->setError(!message.isEmpty());
}

void CustomTextField::refreshFloat()
{
    // The label floats while the field is focused or non-empty. For example, an empty field losing
    // focus drops the label back into the box.
    m_frame->setFloated(m_edit->hasFocus() || !m_edit->text().isEmpty());
}

void CustomTextField::applyErrorColor()
{
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, themeOf(this).error);
    m_error->setPalette(palette);
}

bool CustomTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The editor's focus events drive the active state because focus is proxied to the
            // editor, not held by this widget.
            m_frame->setActive(event->type() == QEvent::FocusIn);
            refreshFloat();
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Q_EMIT tapped();
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // On a read-only field, Return, Enter and Space become a tap and are consumed. On an
            // editable field they fall through, so Space types and Return emits returnPressed.
            if (m_edit->isReadOnly() &&
                (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
                Q_EMIT tapped();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomTextField::changeEvent(QEvent* event)
{
    // Both the error colour and the editor's style sheet bake in theme colours, so both are
    // rebuilt when the palette changes.
    if (event->type() == QEvent::PaletteChange) {
        applyErrorColor();
        styleBareLineEdit(m_edit, themeOf(this));
    }
    QWidget::changeEvent(event);
}

bool validateForm(QWidget* form)
{
    bool accepted = true;
    const auto fields = form->findChildren<CustomTextField*>();
    for (CustomTextField* field : fields) {
        // isVisibleTo(form) skips fields hidden inside the form, even while the form itself is not
        // shown yet.
        if (field->isVisibleTo(form)) {
            // validate comes first so every field shows its message. With accepted first, the &&
            // would skip the remaining fields after the first failure.
            accepted = field->validate() && accepted;
        }
    }
    return accepted;
}

Validator ageRangeCheck(const CustomTextField* minField, const CustomTextField* maxField)
{
    // QPointer guards let the check run after either field is destroyed. A deleted field
    // contributes nullopt instead of its text.
    return [min = QPointer<const CustomTextField>(minField),
            max = QPointer<const CustomTextField>(maxField)](const std::optional<QString>&) {
        const auto textOf = [](const QPointer<const CustomTextField>& field) {
            return field ? std::optional<QString>(field->text()) : std::nullopt;
        };
        return ageRangeValidator(textOf(min), textOf(max));
    };
}

} // namespace velorine
