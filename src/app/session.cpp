/*
 * Implements sign-in, reset-link requests and logout against the service, plus the pending service
 * address that the first two apply before posting. Sign-in checks the answer's token, holds it in
 * memory, stores it with "remember_me" and replaces the navigation with the role's route. Logout
 * empties the store as "remember_me" dictates, runs the caller's step, drops the token and returns
 * to "/login". Errors are caught and shown as bottom messages or debug lines, never rethrown.
 */
#include "app/session.h"

#include "app/navigation.h"
#include "app/notices.h"
#include "app/preferences.h"
#include "app/token.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "net/httpreq.h"

#include <QDebug>
#include <QPointer>
#include <boost/json.hpp>
#include <stdexcept>

namespace velorine {

namespace {

std::optional<QString>& pendingUrl()
{
    // Empty until the settings dialog sets an address, and reset once that address is applied.
    static std::optional<QString> url;
    return url;
}

boost::json::value unchanged(const boost::json::value& value)
{
    // Returns the answer as is; it is passed as the last argument of each post below.
    return value;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The token of a sign-in answer, checked as far as the client can: a text whose payload decodes
// and carries "exp".
std::pair<QString, QJsonObject> acceptedToken(const boost::json::value& answer)
{
    const auto* body = answer.if_object();
    const auto* token = body ? body->if_contains("access_token") : nullptr;
    // An answer that is not an object with a string "access_token" is rejected by throwing, which
    // login() turns into its failure message.
    if (!token || !token->is_string())
        throw std::runtime_error("Réponse de connexion sans jeton");
    const QString text = QString::fromUtf8(token->get_string().data(), qsizetype(token->get_string().size()));
    const auto payload = tokenPayload(text);
    // Also throws when the payload does not decode or tokenExpiry() finds nothing in it.
    if (!payload || !tokenExpiry(*payload))
        throw std::runtime_error("Jeton de connexion illisible");
    return {text, *payload};
}

void applyPendingApiUrl()
{
    if (auto& url = pendingUrl()) {
        setApiBaseUrl(*url);
        url.reset();
    }
}

} // namespace

QCoro::Task<> LoginController::login(QString email, QString password, bool rememberMe)
{
    try {
        // Applied before the request, so an address saved in the dialog is used from this sign-in
        // on.
        applyPendingApiUrl();
        boost::json::object body;
        body["email"] = utf8(email.trimmed());
        body["password"] = utf8(password.trimmed());
        const boost::json::value answer =
            co_await HttpReq::post(QStringLiteral("/auth/login"), std::move(body), unchanged);
        const auto [token, payload] = acceptedToken(answer);
        setAccessToken(token);
        co_await preferences().writeToken(token);
        preferences().setBool(Preferences::rememberMeKey, rememberMe);
        // Replacing the navigation closes this controller: nothing below may touch `this`.
        if (const QString route = routeForRole(payload.value(QLatin1String("role")).toString());
            !route.isEmpty())
            navigation().replaceAll(route);
        // Also shown when routeForRole() gave an empty route and the navigation was left
        // unchanged.
        notices().showBottom(QStringLiteral("Connexion réussie"), Notices::success);
    } catch (const std::exception& e) {
        // Only the exception text is logged, never the credentials; other thrown types give the
        // same message without a log line.
        qDebug().noquote() << "Échec de la connexion :" << QString::fromUtf8(e.what());
        notices().showBottom(QStringLiteral("Email ou mot de passe incorrect"), Notices::failure);
    } catch (...) {
        notices().showBottom(QStringLiteral("Email ou mot de passe incorrect"), Notices::failure);
    }
}

QCoro::Task<> LoginController::_sendResetLink(QString email)
{
    // Trimmed once, so the request and the confirmation use the same address.
    const QString address = email.trimmed();
    try {
        applyPendingApiUrl();
        boost::json::object body;
        body["email"] = utf8(address);
        co_await HttpReq::post(QStringLiteral("/auth/forgot-password"), std::move(body), unchanged);
        notices().showBottom(QStringLiteral("Lien de réinitialisation envoyé à ") + address);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Échec de l'envoi du lien :" << QString::fromUtf8(e.what());
        notices().showBottom(QStringLiteral("Erreur lors de l'envoi"));
    } catch (...) {
        notices().showBottom(QStringLiteral("Erreur lors de l'envoi"));
    }
}

void setPendingApiUrl(const QString& url)
{
    // Replaces any earlier pending address; only the latest one applies at the next sign-in or
    // reset request.
    pendingUrl() = url;
}

std::optional<QString> pendingApiUrl()
{
    return pendingUrl();
}

QCoro::Task<> logout(std::function<void()> beforeSignOut)
{
    // A call made while another is still awaiting returns at once; the flag is cleared only at the
    // end.
    static bool running = false;
    if (running)
        co_return;
    running = true;
    try {
        // A missing "remember_me" counts as false, so the whole store is emptied.
        if (preferences().boolValue(Preferences::rememberMeKey).value_or(false)) {
            preferences().remove(Preferences::emailKey);
            // The token goes too: kept, it would reopen a session the user has just closed.
            co_await preferences().removeToken();
        } else {
            co_await preferences().clear();
        }
    } catch (...) {
        // A store failure is logged and the sign-out goes on, so the user still reaches "/login".
        qDebug() << "Le magasin de préférences n'a pas pu être vidé entièrement";
    }
    try {
        // Runs after the store is emptied but before the in-memory token is dropped.
        if (beforeSignOut)
            beforeSignOut();
    } catch (...) {
        qDebug() << "Une étape de la déconnexion a échoué";
    }
    setAccessToken(std::nullopt);
    navigation().replaceAll(QStringLiteral("/login"));
    running = false;
}

QCoro::Task<> AccountState::_loadUserEmail()
{
    // The object may be deleted while the read awaits; the guard then stops the write to email_.
    QPointer<AccountState> self(this);
    const auto token = co_await preferences().readToken();
    if (!self)
        co_return;
    if (const auto email = tokenEmail(token))
        email_ = *email;
}

} // namespace velorine
