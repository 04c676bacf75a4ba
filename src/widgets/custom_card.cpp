/*
 * Places a card's optional title and its content in a vertical layout whose margins leave a 3 px
 * band for a painted shadow. It then paints a rounded surface face over three stacked translucent
 * rings.
 */
#include "widgets/custom_card.h"

#include "widgets/app_constants.h"
#include "widgets/ui_helpers.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velorine {
namespace {

// Room around the face for the shadow.
constexpr int kShadow = 3;
constexpr qreal kRadius = 12;

} // namespace

CustomCard::CustomCard(const QString& title, QWidget* content, int padding, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    // Each side is the padding plus the shadow band, one pixel less on top and one more below,
    // matching the face drawn 1 px higher.
    m_layout->setContentsMargins(padding + kShadow, padding + kShadow - 1, padding + kShadow,
                                 padding + kShadow + 1);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    if (!title.isEmpty()) {
        m_title = new ThemedLabel(&Theme::mediumTitle, title, this);
        m_layout->addWidget(m_title, 0, Qt::AlignLeft);
        m_layout->addSpacing(8);
    }
    setContent(content);
}

void CustomCard::setContent(QWidget* content)
{
    // The old content is deleted. The QPointer is null if that content was already destroyed
    // elsewhere, and deleting null does nothing.
    delete m_content;
    m_content = content;
    if (content) {
        m_layout->addWidget(content);
    }
}

void CustomCard::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
    // A soft shadow: a few widening translucent outlines below the face.
    for (int i = kShadow; i >= 1; --i) {
        QPainterPath ring;
        // The rings are filled from widest to narrowest and shifted 1.5 px down. The overlapping
        // fills therefore darken toward the face and extend further below it.
        ring.addRoundedRect(face.adjusted(-i, -i + 1.5, i, i + 1.5), kRadius + i, kRadius + i);
        painter.fillPath(ring, QColor(0, 0, 0, theme.dark ? 30 : 12));
    }
    QPainterPath shape;
    shape.addRoundedRect(face, kRadius, kRadius);
    painter.fillPath(shape, theme.surface);
}

} // namespace velorine
