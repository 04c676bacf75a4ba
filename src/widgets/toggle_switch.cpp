/*
 * Draws an on/off switch whose shown value changes only through setValue() or a followed flag. A
 * click emits changeRequested with the opposite of the current value and leaves the value itself
 * alone. Each change slides m_knob between 0 and 1 through an animation, and painting derives both
 * the track colour and the knob position from m_knob.
 */
#include "widgets/toggle_switch.h"

#include "widgets/app_constants.h"

#include <QPainter>

namespace velorine {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide.setDuration(120);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& position) {
        m_knob = position.toReal();
        update();
    });
    // The button is not checkable, so a click changes nothing by itself; the owner must answer
    // with setValue() for the switch to move.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT changeRequested(!m_value); });
}

void ToggleSwitch::setValue(bool value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    setAccessibleDescription(value ? QStringLiteral("activé") : QStringLiteral("désactivé"));
    // Stopping first and then starting from the current m_knob lets a change that arrives
    // mid-slide reverse smoothly from wherever the knob is.
    m_slide.stop();
    if (isVisible()) {
        m_slide.setStartValue(m_knob);
        m_slide.setEndValue(value ? 1.0 : 0.0);
        m_slide.start();
    } else {
        m_knob = value ? 1.0 : 0.0;
        update();
    }
}

void ToggleSwitch::follow(QBindable<bool> flag)
{
    if (!flag.isValid()) {
        // Replacing the notifier with an empty one ends any earlier subscription, so the switch
        // stops following the previous flag.
        m_followNotifier = {};
        return;
    }
    m_followNotifier = flag.addNotifier([this, flag] { setValue(flag.value()); });
    setValue(flag.value());
}

QSize ToggleSwitch::sizeHint() const
{
    return {46, 28};
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QRectF track(0, 0, 40, 22);
    track.moveCenter(QRectF(rect()).center());
    const QColor on = theme.accent;
    QColor off = theme.secondaryText;
    off.setAlphaF(0.45);
    // Each channel is interpolated by m_knob, from the faded off colour (alpha 0.45) to the opaque
    // accent. Halfway through, alpha is 0.45 + 0.55 × 0.5 = 0.725.
    QColor trackColor = QColor::fromRgbF(
        off.redF() + (on.redF() - off.redF()) * m_knob, off.greenF() + (on.greenF() - off.greenF()) * m_knob,
        off.blueF() + (on.blueF() - off.blueF()) * m_knob, off.alphaF() + (1.0 - off.alphaF()) * m_knob);
    if (!isEnabled()) {
        trackColor.setAlphaF(trackColor.alphaF() * 0.4);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    if (hasFocus()) {
        painter.setPen(QPen(theme.accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-3, -3, 3, 3), track.height() / 2 + 3, track.height() / 2 + 3);
    }

    const qreal diameter = track.height() - 6;
    // The 16-pixel knob travels 18 pixels. At 0 its left edge sits 3 pixels inside the track; at 1
    // it is at left + 21, which puts its right edge 3 pixels inside the track's right end.
    const qreal x = track.left() + 3 + (track.width() - 6 - diameter) * m_knob;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + 4, diameter, diameter));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : theme.background);
    painter.drawEllipse(QRectF(x, track.top() + 3, diameter, diameter));
}

} // namespace velorine
