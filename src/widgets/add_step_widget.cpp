/*
 * An inline editor for one line of text inside an OutlineBox that repaints on the field's focus
 * changes. bindText links the field both ways to a caller's QBindable; Enter or the save button
 * emits the trimmed text, Escape or the cancel button asks to cancel.
 */
#include "widgets/add_step_widget.h"

#include "widgets/app_constants.h"
#include "widgets/buttons.h"
#include "widgets/field_frame.h"
#include "widgets/ui_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace velorine {

// The outline around the editor: the divider colour, the accent while the editor has the focus.
class OutlineBox : public QWidget
{
public:
    OutlineBox(QLineEdit* edit, QWidget* parent)
        : QWidget(parent)
        , m_edit(edit)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(edit);
        // Focusing the box hands focus to the field, and the filter lets the box repaint when the
        // child gains or loses focus.
        setFocusProxy(edit);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        }
        // Events pass on untouched; the filter only schedules a repaint.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = m_edit->hasFocus();
        // Two pixels in the accent colour while focused, one in the secondary colour otherwise;
        // the rect is inset a pixel so the pen is not clipped.
        painter.setPen(QPen(focused ? theme.accent : theme.secondaryText, focused ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

private:
    QLineEdit* m_edit;
};

AddStepWidget::AddStepWidget(const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit)
    , m_save(new ActionButton(QStringLiteral("Enregistrer")))
    , m_cancel(new CancelButton)
{
    auto* heading = new ThemedLabel(&Theme::body, title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    m_edit->setFrame(false);
    styleBareLineEdit(m_edit, themeOf(this));
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(title);
    // The field carries two filters; the box's, installed later, runs first and never consumes, so
    // Escape still reaches eventFilter below.
    m_edit->installEventFilter(this);
    heading->setBuddy(m_edit);
    auto* box = new OutlineBox(m_edit, this);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    column->addWidget(heading);
    column->addWidget(box);
    column->addLayout(buttons);

    connect(m_save, &ActionButton::clicked, this, &AddStepWidget::save);
    connect(m_cancel, &CancelButton::clicked, this, &AddStepWidget::cancelRequested);
    connect(m_edit, &QLineEdit::returnPressed, this, &AddStepWidget::save);
    // textEdited fires only on user edits, not on setText, so text pushed in by the binding is not
    // written back.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_bound.isValid()) {
            m_bound.setValue(text);
        }
    });
}

void AddStepWidget::bindText(QBindable<QString> text)
{
    m_bound = text;
    if (!m_bound.isValid()) {
        // An invalid bindable drops the notifier, detaching from any previous owner.
        m_boundNotifier = {};
        return;
    }
    auto follow = [this] {
        const QString value = m_bound.value();
        // Skips setText when the field already holds the value, so a change from the field itself
        // is not written again.
        if (value != m_edit->text()) {
            m_edit->setText(value);
        }
    };
    m_boundNotifier = m_bound.addNotifier(follow);
    follow();
}

QString AddStepWidget::text() const
{
    return m_edit->text();
}

void AddStepWidget::save()
{
    const QString trimmed = m_edit->text().trimmed();
    // Blank text emits nothing; the field is never cleared here.
    if (!trimmed.isEmpty()) {
        Q_EMIT saveRequested(trimmed);
    }
}

void AddStepWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The bare style is built from the current theme, so it is rebuilt when the palette
        // changes.
        styleBareLineEdit(m_edit, themeOf(this));
    }
    QWidget::changeEvent(event);
}

bool AddStepWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Q_EMIT cancelRequested();
        // Consumed so the line edit does not also handle Escape.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velorine
