/*
 * Draws a spinner: a faint full circle as a track, with a 100-degree arc over it whose position a
 * looping animation turns once every 900 ms. Each animation step only asks for a repaint, and
 * paintEvent reads the current angle from the animation. The animation runs only while the widget
 * is shown.
 */
#include "widgets/busy_indicator.h"

#include <QPainter>

namespace velorine {

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Chargement en cours"));
    m_turn.setStartValue(0);
    m_turn.setEndValue(360);
    m_turn.setDuration(900);
    // A loop count of -1 repeats the turn until hideEvent stops it.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusyIndicator::setColorRole(QPalette::ColorRole role)
{
    m_role = role;
    update();
}

QSize BusyIndicator::sizeHint() const
{
    return {20, 20};
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const qreal pen = qMax(2.0, side / 9);
    QRectF box(0, 0, side - pen, side - pen);
    box.moveCenter(QRectF(rect()).center());
    // The active colour even inside a disabled button, which is where the spinner usually turns.
    const QColor color = palette().color(QPalette::Active, m_role);
    QColor track = color;
    track.setAlphaF(0.25);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    const int angle = m_turn.currentValue().toInt();
    // Angles are in sixteenths of a degree. Starting at 90 minus the angle and sweeping -100 draws
    // clockwise: at angle 0 the arc starts at twelve o'clock, and at angle 90 it runs from three
    // o'clock to just past six.
    painter.drawArc(box, (90 - angle) * 16, -100 * 16);
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    m_turn.start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}

} // namespace velorine
