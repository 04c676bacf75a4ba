/*
 * Paints the rounded field box and animates its label between a resting and a floated position.
 * setFloated drives a QVariantAnimation whose value lands in m_progress. paintEvent interpolates
 * the label's pixel size and top from that fraction and colours the label and bottom line from the
 * active and error flags. styleBareLineEdit strips an editor so that only this painting shows.
 */
#include "widgets/field_frame.h"

#include "widgets/app_constants.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velorine {
namespace {

constexpr int kHeight = 56;
constexpr int kHorizontalPadding = 12;
constexpr qreal kRestingLabelSize = 15;
constexpr qreal kFloatedLabelSize = 12;

} // namespace

void styleBareLineEdit(QLineEdit* edit, const Theme& theme)
{
    const QString css =
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; color: %1; "
                       "selection-background-color: %2; selection-color: %3; }")
            .arg(theme.text.name(), theme.accent.name(), theme.dark ? theme.primary.name() : "white");
    // Comparing first skips a redundant style recomputation when the theme has not changed.
    if (edit->styleSheet() != css) {
        edit->setStyleSheet(css);
    }
}

FieldFrame::FieldFrame(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
{
    // The 22-pixel top margin leaves room above the editor for the floated label.
    setContentsMargins(kHorizontalPadding, 22, 6, 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    m_float.setDuration(150);
    m_float.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_float, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
}

void FieldFrame::setLabel(const QString& label)
{
    m_label = label;
    update();
}

void FieldFrame::setFloated(bool floated)
{
    if (floated == m_floated) {
        return;
    }
    m_floated = floated;
    const qreal target = floated ? 1.0 : 0.0;
    m_float.stop();
    if (isVisible()) {
        // Starting from the current m_progress lets a reversal mid-animation continue smoothly
        // instead of jumping to an end.
        m_float.setStartValue(m_progress);
        m_float.setEndValue(target);
        m_float.start();
    } else {
        // A hidden frame jumps straight to the end value, so it appears settled when shown.
        m_progress = target;
        update();
    }
}

void FieldFrame::setActive(bool active)
{
    m_active = active;
    update();
}

void FieldFrame::setError(bool error)
{
    m_error = error;
    update();
}

QSize FieldFrame::sizeHint() const
{
    return {280, kHeight};
}

QSize FieldFrame::minimumSizeHint() const
{
    return {80, kHeight};
}

void FieldFrame::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, isEnabled() ? theme.fieldFill : theme.background);

    // No outline; a line under the box marks the focused field and a refused value.
    if (m_active || m_error) {
        painter.save();
        // The clip keeps the 2-pixel bottom line inside the rounded corners.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(box.left(), box.bottom() - 2, box.width(), 2),
                         m_error ? theme.error : theme.accent);
        painter.restore();
    }

    const qreal t = m_progress;
    QFont font = this->font();
    // For example, halfway through (t = 0.5) the size is 15 + (12 − 15) · 0.5 = 13.5, rounded to
    // 14 pixels.
    font.setPixelSize(qRound(kRestingLabelSize + (kFloatedLabelSize - kRestingLabelSize) * t));
    painter.setFont(font);
    QColor color = theme.secondaryText;
    // The error colour takes precedence over the focus accent.
    if (m_error) {
        color = theme.error;
    } else if (m_active) {
        color = theme.accent;
    }
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const qreal restingTop = (box.height() - metrics.height()) / 2;
    const qreal floatedTop = 6;
    // The resting top centres the label in the 56-pixel box, the floated top is 6 pixels, and t
    // blends the two.
    const qreal top = restingTop + (floatedTop - restingTop) * t;
    const QRectF labelBox(kHorizontalPadding, top, box.width() - 2 * kHorizontalPadding, metrics.height());
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

void FieldFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT pressed();
    }
    QWidget::mousePressEvent(event);
}

} // namespace velorine
