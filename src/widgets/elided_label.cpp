/*
 * Paints one line of text in a theme text style, chosen through a member pointer into Theme, and
 * cuts it with a right-side ellipsis when the widget is narrower than the text. The size hint asks
 * for the full text width, but the minimum allows shrinking to zero.
 */
#include "widgets/elided_label.h"

#include <QPainter>

namespace velorine {

ElidedLabel::ElidedLabel(TextStyle Theme::*style, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_text(text)
{
    // The Ignored horizontal policy lets layouts give less than the hint, which is what makes the
    // ellipsis appear.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void ElidedLabel::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text's width, so layouts are told to ask again.
    updateGeometry();
    update();
}

QString ElidedLabel::displayedText() const
{
    return QFontMetrics(styledFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(styledFont());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(styledFont()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(styledFont());
    painter.setPen((themeOf(this).*m_style).color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}

QFont ElidedLabel::styledFont() const
{
    return (themeOf(this).*m_style).font(font());
}

} // namespace velorine
