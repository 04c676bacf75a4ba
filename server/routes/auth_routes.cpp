// Sign-in, password reset request, and the reset itself (JSON or the small browser page of the mailed link).
#include "auth/passwords.h"
#include "auth/reset_tokens.h"
#include "core/errors.h"
#include "core/router.h"

#include <QLoggingCategory>
#include <QUrlQuery>
#include <thread>

Q_LOGGING_CATEGORY(lcAuth, "velorine.server.auth")

namespace velorine::server {

namespace {

// Normalises an address for both the throttle and the users.email_key column: surrounding spaces
// are dropped and letters lowered, so "  ABC " and "abc" name the same account.
std::string emailKey(const std::string& email)
{
    return QString::fromStdString(email).trimmed().toLower().toStdString();
}

Response login(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    const auto email = fields.requiredText("email");
    const auto password = fields.requiredText("password");
    const auto key = emailKey(email);
    auto& throttle = ctx.services().throttle();
    const auto& client = ctx.request().clientAddress;

    // The throttle is consulted before the database, so a refused client costs no query and no
    // hash. A refusal answers 429; a positive delay stalls this worker thread before it goes on.
    const auto verdict = throttle.check(key, client, ctx.nowMs());
    if (verdict.refused) {
        throw HttpError(429, "Trop de tentatives de connexion. Réessayez dans quelques minutes.");
    }
    if (verdict.delay.count() > 0) {
        std::this_thread::sleep_for(verdict.delay);
    }

    Query user(ctx.db(),
               QStringLiteral("SELECT id_user, password_hash, email, prenom, nom, role, statut FROM users "
                              "WHERE email_key = ?"));
    user.bind(key).exec();
    const bool known = user.next();
    if (!known) {
        // An unknown address still goes through a password verification, keeping its cost close to
        // that of a wrong password on a known account.
        verifyAgainstDummy(password);
    }
    // An unknown address and a wrong password record the same failure and give the same message,
    // so the answer does not tell which case happened.
    if (!known || !verifyPassword(user.text(1), password)) {
        throttle.recordFailure(key, client, ctx.nowMs());
        unauthorized("Email ou mot de passe incorrect");
    }
    // Column 6 is statut. The disabled message is given only after the password matched, and no
    // failure is recorded for it.
    if (!user.flag(6)) {
        unauthorized("Ce compte est désactivé");
    }
    // Success is recorded under the email key alone, without the client address.
    throttle.recordSuccess(key);

    TokenClaims claims;
    claims.sub = user.integer(0);
    claims.email = user.text(2);
    claims.prenom = user.text(3);
    claims.nom = user.text(4);
    claims.role = user.text(5);
    // iat comes from the service clock in seconds, not from ctx.nowMs(); exp adds the configured
    // lifetime's count to it.
    claims.iat = ctx.services().clock().nowSeconds();
    claims.exp = claims.iat + ctx.services().config().tokenLifetime.count();
    return Response::json(boost::json::object{{"access_token", ctx.services().tokens().sign(claims)}});
}

Response forgotPassword(RequestContext& ctx)
{
    // Every path below returns this same answer, whether the address is unknown or inactive, a
    // link was sent recently, or the mail failed.
    const auto key = emailKey(ctx.fields().requiredText("email"));
    const boost::json::object answer{
        {"message",
         "Si cette adresse correspond à un compte, un lien de réinitialisation vient d’être envoyé."}};

    Query user(ctx.db(),
               QStringLiteral("SELECT id_user, email, prenom FROM users WHERE email_key = ? AND statut"));
    user.bind(key).exec();
    if (!user.next()) {
        return Response::json(answer);
    }
    const qint64 userId = user.integer(0);
    // When a token was issued recently, no new one is issued, which caps how many mails one
    // address can trigger.
    if (ResetTokens::issuedRecently(ctx.db(), userId, ctx.nowMs())) {
        return Response::json(answer);
    }
    const auto token = ResetTokens::issue(ctx.db(), userId, ctx.nowMs());
    const QString link = ctx.services().publicUrl() + QStringLiteral("/auth/reset-password?token=") +
                         QString::fromStdString(token);
    MailMessage message;
    message.to = QString::fromStdString(user.text(1));
    message.subject = QStringLiteral("Velorine : réinitialisation de votre mot de passe");
    message.body =
        QStringLiteral("Bonjour %1,\n\n"
                       "Une réinitialisation du mot de passe de votre compte Velorine a été demandée.\n"
                       "Pour choisir un nouveau mot de passe, ouvrez ce lien dans les 30 minutes :\n\n"
                       "%2\n\n"
                       "Le lien ne sert qu’une fois. Si vous n’êtes pas à l’origine de cette demande, "
                       "ignorez ce message : votre mot de passe reste inchangé.\n")
            .arg(QString::fromStdString(user.text(2)), link);
    // A mail failure is only logged; the client still gets the usual answer.
    try {
        ctx.services().mailer().send(message);
    } catch (const std::exception& error) {
        qCWarning(lcAuth) << "reset mail not sent:" << error.what();
    }
    return Response::json(answer);
}

// Sets the password of the token's account; HttpError 400 when the password or the token is refused.
void resetPassword(RequestContext& ctx, const std::string& token, const std::string& password)
{
    // The password rules are checked first, so a refused password costs no database access.
    checkNewPassword(password);
    // Hashing is costly on purpose: only for a token that can still be used.
    if (!ResetTokens::isValid(ctx.db(), token, ctx.nowMs())) {
        badRequest("Lien de réinitialisation invalide ou expiré");
    }
    const auto hash = hashPassword(password);
    // Consuming the token and changing the hash share one transaction, which is committed only
    // after both have succeeded.
    auto transaction = ctx.transaction();
    const auto userId = ResetTokens::consume(ctx.db(), token, ctx.nowMs());
    // consume can still fail after isValid succeeded, for example when the same link was used in
    // between; the answer is the same 400.
    if (!userId) {
        badRequest("Lien de réinitialisation invalide ou expiré");
    }
    Query(ctx.db(), QStringLiteral("UPDATE users SET password_hash = ? WHERE id_user = ?"))
        .bind(hash)
        .bind(*userId)
        .exec();
    transaction.commit();
}

std::string page(const QString& title, const QString& content)
{
    // The title fills both %1 markers. Title and content are inserted as they are, so callers must
    // pass text that is already HTML-safe. The two-argument arg substitutes in a single pass, so a
    // "%" inside the title is never read as a marker.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<meta name=\"referrer\" content=\"no-referrer\"><title>%1 – Velorine</title><style>"
               "body{font-family:sans-serif;background:#F4F8FF;color:#0B2447;display:flex;justify-content:"
               "center;"
               "padding:48px "
               "16px}main{background:#fff;border-radius:12px;padding:32px;max-width:420px;width:100%;"
               "box-shadow:0 2px 12px rgba(11,36,71,.12)}label{display:block;margin:16px 0 4px}"
               "input{width:100%;box-sizing:border-box;padding:10px;border:1px solid #9BB;border-radius:6px}"
               "button{margin-top:24px;width:100%;padding:12px;border:0;border-radius:6px;background:#0B2447;"
               "color:#fff;font-size:1em}</style></head><body><main><h1>%1</h1>%2</main></body></html>\n")
        .arg(title, content)
        .toStdString();
}

Response htmlPage(const QString& title, const QString& content, int status = 200)
{
    auto response = Response::html(page(title, content), status);
    return response;
}

// The token and any problem text are HTML-escaped before insertion; a form shown with a problem
// answers 400, otherwise 200.
Response resetForm(const QString& token, const QString& problem = {})
{
    QString content;
    if (!problem.isEmpty()) {
        content += QStringLiteral("<p role=\"alert\">%1</p>").arg(problem.toHtmlEscaped());
    }
    content +=
        QStringLiteral("<form method=\"post\" action=\"/auth/reset-password\">"
                       "<input type=\"hidden\" name=\"token\" value=\"%1\">"
                       "<label for=\"password\">Nouveau mot de passe (12 à 128 caractères)</label>"
                       "<input id=\"password\" name=\"password\" type=\"password\" minlength=\"12\" "
                       "maxlength=\"128\" autocomplete=\"new-password\" required>"
                       "<label for=\"confirmation\">Confirmer le mot de passe</label>"
                       "<input id=\"confirmation\" name=\"confirmation\" type=\"password\" minlength=\"12\" "
                       "maxlength=\"128\" autocomplete=\"new-password\" required>"
                       "<button type=\"submit\">Enregistrer le mot de passe</button></form>")
            .arg(token.toHtmlEscaped());
    return htmlPage(QStringLiteral("Nouveau mot de passe"), content, problem.isEmpty() ? 200 : 400);
}

Response invalidLinkPage()
{
    return htmlPage(QStringLiteral("Lien invalide"),
                    QStringLiteral("<p>Ce lien de réinitialisation est invalide, expiré ou déjà utilisé. "
                                   "Demandez un nouveau lien depuis l’écran de connexion.</p>"),
                    400);
}

Response resetPage(RequestContext& ctx)
{
    // A missing token becomes empty and is refused without a database lookup.
    const auto token = ctx.query("token").value_or("");
    if (token.empty() || !ResetTokens::isValid(ctx.db(), token, ctx.nowMs())) {
        return invalidLinkPage();
    }
    return resetForm(QString::fromStdString(token));
}

QString formValue(const QUrlQuery& form, const QString& name)
{
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

Response resetFromForm(RequestContext& ctx)
{
    // Browsers encode spaces as "+", which QUrlQuery leaves alone.
    const QUrlQuery form(QString::fromUtf8(ctx.request().body.data(), qsizetype(ctx.request().body.size()))
                             .replace('+', QStringLiteral("%20")));
    const auto token = formValue(form, QStringLiteral("token"));
    const auto password = formValue(form, QStringLiteral("password"));
    // A mismatch is refused before the token or the password is checked, and the form is shown
    // again with a 400.
    if (password != formValue(form, QStringLiteral("confirmation"))) {
        return resetForm(token, QStringLiteral("Les deux mots de passe ne sont pas identiques."));
    }
    try {
        resetPassword(ctx, token.toStdString(), password.toStdString());
    } catch (const HttpError& error) {
        // resetPassword throws for a refused password and for a dead token alike. If the token
        // still works, the error concerned the password, so the form returns with its message;
        // otherwise the invalid-link page is shown.
        if (ResetTokens::isValid(ctx.db(), token.toStdString(), ctx.nowMs())) {
            return resetForm(token, QString::fromUtf8(error.what()));
        }
        return invalidLinkPage();
    }
    return htmlPage(
        QStringLiteral("Mot de passe modifié"),
        QStringLiteral("<p>Votre mot de passe a été modifié. Vous pouvez vous connecter à Velorine.</p>"));
}

Response reset(RequestContext& ctx)
{
    // A prefix test, so a type followed by "; charset=..." still takes the form path; any other
    // body is read as fields.
    if (ctx.request().contentType.starts_with("application/x-www-form-urlencoded")) {
        return resetFromForm(ctx);
    }
    const auto fields = ctx.fields();
    resetPassword(ctx, fields.requiredText("token"), fields.requiredText("password"));
    return Response::json(boost::json::object{{"message", "Mot de passe modifié"}});
}

void registerAuthRoutes(Router& router)
{
    // All four routes are reachable without signing in.
    router.post("/auth/login", Access::Public, login);
    router.post("/auth/forgot-password", Access::Public, forgotPassword);
    router.get("/auth/reset-password", Access::Public, resetPage);
    router.post("/auth/reset-password", Access::Public, reset);
}

} // namespace

VELORINE_ROUTE_MODULE(registerAuthRoutes)

} // namespace velorine::server
