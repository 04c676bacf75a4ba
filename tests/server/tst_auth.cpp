/*
 * Exercises sign-in, throttling of failed sign-ins and password reset through a TestService built
 * for each test, some with config overrides passed as a lambda. The helpers at the top pick tokens
 * apart. payloadOf decodes a token's middle part, linkIn finds the reset URL in a mailed message,
 * and tokenOf pulls the token query item out of that URL. The reset tests chain forgot-password,
 * the outbox, the link page and the reset post, and they move the service clock to cross time
 * limits.
 */
#include "auth/tokens.h"
#include "server_test_helpers.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace velorine;
using namespace velorine::testing;

namespace {

// Takes the second dot-separated part of the token, base64url-decodes it and parses it as a JSON
// object. parts.value(1) yields an empty string when the token has fewer parts.
boost::json::object payloadOf(const QString& token)
{
    const auto parts = token.split('.');
    const auto payload = server::base64UrlDecode(parts.value(1).toStdString());
    return boost::json::parse(payload.value()).as_object();
}

QString linkIn(const QString& mail)
{
    // The pattern is static, so it is compiled once. It accepts http or https, any host and path
    // prefix, and a token of base64url characters. When nothing matches, captured(1) returns an
    // empty string, which the callers check.
    static const QRegularExpression link(
        QStringLiteral("(https?://\\S+/auth/reset-password\\?token=[A-Za-z0-9_-]+)"));
    return link.match(mail).captured(1);
}

QString tokenOf(const QString& link)
{
    // An empty or token-less link gives an empty string.
    return QUrlQuery(QUrl(link)).queryItemValue("token");
}

boost::json::value resetBody(const QString& token, const char* password)
{
    return boost::json::object{{"token", token.toStdString()}, {"password", password}};
}

} // namespace

