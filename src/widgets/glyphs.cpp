/*
 * Draws the app's line icons as stroked paths scaled to any box, and provides a round button that
 * paints one of them. paintGlyph sets a round-capped pen, insets the box by a tenth on each side,
 * and draws the chosen shape in proportions of that inner box. IconButton paints hover and pressed
 * washes and a focus ring first, then the glyph in the colour of its palette role.
 */
#include "widgets/glyphs.h"

#include "widgets/app_constants.h"

#include <QPainter>
#include <QPainterPath>

namespace velorine {
namespace {

void paintEye(QPainter& p, const QRectF& b)
{
    QPainterPath outline;
    const QPointF left(b.left() + b.width() * 0.06, b.center().y());
    const QPointF right(b.right() - b.width() * 0.06, b.center().y());
    outline.moveTo(left);
    // Two quadratic curves between points just inside the left and right edges form the eye
    // outline. Their control points sit 8% beyond the top and bottom, which sets its height.
    outline.quadTo(QPointF(b.center().x(), b.top() - b.height() * 0.08), right);
    outline.quadTo(QPointF(b.center().x(), b.bottom() + b.height() * 0.08), left);
    p.drawPath(outline);
    // The pupil radius is 14% of the box width.
    p.drawEllipse(b.center(), b.width() * 0.14, b.width() * 0.14);
}

} // namespace

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke width scales with the box but never drops below 1.5; a 22-pixel box gives a
    // stroke of 2.
    QPen pen(color, qMax(1.5, box.width() / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Insets 10% per side, so a 20-pixel box draws within its middle 16 pixels.
    const QRectF b =
        box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1, -box.height() * 0.1);
    switch (glyph) {
    case Glyph::Eye:
        paintEye(painter, b);
        break;
    case Glyph::EyeOff:
        paintEye(painter, b);
        // EyeOff is the same eye crossed by a diagonal from lower left to upper right.
        painter.drawLine(QPointF(b.left() + b.width() * 0.1, b.bottom() - b.height() * 0.05),
                         QPointF(b.right() - b.width() * 0.1, b.top() + b.height() * 0.05));
        break;
    case Glyph::Add:
        painter.drawLine(QPointF(b.center().x(), b.top() + b.height() * 0.15),
                         QPointF(b.center().x(), b.bottom() - b.height() * 0.15));
        painter.drawLine(QPointF(b.left() + b.width() * 0.15, b.center().y()),
                         QPointF(b.right() - b.width() * 0.15, b.center().y()));
        break;
    case Glyph::Close:
        painter.drawLine(QPointF(b.left() + b.width() * 0.22, b.top() + b.height() * 0.22),
                         QPointF(b.right() - b.width() * 0.22, b.bottom() - b.height() * 0.22));
        painter.drawLine(QPointF(b.right() - b.width() * 0.22, b.top() + b.height() * 0.22),
                         QPointF(b.left() + b.width() * 0.22, b.bottom() - b.height() * 0.22));
        break;
    case Glyph::ChevronDown:
        // Three points form a V whose tip is at 65% of the height, pointing down.
        painter.drawPolyline(QPolygonF({QPointF(b.left() + b.width() * 0.2, b.top() + b.height() * 0.35),
                                        QPointF(b.center().x(), b.top() + b.height() * 0.65),
                                        QPointF(b.right() - b.width() * 0.2, b.top() + b.height() * 0.35)}));
        break;
    }
    painter.restore();
}

IconButton::IconButton(Glyph glyph, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void IconButton::setGlyph(Glyph glyph)
{
    if (glyph != m_glyph) {
        m_glyph = glyph;
        update();
    }
}

void IconButton::setToolTipText(const QString& text)
{
    setToolTip(text);
    setAccessibleName(text);
}

void IconButton::setColorRole(QPalette::ColorRole role)
{
    m_role = role;
    update();
}

QSize IconButton::sizeHint() const
{
    return {32, 32};
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the antialiased circle from being cut at the widget edge.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const Theme& theme = themeOf(this);
    if (m_hovered || isDown()) {
        QColor wash = theme.text;
        // The pressed wash is twice as strong as the hover wash.
        wash.setAlphaF(isDown() ? 0.16 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawEllipse(area);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.accent, 2));
        painter.setBrush(Qt::NoBrush);
        // Drawn one pixel further in so the 2-pixel pen stays inside the area.
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
    }
    // The glyph takes 62% of the circle; in the default 32-pixel button with its 30-pixel area,
    // that is 18.6 pixels.
    const qreal side = qMin(area.width(), area.height()) * 0.62;
    QRectF box(0, 0, side, side);
    box.moveCenter(area.center());
    // A disabled button takes the glyph colour from the palette's disabled group.
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, m_role);
    paintGlyph(painter, m_glyph, box, color);
}

void IconButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace velorine
