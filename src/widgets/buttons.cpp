/*
 * Paints the form buttons by hand from the theme found in their palette, using one 14 px demibold
 * font, one size rule and one focus ring. ActionButton fills a shadowed rounded face. CancelButton
 * draws only its text plus a wash on hover or press. FormButton makes Enter act as a click for
 * both.
 */
#include "widgets/buttons.h"

#include "widgets/app_constants.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace velorine {
namespace {

QFont buttonFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize textButtonSize(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(buttonFont(widget));
    // The button is at least 88 px wide, or the text plus 18 px on each side. For example, text
    // advancing 100 px gives a size of 136 × 40.
    return {qMax(88, metrics.horizontalAdvance(text) + 36), 40};
}

void paintFocusRing(QPainter& painter, const QRectF& area, const QColor& color)
{
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    // The ring is inset so the 2 px pen lies within the face rather than on its edge.
    painter.drawRoundedRect(area.adjusted(2, 2, -2, -2), 6, 6);
}

} // namespace

void FormButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() goes through press, release and clicked as Space does. Returning without calling
        // the base handler keeps the key from going further.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

ActionButton::ActionButton(const QString& label, QWidget* parent)
    : FormButton(label, parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize ActionButton::sizeHint() const
{
    return textButtonSize(this, text());
}

void ActionButton::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face is inset one pixel on three sides and two at the bottom, leaving room for the
    // shadow drawn 1.5 px lower.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -2);

    // A soft shadow under the raised face.
    QPainterPath shadow;
    shadow.addRoundedRect(area.translated(0, 1.5), 8, 8);
    // The shadow fades while the button is pressed.
    painter.fillPath(shadow, QColor(0, 0, 0, isDown() ? 20 : 45));

    QColor fill = theme.dark ? theme.accent : theme.primary;
    // Disabled takes precedence over pressed, and pressed over hover. Hover lightens the fill by
    // 10% in the dark theme and 35% in the light one.
    if (!isEnabled()) {
        fill.setAlphaF(0.45);
    } else if (isDown()) {
        fill = fill.darker(125);
    } else if (underMouse()) {
        fill = fill.lighter(theme.dark ? 110 : 135);
    }
    QPainterPath face;
    face.addRoundedRect(area, 8, 8);
    painter.fillPath(face, fill);
    if (hasFocus()) {
        paintFocusRing(painter, area, theme.dark ? theme.primary : theme.onPrimary);
    }
    painter.setFont(buttonFont(this));
    painter.setPen(theme.dark ? theme.primary : theme.onPrimary);
    painter.drawText(area, Qt::AlignCenter, text());
}

CancelButton::CancelButton(QWidget* parent)
    : FormButton(QStringLiteral("Annuler"), parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize CancelButton::sizeHint() const
{
    return textButtonSize(this, text());
}

void CancelButton::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -2);
    // Nothing is filled at rest. The button is only text until it is hovered (9% accent) or
    // pressed (18% accent).
    if (isDown() || underMouse()) {
        QColor wash = theme.accent;
        wash.setAlphaF(isDown() ? 0.18 : 0.09);
        QPainterPath face;
        face.addRoundedRect(area, 8, 8);
        painter.fillPath(face, wash);
    }
    if (hasFocus()) {
        paintFocusRing(painter, area, theme.accent);
    }
    painter.setFont(buttonFont(this));
    painter.setPen(isEnabled() ? theme.accent : theme.secondaryText);
    painter.drawText(area, Qt::AlignCenter, text());
}

AddIconButton::AddIconButton(const QString& anchorKey, const QString& tooltip, QWidget* parent)
    : IconButton(Glyph::Add, parent)
{
    // The object name holds the anchor key, which anchorKey() reads back.
    setObjectName(anchorKey);
    setToolTipText(tooltip);
    setColorRole(QPalette::Link);
    setFixedSize(32, 32);
}

QRect AddIconButton::anchorRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

} // namespace velorine