// Sign-in, throttling of failed sign-ins, and password reset by mailed link.
class TstAuth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void signInAnswersASignedToken()
    {
        TestService service;
        // The account is stored with mixed case. Sign-in then uses a lower-case, space-padded
        // address and still succeeds, while the payload's email keeps the stored case.
        const auto id =
            service.createAccount({"Ana.Roux@Test.fr", "un mot de passe long", "OPERATRICE", "Ana", "Roux"});
        const auto token = service.signIn(" ana.roux@test.fr ", "un mot de passe long");
        QVERIFY(!token.isEmpty());
        const auto header =
            boost::json::parse(server::base64UrlDecode(token.split('.')[0].toStdString()).value());
        QCOMPARE(header.at("alg").as_string(), "HS256");
        const auto payload = payloadOf(token);
        QCOMPARE(payload.at("sub").as_int64(), id);
        QCOMPARE(payload.at("role").as_string(), "OPERATRICE");
        QCOMPARE(payload.at("email").as_string(), "Ana.Roux@Test.fr");
        QCOMPARE(payload.at("prenom").as_string(), "Ana");
        QCOMPARE(payload.at("nom").as_string(), "Roux");
        // Tokens from sign-in last 10 hours, which is 36000 seconds, unlike the one-hour claims
        // built in the access tests.
        QCOMPARE(payload.at("exp").as_int64() - payload.at("iat").as_int64(), 10 * 3600);
        QCOMPARE(service.call("GET", "/centre/my-centres", QByteArray(), token).status, 200);
    }

    // Both accounts are created in the test body, not here. A wrong password and an unknown
    // address get the same message, while a disabled account gets its own message.
    void refusedSignIns_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << QByteArray(R"({"email": "ana@test.fr", "password": "pas le bon"})")
                                        << 401 << "Email ou mot de passe incorrect";
        QTest::newRow("unknown address")
            << QByteArray(R"({"email": "zoe@test.fr", "password": "un mot de passe long"})") << 401
            << "Email ou mot de passe incorrect";
        QTest::newRow("disabled account")
            << QByteArray(R"({"email": "off@test.fr", "password": "un mot de passe long"})") << 401
            << "Ce compte est désactivé";
        QTest::newRow("no password") << QByteArray(R"({"email": "ana@test.fr"})") << 400
                                     << "Le champ « password » est obligatoire";
        QTest::newRow("password not text") << QByteArray(R"({"email": "ana@test.fr", "password": 12})") << 400
                                           << "Le champ « password » est invalide";
        // The body is valid JSON but not an object, so it is refused before any field is read.
        QTest::newRow("array body") << QByteArray("[]") << 400
                                    << "Le corps de la requête doit être un objet JSON";
    }

    void refusedSignIns()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestService service;
        service.createAccount({"ana@test.fr", "un mot de passe long"});
        Account off{"off@test.fr", "un mot de passe long"};
        off.active = false;
        service.createAccount(off);
        const auto reply = service.call("POST", "/auth/login", body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.message(), message);
        // No refused reply may carry a token, whatever its status.
        QVERIFY(!reply.body.contains("access_token"));
    }

    void repeatedFailuresAreRefusedForAWhile()
    {
        // Only the throttle limits are overridden. With lockFailures at 4, the fourth wrong
        // attempt still answers 401 and the fifth is refused with 429.
        TestService service(requestedBackend(), [](server::Config& config) {
            config.throttle.freeFailures = 2;
            config.throttle.lockFailures = 4;
        });
        service.createAccount({"ana@test.fr", "un mot de passe long"});
        const boost::json::value wrong =
            boost::json::object{{"email", "ana@test.fr"}, {"password", "mauvais"}};
        for (int attempt = 0; attempt < 4; ++attempt) {
            QCOMPARE(service.call("POST", "/auth/login", wrong, {}).status, 401);
        }
        const auto locked = service.call("POST", "/auth/login", wrong, {});
        QCOMPARE(locked.status, 429);
        QVERIFY(!locked.message().isEmpty());
        // Even the right password waits, and so does any other address from the same client.
        QVERIFY(service.signIn("ana@test.fr", "un mot de passe long").isEmpty());
        // This account is created after the lock, and it is refused too, so the lock does not
        // belong to one address.
        service.createAccount({"zoe@test.fr", "un mot de passe long"});
        QVERIFY(service.signIn("zoe@test.fr", "un mot de passe long").isEmpty());

        // The clock moves 16 minutes, which is 960000 ms. The lock ends within that time, so the
        // right password works again.
        service.services().clock().advance(16 * 60 * 1000);
        QVERIFY(!service.signIn("ana@test.fr", "un mot de passe long").isEmpty());
    }

    void resetLinkIsMailedForActiveAccountsOnly()
    {
        TestService service(requestedBackend(), [](server::Config& config) {
            // The URL ends with a slash, yet the link must start with ".../auth/reset-password"
            // with no double slash. This checks that the join drops the extra slash.
            config.publicUrl = "https://accueil.velorine.fr/";
        });
        service.createAccount({"ana@test.fr", "un mot de passe long", "OPERATRICE", "Ana"});
        Account off{"off@test.fr", "un mot de passe long"};
        off.active = false;
        service.createAccount(off);
        // Every address answers 200, whether it is unknown, disabled or repeated. The reply alone
        // therefore never tells which accounts exist, and only the outbox shows what was sent.
        for (const char* email : {"ana@test.fr", "inconnue@test.fr", "off@test.fr", "ANA@test.fr"}) {
            const auto reply = service.call("POST", "/auth/forgot-password",
                                            boost::json::object{{"email", email}}, QString());
            QCOMPARE(reply.status, 200);
        }
        const auto mails = service.outbox();
        QCOMPARE(mails.size(), 1); // the repeat within a minute sends nothing more
        QVERIFY(mails[0].contains("To: ana@test.fr"));
        const auto link = linkIn(mails[0]);
        QVERIFY2(link.startsWith("https://accueil.velorine.fr/auth/reset-password?token="),
                 qPrintable(mails[0]));
        // There is one reset row, for the single mail sent. The unknown and disabled addresses and
        // the repeat add none.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM password_resets").toInt(), 1);
        // Only a hash of the token is kept.
        QVERIFY(service.scalar("SELECT token_hash FROM password_resets").toString() != tokenOf(link));
    }

    // The token serves one reset. The GET page shows a form, a five-character password is refused
    // with the 12-to-128 rule, and a 20-character one is accepted. After that, both the POST and
    // the GET reject the same token.
    void resetTokenWorksOnce()
    {
        TestService service;
        service.createAccount({"ana@test.fr", "un mot de passe long"});
        service.call("POST", "/auth/forgot-password", boost::json::object{{"email", "ana@test.fr"}},
                     QString());
        const auto token = tokenOf(linkIn(service.outbox().value(0)));
        QVERIFY(!token.isEmpty());

        const auto page = service.call("GET", "/auth/reset-password?token=" + token);
        QCOMPARE(page.status, 200);
        QVERIFY(page.contentType.startsWith("text/html"));
        QVERIFY(page.body.contains("<form"));

        const auto tooShort =
            service.call("POST", "/auth/reset-password", resetBody(token, "court"), QString());
        QCOMPARE(tooShort.status, 400);
        QCOMPARE(tooShort.message(),
                 QStringLiteral("Le mot de passe doit contenir entre 12 et 128 caractères"));
        QCOMPARE(
            service.call("POST", "/auth/reset-password", resetBody(token, "nouveau mot de passe"), QString())
                .status,
            200);
        QVERIFY(!service.signIn("ana@test.fr", "nouveau mot de passe").isEmpty());
        // The old password stops working once the reset succeeds.
        QVERIFY(service.signIn("ana@test.fr", "un mot de passe long").isEmpty());

        const auto again = service.call("POST", "/auth/reset-password",
                                        resetBody(token, "encore un autre secret"), QString());
        QCOMPARE(again.status, 400);
        QCOMPARE(again.message(), QStringLiteral("Lien de réinitialisation invalide ou expiré"));
        QCOMPARE(service.call("GET", "/auth/reset-password?token=" + token).status, 400);
    }

    void resetTokenExpiresAfterThirtyMinutes()
    {
        TestService service;
        service.createAccount({"ana@test.fr", "un mot de passe long"});
        service.call("POST", "/auth/forgot-password", boost::json::object{{"email", "ana@test.fr"}},
                     QString());
        const auto token = tokenOf(linkIn(service.outbox().value(0)));
        // The clock moves 30 minutes plus one second, which is 1801000 ms, just past the limit.
        service.services().clock().advance(30 * 60 * 1000 + 1000);
        QCOMPARE(
            service.call("POST", "/auth/reset-password", resetBody(token, "nouveau mot de passe"), QString())
                .status,
            400);
        // The old password still works, so the expired attempt changed nothing.
        QVERIFY(!service.signIn("ana@test.fr", "un mot de passe long").isEmpty());
    }

    void resetFromTheBrowserPage()
    {
        TestService service;
        service.createAccount({"ana@test.fr", "un mot de passe long"});
        service.call("POST", "/auth/forgot-password", boost::json::object{{"email", "ana@test.fr"}},
                     QString());
        const auto token = tokenOf(linkIn(service.outbox().value(0))).toUtf8();
        // This simulates the browser's own form post, not the JSON body.
        const QByteArray form = "application/x-www-form-urlencoded";
        // Both values are exactly 12 characters, the minimum, and differ only in the last one. The
        // 400 therefore comes from the mismatch, not from the length.
        const auto mismatch =
            service.call("POST", "/auth/reset-password",
                         "token=" + token + "&password=abcdefghijkl&confirmation=abcdefghijkX", {}, form);
        QCOMPARE(mismatch.status, 400);
        QVERIFY(mismatch.body.contains("ne sont pas identiques"));
        // In form encoding "+" decodes to a space and %C3%A9 is UTF-8 for "é". The password
        // becomes "mon secret été", which is 14 characters.
        const auto done = service.call(
            "POST", "/auth/reset-password",
            "token=" + token + "&password=mon+secret+%C3%A9t%C3%A9&confirmation=mon+secret+%C3%A9t%C3%A9", {},
            form);
        QCOMPARE(done.status, 200);
        QVERIFY(done.body.contains("Mot de passe modifié"));
        QVERIFY(!service.signIn("ana@test.fr", "mon secret été").isEmpty());
    }

    void pageEscapesWhatItShows()
    {
        TestService service;
        // The token decodes to "<script>". The error page must not echo it back unescaped.
        const auto page = service.call("GET", "/auth/reset-password?token=%3Cscript%3E");
        QCOMPARE(page.status, 400);
        QVERIFY(!page.body.contains("<script>"));
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstAuth)
#include "tst_auth.moc"
