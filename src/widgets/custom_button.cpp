/*
 * Paints a fixed 300 × 48 rounded button from the theme found in its palette, and keeps a
 * BusyIndicator centred over it. setBusy disables the button, shows the spinner and drops the
 * label from the paint. bindBusy lets an observable flag drive setBusy through a property
 * notifier.
 */
#include "widgets/custom_button.h"

#include "widgets/app_constants.h"
#include "widgets/busy_indicator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace velorine {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 48;
constexpr int kSpinnerSide = 22;

} // namespace

CustomButton::CustomButton(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_spinner(new BusyIndicator(this))
{
    setText(label);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_spinner->setColorRole(QPalette::HighlightedText);
    m_spinner->setFixedSize(kSpinnerSide, kSpinnerSide);
    // The spinner stays hidden until the button is busy; it only animates while shown.
    m_spinner->hide();
}

void CustomButton::setBusy(bool busy)
{
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    // Any press is cleared first, so a button disabled mid-press is not left drawn as pressed.
    setDown(false);
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    setAccessibleDescription(busy ? QStringLiteral("Chargement en cours") : QString());
    update();
}

void CustomButton::bindBusy(QBindable<bool> busy)
{
    if (!busy.isValid()) {
        // An invalid bindable drops any earlier binding and leaves the busy state as it is.
        m_busyNotifier = {};
        return;
    }
    m_busyNotifier = busy.addNotifier([this, busy] { setBusy(busy.value()); });
    // The current value is applied at once, since the notifier fires only on later changes.
    setBusy(busy.value());
}

QSize CustomButton::sizeHint() const
{
    return {kWidth, kHeight};
}

void CustomButton::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(area, 10, 10);

    // In the dark theme the navy would vanish into the page, so the button takes the accent there.
    QColor fill = theme.dark ? theme.accent : theme.primary;
    QColor label = theme.dark ? theme.primary : theme.onPrimary;
    if (!isEnabled()) {
        fill.setAlphaF(0.45);
    } else if (isDown()) {
        fill = fill.darker(125);
    } else if (underMouse()) {
        fill = fill.lighter(theme.dark ? 110 : 135);
    }
    painter.fillPath(shape, fill);
    if (hasFocus()) {
        painter.setPen(QPen(theme.dark ? theme.text : theme.accent.lighter(180), 2));
        painter.drawRoundedRect(area.adjusted(3, 3, -3, -3), 8, 8);
    }
    // The face and focus ring stay while busy; only the label gives way to the spinner.
    if (m_busy) {
        return;
    }
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(label);
    // The label is elided to the button's width minus 12 px on each side.
    painter.drawText(area, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, width() - 24));
}

void CustomButton::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CustomButton::resizeEvent(QResizeEvent* event)
{
    // The 22 px spinner is recentred over the button at each resize.
    QRect box(0, 0, kSpinnerSide, kSpinnerSide);
    box.moveCenter(rect().center());
    m_spinner->setGeometry(box);
    QAbstractButton::resizeEvent(event);
}

} // namespace velorine
