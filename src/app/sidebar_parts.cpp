/*
 * Draws the sidebar's pieces by hand with QPainter in the current theme: selectable items, a round
 * theme switch, and an account footer whose click folds open a section holding "Paramètres" and
 * "Déconnexion". The footer animates a chevron turn and the section animates its height, each with
 * its own QVariantAnimation. connectAccountPieces() ties them together: the footer's toggled
 * signal opens the section, and the section's signals open the settings dialog or log out. On
 * logout, the step passed in clears the account e-mail and runs the caller's extra step inside
 * logout().
 */
#include "app/sidebar_parts.h"

#include "app/registry.h"
#include "app/session.h"
#include "app/settings_dialog.h"
#include "app/theme_controller.h"
#include "app/token.h"
#include "net/access_token.h"
#include "widgets/app_constants.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velorine {

namespace {

QColor tint(const QColor& color, int alpha)
{
    // Works on a copy, so the colour passed in keeps its own alpha.
    QColor tinted = color;
    tinted.setAlpha(alpha);
    return tinted;
}

} // namespace

SidebarItem::SidebarItem(Icon icon, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , icon_(icon)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void SidebarItem::setSelected(bool selected)
{
    // Repaints only when the state actually changes.
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QSize SidebarItem::sizeHint() const
{
    // Fixed at 44 pixels high; SettingsSection adds two of these heights to get its open height.
    return {200, 44};
}

void SidebarItem::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 4 pixels horizontally and 2 vertically, so the highlights of neighbouring items do
    // not touch.
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
    // The accent colour of the selection; the dark theme uses its own lighter accent to stay legible.
    const QColor accent = theme.dark ? theme.accent : QColor(0x0F, 0x4C, 0x81);
    QColor foreground = theme.text;
    // Disabled takes precedence over selected for the text colour, but a disabled selected item
    // still gets the selection fill and bold weight.
    if (!isEnabled())
        foreground = palette().color(QPalette::Disabled, QPalette::WindowText);
    else if (selected_)
        foreground = accent;
    // Focus shows as a thin outline in the accent at alpha 160, independent of the fill.
    painter.setPen(hasFocus() ? QPen(tint(accent, 160), 1) : QPen(Qt::NoPen));
    // Fill priority: the selection (accent at alpha 60 when dark, 30 when light), then hover on an
    // enabled item (text colour at alpha 14), else none.
    if (selected_)
        painter.setBrush(tint(accent, theme.dark ? 60 : 30));
    else if (hovered_ && isEnabled())
        painter.setBrush(tint(theme.text, 14));
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 10, 10);

    // A 22-pixel icon sits 12 pixels from the box's left and is vertically centred; the text
    // starts 46 pixels in, past the icon.
    paintIcon(painter, icon_, QRectF(box.left() + 12, box.center().y() - 11, 22, 22), foreground);
    QFont font = theme.body.font(this->font());
    font.setWeight(selected_ ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(foreground);
    const QRectF textBox = box.adjusted(46, 0, -8, 0);
    // Long labels are elided on the right to fit the text box width.
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textBox.width())));
}

void SidebarItem::enterEvent(QEnterEvent* event)
{
    // Hover is kept in hovered_ and repainted at once on entry and exit.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarItem::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ThemeButton::ThemeButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Changer de thème"));
    setAccessibleName(QStringLiteral("Changer de thème"));
    // Clicking does nothing when no ThemeController is registered.
    connect(this, &QAbstractButton::clicked, this, [] {
        if (auto* theme = registry().find<ThemeController>())
            theme->toggleTheme();
    });
}

QSize ThemeButton::sizeHint() const
{
    return {40, 40};
}

void ThemeButton::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint round backdrop appears while hovered or pressed; the icon is inset 8 pixels on each
    // side.
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint(theme.text, 20));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    paintIcon(painter, Icon::Brightness, QRectF(rect()).adjusted(8, 8, -8, -8), theme.text);
}

SettingsSection::SettingsSection(QWidget* parent)
    : QWidget(parent)
    , settings_(new SidebarItem(Icon::Settings, QStringLiteral("Paramètres"), this))
    , logout_(new SidebarItem(Icon::Logout, QStringLiteral("Déconnexion"), this))
    , animation_(new QVariantAnimation(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(settings_);
    layout->addWidget(logout_);
    // SetNoConstraint lets the fixed height override the layout's minimum, so the section can
    // start at height 0, hidden until opened.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    setVisible(false);

    animation_->setDuration(animationMs);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedHeight(value.toInt()); });
    // The section is hidden only after a closing animation finishes, so the shrink stays visible.
    connect(animation_, &QVariantAnimation::finished, this, [this] { setVisible(open_); });
    connect(settings_, &QAbstractButton::clicked, this, &SettingsSection::settingsRequested);
    connect(logout_, &QAbstractButton::clicked, this, &SettingsSection::logoutRequested);
}

int SettingsSection::openHeight() const
{
    // With two 44-pixel items and a spacing of 2, this gives 90.
    return settings_->sizeHint().height() + logout_->sizeHint().height() + layout()->spacing();
}

QSize SettingsSection::sizeHint() const
{
    return {200, height()};
}

void SettingsSection::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    // Shown before animating, so an opening section is visible while it grows. Starting from the
    // current height lets a reversal midway continue smoothly, for example from 40 back down to 0.
    setVisible(true);
    animation_->stop();
    animation_->setStartValue(height());
    animation_->setEndValue(open ? openHeight() : 0);
    animation_->start();
}

