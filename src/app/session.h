#pragma once

#include "app/controller.h"

#include <QCoroTask>
#include <QProperty>
#include <QString>
#include <functional>
#include <optional>

namespace velorine {

// The sign-in and password-reset operations, registered by the sign-in screen for as long as its
// route lives. Both catch every failure and report it as a bottom message.
class LoginController : public Controller
{
    Q_OBJECT
public:
    using Controller::Controller;

    // Posts the trimmed credentials, keeps the token, stores it and "remember_me", and replaces the
    // navigation with the role's shell ("Connexion réussie"); any failure gives "Email ou mot de
    // passe incorrect". The password is never logged.
    QCoro::Task<> login(QString email, QString password, bool rememberMe);

    // Asks the service to mail a reset link to the trimmed address.
    QCoro::Task<> _sendResetLink(QString email);
};

// A service address chosen in the settings dialog while the program runs; it takes effect at the
// next sign-in. The address must already have been accepted (apiUrlProblem gives nothing).
void setPendingApiUrl(const QString& url);
std::optional<QString> pendingApiUrl();

// Logs out: with "remember_me" true removes "email" and the stored token, otherwise empties the
// whole store; then runs `beforeSignOut` (a sidebar clears its e-mail, the operator sidebar ends
// the running call while the token is still held), clears the token and shows "/login".
// A second call while one runs is ignored.
QCoro::Task<> logout(std::function<void()> beforeSignOut = {});

// The e-mail and name of the signed-in user as a sidebar footer shows them.
class AccountState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged BINDABLE bindableEmail)
public:
    using QObject::QObject;

    QString email() const { return email_; }
    void setEmail(const QString& email) { email_ = email; }
    QBindable<QString> bindableEmail() { return &email_; }

    // Reads the stored token and sets `email` from its "email" claim; a token that is absent or
    // does not decode leaves it unchanged.
    QCoro::Task<> _loadUserEmail();

signals:
    void emailChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY(AccountState, QString, email_, &AccountState::emailChanged)
};

} // namespace velorine
