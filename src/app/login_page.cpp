/*
 * Builds the two sign-in screens on one shared layout. AuthPage paints a light page with a
 * shadowed white card centred in a scroll area. LoginPage and ForgetPasswordPage fill that card
 * with text fields, link buttons and a round check box, all drawn with the painter. Submitting
 * either form clears nothing but the form's own checks: validateForm runs over the card, and only
 * when it passes are the entered values handed to the LoginController that the registry keeps with
 * a route lifetime. The forgotten-password link pushes the reset page onto the navigation stack,
 * and its back link pops it.
 */
#include "app/login_page.h"

#include "app/navigation.h"
#include "app/registry.h"
#include "app/session.h"
#include "app/settings_dialog.h"
#include "widgets/app_constants.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/validators.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velorine {

namespace {

constexpr int cardMaxWidth = 600;
constexpr int fieldWidth = 450;
const QColor linkBlue(0x15, 0x65, 0xC0);

// Looked up at each call rather than stored by the reset page, so the registry is asked with
// whatever route scope is active at that moment.
LoginController* loginController()
{
    return registry().ensure<LoginController>(Lifetime::Route);
}

} // namespace

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Pads the text by 4 px on every side around the centred label, e.g. text 120 px wide in a 16
    // px font gives a 128 × 24 hint.
    return {metrics.horizontalAdvance(text()) + 8, metrics.height() + 8};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont underlined = font();
    // The underline marks both hover and keyboard focus, since no focus rectangle is drawn.
    underlined.setUnderline(underMouse() || hasFocus());
    painter.setFont(underlined);
    painter.setPen(linkBlue);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

RoundCheckBox::RoundCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize RoundCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A 26 px column for the indicator, then the text, then 4 px. The height is at least 26, e.g.
    // text 100 px wide in a 16 px font gives 130 × 26.
    return {26 + metrics.horizontalAdvance(text()) + 4, std::max(26, metrics.height() + 6)};
}

bool RoundCheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget rectangle, label and gaps included, toggles the box.
    return rect().contains(pos);
}

void RoundCheckBox::paintEvent(QPaintEvent*)
{
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An 18 px circle at x = 3, centred vertically; in a 26 px tall box its top is at 4.
    const QRectF circle(3, height() / 2.0 - 9, 18, 18);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primary);
        painter.drawEllipse(circle);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick is three points placed relative to the circle's centre, drawn white over the
        // filled circle.
        painter.drawPolyline(QPolygonF{circle.center() + QPointF(-4.5, 0), circle.center() + QPointF(-1, 3.5),
                                       circle.center() + QPointF(4.5, -3)});
    } else {
        painter.setPen(QPen(theme.secondaryText, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.accent, 1));
        painter.setBrush(Qt::NoBrush);
        // The focus ring sits 3 px outside the indicator.
        painter.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
    painter.setPen(theme.text);
    // The label starts at x = 26, right of the indicator column that sizeHint reserves.
    painter.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

AuthPage::AuthPage(QWidget* parent)
    : QWidget(parent)
    , scroll_(new QScrollArea(this))
    , card_(new QFrame)
{
    // The same light page in both themes.
    setPalette(lightTheme().palette());
    // Without auto-fill the light palette set just above would not be painted behind the scroll
    // area.
    setAutoFillBackground(true);

    card_->setObjectName("authCard");
    card_->setMaximumWidth(cardMaxWidth);
    // The selector names the object, so the rounded white background applies to the card only and
    // not to any QFrame inside it.
    card_->setStyleSheet("QFrame#authCard { background: #FFFFFF; border-radius: 18px; }");
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(11, 36, 71, 40));
    card_->setGraphicsEffect(shadow);

    // The stretches on both axes centre the card. When the window is smaller than the card they
    // shrink to zero and the scroll area scrolls instead.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card_);
    row->addStretch();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();

    scroll_->setWidget(content);
    // Lets the content grow to the viewport size, which the stretches need in order to centre the
    // card.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The viewport stays unfilled so the page's own background shows around the card.
    scroll_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
}