SidebarFooter::SidebarFooter(const QString& avatarPath, AccountState* account, QWidget* parent)
    : QWidget(parent)
    , avatar_(avatarPath)
    , account_(account)
    , chevron_(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Compte"));
    chevron_->setDuration(200);
    // chevronTurn_ is measured in whole turns: 0 when closed and 0.5 when open, which are drawn as
    // 0 and 180 degrees.
    connect(chevron_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        chevronTurn_ = value.toDouble();
        update();
    });
    // A null account is allowed; the e-mail line then shows "Mon compte".
    if (account_)
        connect(account_, &AccountState::emailChanged, this, qOverload<>(&QWidget::update));
}

void SidebarFooter::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    chevron_->stop();
    chevron_->setStartValue(chevronTurn_);
    chevron_->setEndValue(open ? 0.5 : 0.0);
    chevron_->start();
    // Emitted at once rather than when the chevron animation ends; connectAccountPieces() feeds it
    // to SettingsSection::setOpen.
    emit toggled(open);
}

QString SidebarFooter::nameLine() const
{
    // Derived from the in-memory access token each time the footer paints.
    return footerNameLine(accessToken());
}

QString SidebarFooter::emailLine() const
{
    const QString email = account_ ? account_->email() : QString();
    return email.isEmpty() ? QStringLiteral("Mon compte") : email;
}

QSize SidebarFooter::sizeHint() const
{
    return {300, 72};
}

void SidebarFooter::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(theme.divider);
    // A divider runs along the top edge; the half-pixel offset keeps the 1-pixel line crisp under
    // antialiasing.
    painter.drawLine(QPointF(12, 0.5), QPointF(width() - 12, 0.5));
    if (underMouse() || hasFocus())
        painter.fillRect(rect().adjusted(0, 1, 0, 0), tint(theme.text, 10));

    const int side = 44;
    // At the 72-pixel hint height, the 44-pixel avatar sits at y 14.
    const QRectF avatarBox(14, (height() - side) / 2.0, side, side);
    QPainterPath circle;
    circle.addEllipse(avatarBox);
    painter.save();
    // Clipped to the circle so the picture is drawn round; the surface fill shows when no picture
    // is loaded.
    painter.setClipPath(circle);
    painter.fillPath(circle, theme.surface);
    if (!avatar_.isNull())
        painter.drawPixmap(avatarBox.toRect(), avatar_);
    painter.restore();
    painter.setPen(QPen(theme.divider, 1));
    painter.drawEllipse(avatarBox);

    const QRectF chevronBox(width() - 36, height() / 2.0 - 10, 20, 20);
    const double textLeft = avatarBox.right() + 12;
    // Text runs from 70 (avatar right edge 58 plus 12) to 8 pixels before the chevron; at the
    // 300-pixel hint width that is 300 - 36 - 8 - 70 = 186 pixels.
    const int textWidth = int(chevronBox.left() - 8 - textLeft);
    QFont nameFont = theme.body.font(font());
    nameFont.setWeight(QFont::DemiBold);
    QFont emailFont = theme.body.font(font());
    // The e-mail line is one pixel smaller than the body size.
    emailFont.setPixelSize(theme.body.pixelSize - 1);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics emailMetrics(emailFont);
    // Centres the pair of lines, plus the 2-pixel gap between them, vertically.
    const double top = height() / 2.0 - (nameMetrics.height() + emailMetrics.height() + 2) / 2.0;
    painter.setFont(nameFont);
    painter.setPen(theme.text);
    painter.drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(nameLine(), Qt::ElideRight, textWidth));
    painter.setFont(emailFont);
    painter.setPen(theme.secondaryText);
    painter.drawText(QRectF(textLeft, top + nameMetrics.height() + 2, textWidth, emailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     emailMetrics.elidedText(emailLine(), Qt::ElideRight, textWidth));

    // The chevron points up while closed (the section opens above) and down while open.
    painter.translate(chevronBox.center());
    // At chevronTurn_ 0.5 this rotates by 180 degrees, turning the upward polyline downward.
    painter.rotate(chevronTurn_ * 360);
    painter.setPen(QPen(theme.text, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{QPointF(-5, 2.5), QPointF(0, -2.5), QPointF(5, 2.5)});
}

void SidebarFooter::mouseReleaseEvent(QMouseEvent* event)
{
    // Toggles only when released inside the widget, so pressing and then dragging off cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setOpen(!open_);
}

void SidebarFooter::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space toggle the section like a click; other keys go to QWidget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        setOpen(!open_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void connectAccountPieces(SidebarFooter* footer, SettingsSection* section, AccountState* account,
                          std::function<void()> beforeSignOut)
{
    // The footer's toggled value opens or closes the section in step with the chevron.
    QObject::connect(footer, &SidebarFooter::toggled, section, &SettingsSection::setOpen);
    QObject::connect(section, &SettingsSection::settingsRequested, footer,
                     [footer] { openSettingsDialog(footer->window()); });
    // The account may be deleted before logout's step runs; the guard then skips clearing the
    // e-mail.
    QPointer<AccountState> guard(account);
    // The footer is the context object, so this connection ends when the footer is destroyed.
    QObject::connect(section, &SettingsSection::logoutRequested, footer,
                     [guard, beforeSignOut = std::move(beforeSignOut)] {
                         // logout() runs this step after the store is emptied and before the token
                         // is cleared, so beforeSignOut can still use the token.
                         logout([guard, beforeSignOut] {
                             if (guard)
                                 guard->setEmail(QString());
                             if (beforeSignOut)
                                 beforeSignOut();
                         });
                     });
}

} // namespace velorine
