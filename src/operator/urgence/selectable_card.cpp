/*
 * A hand-painted clickable card with a rounded box, a bold elided title and an optional elided
 * subtitle. Its fill and border show the selected, hovered and focused states, and sizeHint
 * reserves the same padding and 4-pixel gap that paintEvent draws with.
 */
#include "operator/urgence/selectable_card.h"

#include "widgets/app_constants.h"

#include <QPainter>
#include <QPainterPath>

namespace velorine::op {

namespace {
constexpr int padding = 12;
constexpr qreal radius = 10;
} // namespace

SelectableCard::SelectableCard(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void SelectableCard::setSelected(bool selected)
{
    // Returns early on no change, so repeated calls cause no repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize SelectableCard::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int lines = m_subtitle ? 2 : 1;
    // Both paddings, one font line per text, and a 4-pixel gap between lines: with a 16-pixel line
    // and a subtitle, 24 + 32 + 4 = 60; without one, 24 + 16 = 40.
    return {200, padding * 2 + metrics.height() * lines + (lines - 1) * 4};
}

void SelectableCard::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by a pixel so the 2-pixel border stroked on the path edge is not clipped.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);

    QColor fill = theme.surface;
    QColor border = theme.divider;
    // Selection outranks hover: a stronger tint and accent border, against a faint tint only.
    if (m_selected) {
        fill = theme.accent;
        fill.setAlphaF(0.15);
        border = theme.accent;
    } else if (underMouse()) {
        fill = theme.accent;
        fill.setAlphaF(0.06);
    }
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, m_selected || hasFocus() ? 2 : 1));
    painter.drawPath(path);

    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(m_selected ? theme.accent : theme.text);
    const QFontMetrics titleMetrics(titleFont);
    painter.drawText(inner.x(), inner.y() + titleMetrics.ascent(),
                     titleMetrics.elidedText(text(), Qt::ElideRight, inner.width()));
    if (m_subtitle) {
        painter.setFont(font());
        painter.setPen(theme.secondaryText);
        const QFontMetrics metrics(font());
        painter.drawText(inner.x(), inner.y() + titleMetrics.height() + 4 + metrics.ascent(),
                         metrics.elidedText(*m_subtitle, Qt::ElideRight, inner.width()));
    }
}

} // namespace velorine::op