LoginPage::LoginPage(QWidget* parent)
    : AuthPage(parent)
    , controller_(loginController())
    , logo_(new QLabel(card()))
    , terms_(new LinkButton(QStringLiteral("Accès CGU"), card()))
    , email_(new CustomTextField(QStringLiteral("Email"), card()))
    , password_(new CustomTextField(QStringLiteral("Mot de passe"), card()))
    , remember_(new RoundCheckBox(QStringLiteral("Se souvenir de moi"), card()))
    , forgot_(new LinkButton(QStringLiteral("Mot de passe oublié ?"), card()))
    , connect_(new CustomButton(QStringLiteral("Connexion"), card()))
{
    setObjectName("loginPage");
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setAccessibleName(QStringLiteral("Velorine"));
    auto* tagline = new QLabel(QStringLiteral("L'excellence au bout du fil"), card());
    // The tagline takes its font from the light theme, matching the page, which is light in both
    // themes.
    tagline->setFont(lightTheme().mediumDisplay.font(tagline->font()));
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);

    email_->setFieldWidth(fieldWidth);
    // The validators set here are what validateForm checks on submit.
    email_->setValidator(emailValidator);
    email_->setKeyboardType(CustomTextField::KeyboardType::Email);
    password_->setFieldWidth(fieldWidth);
    password_->setPassword(true);
    password_->setValidator(passwordValidator);

    auto* options = new QHBoxLayout;
    options->addWidget(remember_);
    options->addStretch();
    options->addWidget(forgot_);
    auto* optionsBox = new QWidget(card());
    // Fixed to the field width so the check box and the forgot link line up with the field edges.
    optionsBox->setFixedWidth(fieldWidth);
    optionsBox->setLayout(options);
    options->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(card());
    layout->setContentsMargins(40, 32, 40, 36);
    layout->setSpacing(14);
    layout->addWidget(logo_, 0, Qt::AlignHCenter);
    layout->addWidget(tagline);
    layout->addWidget(terms_, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(email_, 0, Qt::AlignHCenter);
    layout->addWidget(password_, 0, Qt::AlignHCenter);
    layout->addWidget(optionsBox, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(connect_, 0, Qt::AlignHCenter);

    // The button and Return in either field all lead to the same login().
    connect(connect_, &QAbstractButton::clicked, this, &LoginPage::login);
    connect(email_, &CustomTextField::returnPressed, this, &LoginPage::login);
    connect(password_, &CustomTextField::returnPressed, this, &LoginPage::login);
    connect(terms_, &QAbstractButton::clicked, this, [this] { openTermsDialog(window()); });
    connect(forgot_, &QAbstractButton::clicked, this,
            [] { navigation().push(new ForgetPasswordPage, QStringLiteral("/forgot-password")); });
    sizeLogo();
}

void LoginPage::login()
{
    // Drops focus from whichever field was being typed in before the form is checked.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // A rejected form stops here, and the controller is not called.
    if (!validateForm(card()))
        return;
    controller_->login(email_->text(), password_->text(), remember_->isChecked());
}

void LoginPage::resizeEvent(QResizeEvent* event)
{
    AuthPage::resizeEvent(event);
    // The logo width depends on the page width, so it is checked again on each resize.
    sizeLogo();
}

void LoginPage::sizeLogo()
{
    // A page at least 500 wide gets a 350 px logo, otherwise 250, e.g. 480 → 250.
    const int logoWidth = width() >= 500 ? 350 : 250;
    // Skips reloading and rescaling when the width is unchanged. If the image failed to load, the
    // pixmap stays empty (width 0), so this never matches and the load is tried again on each
    // resize.
    if (logo_->pixmap().width() == logoWidth)
        return;
    const QPixmap image(QStringLiteral(":/assets/Logo.png"));
    if (!image.isNull())
        logo_->setPixmap(image.scaledToWidth(logoWidth, Qt::SmoothTransformation));
    // The label width is fixed even without an image, so the layout keeps the same room.
    logo_->setFixedWidth(logoWidth);
}

ForgetPasswordPage::ForgetPasswordPage(QWidget* parent)
    : AuthPage(parent)
    , email_(new CustomTextField(QStringLiteral("Email"), card()))
    , send_(new CustomButton(QStringLiteral("Envoyer un lien"), card()))
    , back_(new LinkButton(QStringLiteral("Retour à la connexion"), card()))
{
    setObjectName("forgetPasswordPage");
    auto* title = new QLabel(QStringLiteral("Réinitialiser le mot de passe"), card());
    QFont titleFont = title->font();
    // A 24 px bold title.
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(
        QStringLiteral("Veuillez saisir votre adresse email pour recevoir un lien de réinitialisation."),
        card());
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    email_->setFieldWidth(fieldWidth);
    email_->setValidator(emailValidator);
    // Same field setup as the sign-in email, so the same address rules apply.
    email_->setKeyboardType(CustomTextField::KeyboardType::Email);

    auto* layout = new QVBoxLayout(card());
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(16);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(email_, 0, Qt::AlignHCenter);
    layout->addWidget(send_, 0, Qt::AlignHCenter);
    layout->addWidget(back_, 0, Qt::AlignHCenter);

    connect(send_, &QAbstractButton::clicked, this, &ForgetPasswordPage::_sendResetLink);
    connect(email_, &CustomTextField::returnPressed, this, &ForgetPasswordPage::_sendResetLink);
    // Returns to the sign-in screen below this one on the stack.
    connect(back_, &QAbstractButton::clicked, this, [] { navigation().pop(); });
}

void ForgetPasswordPage::_sendResetLink()
{
    // An invalid address stops here, and no link is requested.
    if (!validateForm(card()))
        return;
    loginController()->_sendResetLink(email_->text());
}

} // namespace velorine
