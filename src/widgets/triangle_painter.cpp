/*
 * Paints a filled triangle covering the widget's rect. paintEvent asks the virtual corners() for
 * the points, so the up-pointing subclass only overrides corners(). setColor() stores the colour
 * and schedules a repaint.
 */
#include "widgets/triangle_painter.h"

#include <QPainter>

namespace velorine {

TrianglePainter::TrianglePainter(QWidget* parent)
    : QWidget(parent)
{
    // The translucent background keeps the area outside the triangle see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TrianglePainter::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QPolygonF TrianglePainter::corners() const
{
    const QRectF area(rect());
    return QPolygonF({area.topLeft(), QPointF(area.center().x(), area.bottom()), area.topRight()});
}

QSize TrianglePainter::sizeHint() const
{
    return {20, 10};
}

void TrianglePainter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawPolygon(corners());
}

UpTrianglePainter::UpTrianglePainter(QWidget* parent)
    : TrianglePainter(parent)
{}

QPolygonF UpTrianglePainter::corners() const
{
    const QRectF area(rect());
    return QPolygonF({area.bottomLeft(), QPointF(area.center().x(), area.top()), area.bottomRight()});
}

} // namespace velorine
