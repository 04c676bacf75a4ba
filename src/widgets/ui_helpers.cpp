#include "widgets/ui_helpers.h"

#include "widgets/toggle_switch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace velorine {

ThemedLabel::ThemedLabel(Style style, const QString& text, QWidget* parent)
    : QLabel(text, parent)
    , m_style(style)
{
    // Both themes share the styles' sizes and weights, so the font is set once and callers may adjust it.
    setFont((themeOf(this).*m_style).font(font()));
    applyColor();
}

void ThemedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColor();
    }
}

void ThemedLabel::applyColor()
{
    const QColor color = (themeOf(this).*m_style).color;
    // Only an actual change is written back, since writing the palette sends another palette change.
    if (palette().color(QPalette::WindowText) != color) {
        QPalette own = palette();
        own.setColor(QPalette::WindowText, color);
        setPalette(own);
    }
}

SwitchRow::SwitchRow(const QString& label, QBindable<bool> flag, QWidget* parent)
    : QWidget(parent)
    , m_switch(new ToggleSwitch(this))
{
    auto* title = new ThemedLabel(&Theme::body, label, this);
    title->setBuddy(m_switch);
    m_switch->setAccessibleName(label);
    m_switch->follow(flag);
    connect(m_switch, &ToggleSwitch::changeRequested, this,
            [flag](bool value) mutable { flag.setValue(value); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 0, 2);
    row->addWidget(title, 1);
    row->addWidget(m_switch);
    setCursor(Qt::PointingHandCursor);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_switch->isEnabled()) {
        m_switch->click();
    }
    QWidget::mouseReleaseEvent(event);
}

ThemedLabel* sectionTitle(const QString& text, QWidget* parent)
{
    return new ThemedLabel(&Theme::mediumDisplay, text, parent);
}

SwitchRow* switcher(const QString& label, QBindable<bool> flag, QWidget* parent)
{
    return new SwitchRow(label, flag, parent);
}

ThemedLabel* boldLabelText(const QString& label, const QString& value, QWidget* parent)
{
    // The heading style is semi-bold; the value is set in the normal weight so that the bold label stands
    // out.
    auto* line = new ThemedLabel(&Theme::mediumDisplay,
                                 QStringLiteral("<b>%1: </b><span style=\"font-weight:400\">%2</span>")
                                     .arg(label.toHtmlEscaped(), value.toHtmlEscaped()),
                                 parent);
    line->setTextFormat(Qt::RichText);
    line->setWordWrap(true);
    return line;
}

} // namespace velorine
