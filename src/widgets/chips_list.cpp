/*
 * Draws each chip as a pill tinted with the accent, and lays the chips out through a FlowLayout.
 * ChipsListBase rebuilds every chip whenever its texts change. A chip only emits tapped or
 * deleteRequested; the list turns these into deleteAt or tapAt with the chip's position, so the
 * typed ChipsList can act on the matching item.
 */
#include "widgets/chips_list.h"

#include "widgets/app_constants.h"
#include "widgets/flow_layout.h"
#include "widgets/glyphs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velorine {
namespace {

constexpr int kChipHeight = 32;
constexpr int kTextPadding = 12;
constexpr int kDeleteSide = 22;

QFont chipFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(13);
    return font;
}

} // namespace

Chip::Chip(const QString& text, bool deletable, bool tappable, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_tappable(tappable)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only a tappable chip takes keyboard focus, so only such a chip receives the tap and delete
    // keys.
    if (tappable) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    auto* row = new QHBoxLayout(this);
    // The leading stretch and the 5 px right margin push the delete icon to the chip's end.
    row->setContentsMargins(0, 0, 5, 0);
    row->addStretch();
    if (deletable) {
        m_delete = new IconButton(Glyph::Close, this);
        m_delete->setFixedSize(kDeleteSide, kDeleteSide);
        m_delete->setToolTipText(QStringLiteral("Retirer %1").arg(text));
        row->addWidget(m_delete, 0, Qt::AlignVCenter);
        connect(m_delete, &IconButton::clicked, this, &Chip::deleteRequested);
    }
}

QSize Chip::sizeHint() const
{
    const int textWidth = QFontMetrics(chipFont(this)).horizontalAdvance(m_text);
    // The delete icon and its 8 px gap replace the right text padding. For example, text 60 px
    // wide gives 12+60+30 = 102 px with the icon, and 12+60+12 = 84 px without it.
    const int trailing = m_delete ? kDeleteSide + 8 : kTextPadding;
    return {kTextPadding + textWidth + trailing, kChipHeight};
}

void Chip::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = theme.accent;
    fill.setAlphaF(theme.dark ? 0.20 : 0.10);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(pill, fill);
    painter.setPen(QPen(hasFocus() ? theme.accent : theme.divider, hasFocus() ? 2 : 1));
    painter.drawPath(pill);
    painter.setFont(chipFont(this));
    painter.setPen(theme.text);
    const int trailing = m_delete ? kDeleteSide + 8 : kTextPadding;
    painter.drawText(box.adjusted(kTextPadding, 0, -trailing, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void Chip::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap is emitted only on a release inside the chip, so a press dragged outside it is
    // cancelled.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT tapped();
    }
    QWidget::mouseReleaseEvent(event);
}

void Chip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT tapped();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Delete and Backspace remove only a chip that has a delete icon; for any other chip the
        // key goes on to QWidget.
        if (m_delete) {
            Q_EMIT deleteRequested();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

ChipsListBase::ChipsListBase(bool deletable, bool tappable, QWidget* parent)
    : QWidget(parent)
    , m_flow(new FlowLayout(this))
    , m_deletable(deletable)
    , m_tappable(tappable)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ChipsListBase::showTexts(const QStringList& texts)
{
    // The old chips leave the layout and hide at once. They are deleted through deleteLater
    // because the signal that led here may still be running inside one of them.
    for (Chip* chip : std::as_const(m_chips)) {
        m_flow->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        auto* chip = new Chip(texts.at(i), m_deletable, m_tappable, this);
        // Each lambda captures the position i. This holds because any change to the list rebuilds
        // every chip with fresh positions.
        connect(chip, &Chip::deleteRequested, this, [this, i] { deleteAt(i); });
        connect(chip, &Chip::tapped, this, [this, i] { tapAt(i); });
        m_flow->addWidget(chip);
        m_chips.append(chip);
    }
    // The flow's height depends on the chip count, so the parent layout is asked to measure again.
    updateGeometry();
}

} // namespace velorine
