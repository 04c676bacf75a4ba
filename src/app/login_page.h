#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QWidget>

class QFrame;
class QLabel;
class QScrollArea;

namespace velorine {

class CustomButton;
class CustomTextField;
class LoginController;

// A text button drawn as a blue link.
class LinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box with a round indicator.
class RoundCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit RoundCheckBox(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// The light page with a centred card (at most 600 wide) that both sign-in screens share; the page
// scrolls when the window is smaller than the card.
class AuthPage : public QWidget
{
    Q_OBJECT
public:
    explicit AuthPage(QWidget* parent = nullptr);

    QFrame* card() const { return card_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    QScrollArea* scroll_;
    QFrame* card_;
};

// The sign-in screen.
class LoginPage : public AuthPage
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    CustomTextField* emailField() const { return email_; }
    CustomTextField* passwordField() const { return password_; }
    QCheckBox* rememberMe() const { return remember_; }
    CustomButton* connectButton() const { return connect_; }
    LinkButton* termsLink() const { return terms_; }
    LinkButton* forgotLink() const { return forgot_; }
    QLabel* logo() const { return logo_; }

    // Checks the fields and, when they are accepted, signs in.
    void login();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sizeLogo();

    LoginController* controller_;
    QLabel* logo_;
    LinkButton* terms_;
    CustomTextField* email_;
    CustomTextField* password_;
    RoundCheckBox* remember_;
    LinkButton* forgot_;
    CustomButton* connect_;
};

// The password-reset screen, pushed on top of the sign-in screen.
class ForgetPasswordPage : public AuthPage
{
    Q_OBJECT
public:
    explicit ForgetPasswordPage(QWidget* parent = nullptr);

    CustomTextField* emailField() const { return email_; }
    CustomButton* sendButton() const { return send_; }
    LinkButton* backLink() const { return back_; }

    // Checks the address and, when it is accepted, asks for a reset link.
    void _sendResetLink();

private:
    CustomTextField* email_;
    CustomButton* send_;
    LinkButton* back_;
};

} // namespace velorine
