/*
 * Drives sign-in, password reset, logout, start-up routing, the sidebar identity and the theme end
 * to end through real widgets. It uses the test backend, whose two accounts are created once for
 * the whole class, or a StubService for answers the backend never gives. Each test gets a fresh
 * preferences store, the three routes, a shown window already on /login and a spy on bottom
 * messages. Tests then judge outcomes by the last bottom message and its colour, the navigation
 * routes, the in-memory token and the stored preferences. cleanup tears all of it down and
 * restores the light palette that themeTogglePersists may have changed.
 */
#include "admin/admin_shell.h"
#include "app/app_window.h"
#include "app/login_page.h"
#include "app/navigation.h"
#include "app/notices.h"
#include "app/preferences.h"
#include "app/registry.h"
#include "app/session.h"
#include "app/sidebar_parts.h"
#include "app/startup.h"
#include "app/theme_controller.h"
#include "app_test_helpers.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "test_service.h"
#include "widgets/app_constants.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velorine;
using namespace velorine::testing;

namespace {

// Addresses of the ADMIN and OPERATRICE accounts that initTestCase creates.
const QString adminEmail = QStringLiteral("alice.martin@velorine.fr");
const QString operatorEmail = QStringLiteral("chloe.bernard@velorine.fr");

// Every token built here carries the given role and expiry plus a fixed email and first name, but
// no last name.
QJsonObject claims(const QString& role, qint64 exp)
{
    return QJsonObject{{"role", role}, {"exp", exp}, {"email", "x@velorine.fr"}, {"prenom", "Xavier"}};
}

// A port where nothing listens.
QString closedAddress()
{
    // Port 0 lets the system pick a free port; closing it right away leaves an address that
    // refuses connections.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VELORINE_SKIP_WITHOUT_BACKEND();
        service = std::make_unique<TestService>();
        service->createAccount({.email = adminEmail,
                                .password = "secret1",
                                .role = "ADMIN",
                                .prenom = "Alice",
                                .nom = "Martin"});
        // The operator account has no first or last name.
        service->createAccount({.email = operatorEmail, .password = "secret2", .role = "OPERATRICE"});
    }
    void cleanupTestCase() { service.reset(); }

    void init()
    {
        // Reset in every test because some tests point the client at a stub or at a closed port.
        setApiBaseUrl(service->baseUrl());
        // No token is left over from a previous test.
        setAccessToken(std::nullopt);
        // Installs itself as the process-wide store, so every test starts with empty settings.
        prefs = std::make_unique<TemporaryPreferences>();
        navigation().registerRoute("/login", [] { return new LoginPage; });
        navigation().registerRoute("/admin", [] { return new admin::AdminShell; });
        navigation().registerRoute("/operatrice", [] {
            auto* marker = new QLabel("operatrice");
            marker->setObjectName("operatriceMarker");
            return marker;
        });
        window = std::make_unique<AppWindow>();
        window->show();
        // The window is exposed before navigating so that widgets get real sizes, which fillSignIn
        // and the reset tests wait for.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        navigation().replaceAll("/login");
        // Created after the first navigation, so only messages raised by the test body are
        // recorded.
        bottom = std::make_unique<QSignalSpy>(&notices(), &Notices::bottomMessageRequested);
    }
    void cleanup()
    {
        // The spy goes first, before the objects it watches are torn down.
        bottom.reset();
        navigation().clear();
        registry().clear();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prefs.reset();
        QApplication::setPalette(lightTheme().palette());
    }

    void signInPerRole_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("withEnter");
        QTest::addColumn<QString>("route");
        // The first row signs in by clicking with remember-me checked.
        QTest::newRow("administrateur") << adminEmail << "secret1" << true << false << "/admin";
        // The password is trimmed before it is sent; Enter in a field submits the form.
        QTest::newRow("opératrice, mot de passe entre espaces")
            << operatorEmail << "  secret2 " << false << true << "/operatrice";
    }
    // In both rows the token is written to the store whether or not remember-me was checked; only
    // the remember_me preference differs.
    void signInPerRole()
    {
        QFETCH(QString, email);
        QFETCH(QString, typedPassword);
        QFETCH(bool, remember);
        QFETCH(bool, withEnter);
        QFETCH(QString, route);

        fillSignIn(email, typedPassword, remember);
        if (withEnter)
            QTest::keyClick(page()->passwordField()->lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(page()->connectButton(), Qt::LeftButton);

        QTRY_COMPARE(navigation().routes(), QStringList{route});
        QCOMPARE(lastBottomText(), QString("Connexion réussie"));
        // The second signal argument is the message colour.
        QCOMPARE(bottom->last().at(1).value<QColor>(), Notices::success);
        QVERIFY(accessToken());
        QCOMPARE(QCoro::waitFor(preferences().readToken()), accessToken());
        QCOMPARE(preferences().boolValue(Preferences::rememberMeKey), std::optional<bool>(remember));
    }

    void signInRefused_data()
    {
        QTest::addColumn<QByteArray>("stubAnswer"); // empty: the real service with a wrong password
        // A token with role and email but no "exp".
        const QByteArray noExp = "{\"access_token\":\"" +
                                 makeToken({{"role", "ADMIN"}, {"email", "x@velorine.fr"}}).toLatin1() +
                                 "\"}";
        QTest::newRow("mauvais mot de passe") << QByteArray();
        // Each remaining row is a 200 answer from the stub that must still be refused.
        QTest::newRow("jeton sans exp") << noExp;
        QTest::newRow("réponse sans jeton") << QByteArray("{}");
        QTest::newRow("jeton non textuel") << QByteArray(R"({"access_token":42})");
        QTest::newRow("jeton illisible") << QByteArray(R"({"access_token":"abc.%%%.def"})");
    }
    void signInRefused()
    {
        QFETCH(QByteArray, stubAnswer);
        std::unique_ptr<StubService> stub;
        // The stub exists only for stub rows and lives until the end of the test; the empty row
        // keeps the real service.
        if (!stubAnswer.isEmpty()) {
            stub = std::make_unique<StubService>(200, stubAnswer);
            setApiBaseUrl(stub->baseUrl());
        }
        fillSignIn(adminEmail, "wrongpass", true);
        QTest::mouseClick(page()->connectButton(), Qt::LeftButton);

        // Every kind of refusal shows the same message in the failure colour, stays on /login and
        // stores no token.
        QTRY_COMPARE(lastBottomText(), QString("Email ou mot de passe incorrect"));
        QCOMPARE(bottom->last().at(1).value<QColor>(), Notices::failure);
        QCOMPARE(navigation().routes(), QStringList{"/login"});
        QVERIFY(!accessToken());
        QVERIFY(!QCoro::waitFor(preferences().readToken()));
    }

    void unknownRoleStaysOnSignIn()
    {
        // A token with an unknown role and a valid expiry, which the stub accepts for any
        // password.
        const QString token = makeToken(claims("SUPERVISEUR", inOneHour()));
        StubService stub(200, "{\"access_token\":\"" + token.toLatin1() + "\"}");
        setApiBaseUrl(stub.baseUrl());
        fillSignIn(adminEmail, "  secret1  ", false);
        QTest::mouseClick(page()->connectButton(), Qt::LeftButton);

        QTRY_COMPARE(lastBottomText(), QString("Connexion réussie"));
        // Sign-in reports success and keeps the token, but no route matches the role, so the stack
        // stays on /login.
        QCOMPARE(navigation().routes(), QStringList{"/login"});
        QCOMPARE(accessToken(), std::optional<QString>(token));
        QCOMPARE(QCoro::waitFor(preferences().readToken()), std::optional<QString>(token));
        // What was sent: the trimmed password, and no other member.
        QCOMPARE(stub.receivedBodies().size(), 1);
        const QJsonObject sent = QJsonDocument::fromJson(stub.receivedBodies().first()).object();
        QCOMPARE(sent, (QJsonObject{{"email", adminEmail}, {"password", "secret1"}}));
    }

    void fieldsCheckedOnSubmitOnly_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        QTest::newRow("vides") << ""
                               << ""
                               << "Email obligatoire"
                               << "Mot de passe obligatoire";
        // The address is checked untrimmed: a leading space makes it invalid.
        QTest::newRow("espace devant l'adresse, mot de passe court") << (" " + adminEmail) << "abc"
                                                                     << "Format d'email invalide"
                                                                     << "Minimum 4 caractères";
        QTest::newRow("adresse sans point") << "alice@velorine"
                                            << "secret1"
                                            << "Format d'email invalide"
                                            << "";
    }
    void fieldsCheckedOnSubmitOnly()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailError);
        QFETCH(QString, passwordError);
        // The stub answers with an empty object, but the checks below expect no request to reach
        // it.
        StubService stub(200, "{}");
        setApiBaseUrl(stub.baseUrl());

        fillSignIn(email, password, false);
        // Typing alone shows no error; the fields are checked only on submit.
        QCOMPARE(page()->emailField()->errorText(), QString());
        QCOMPARE(page()->passwordField()->errorText(), QString());

        QTest::mouseClick(page()->connectButton(), Qt::LeftButton);
        QCOMPARE(page()->emailField()->errorText(), emailError);
        QCOMPARE(page()->passwordField()->errorText(), passwordError);
        QCoreApplication::processEvents();
        // A refused form sends nothing and raises no bottom message.
        QVERIFY(stub.receivedBodies().isEmpty());
        QVERIFY(bottom->isEmpty());
    }

    void resetLink_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("envoyé") << true << ("Lien de réinitialisation envoyé à " + adminEmail);
        QTest::newRow("service injoignable") << false << "Erreur lors de l'envoi";
    }
    void resetLink()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        // The closed port makes the reset request fail to connect.
        if (!reachable)
            setApiBaseUrl(closedAddress());

        // A zero-height link is not laid out yet, so a click at its centre would miss it.
        QTRY_VERIFY(page()->forgotLink()->height() > 0);
        QTest::mouseClick(page()->forgotLink(), Qt::LeftButton);
        // The reset screen is pushed above the sign-in screen.
        QCOMPARE(navigation().routes(), (QStringList{"/login", "/forgot-password"}));
        auto* reset = qobject_cast<ForgetPasswordPage*>(navigation().currentScreen());
        QVERIFY(reset);
        QTest::keyClicks(reset->emailField()->lineEdit(), adminEmail);
        QTest::mouseClick(reset->sendButton(), Qt::LeftButton);

        QTRY_COMPARE(lastBottomText(), message);
        // The reset screen stays open after both success and failure.
        QCOMPARE(navigation().currentScreen(), reset); // the screen stays open
        // The back link pops to the sign-in screen.
        QTest::mouseClick(reset->backLink(), Qt::LeftButton);
        QCOMPARE(navigation().routes(), QStringList{"/login"});
    }

    void resetChecksAddressFirst()
    {
        QTRY_VERIFY(page()->forgotLink()->height() > 0);
        QTest::mouseClick(page()->forgotLink(), Qt::LeftButton);
        auto* reset = qobject_cast<ForgetPasswordPage*>(navigation().currentScreen());
        QTest::keyClicks(reset->emailField()->lineEdit(), "pas-une-adresse");
        // Enter in the field triggers the same check as the send button.
        QTest::keyClick(reset->emailField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(reset->emailField()->errorText(), QString("Format d'email invalide"));
        QCoreApplication::processEvents();
        // An invalid address stops the request, so no bottom message follows.
        QVERIFY(bottom->isEmpty());
    }

    void logoutStoreRules_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<std::optional<bool>>("darkModeAfter");
        QTest::addColumn<std::optional<bool>>("rememberAfter");
        // With remember-me kept, the dark-mode and remember-me choices survive logout; without it
        // both are removed.
        QTest::newRow("se souvenir de moi") << true << std::optional<bool>(true) << std::optional<bool>(true);
        QTest::newRow("sans se souvenir") << false << std::optional<bool>() << std::optional<bool>();
    }
    void logoutStoreRules()
    {
        QFETCH(bool, remember);
        QFETCH(std::optional<bool>, darkModeAfter);
        QFETCH(std::optional<bool>, rememberAfter);
        const QString token = makeToken(claims("ADMIN", inOneHour()));
        QCoro::waitFor(preferences().writeToken(token));
        preferences().setBool(Preferences::rememberMeKey, remember);
        preferences().setBool(Preferences::darkModeKey, true);
        preferences().settings().setValue(Preferences::emailKey, "x@velorine.fr");
        setAccessToken(token);
        navigation().replaceAll("/admin");

        std::optional<QString> tokenSeenByHook;
        // The hook passed to logout runs while the token is still set.
        QCoro::waitFor(logout([&] { tokenSeenByHook = accessToken(); }));

        // The hook (the operator's end of call) still had the token; then it was cleared.
        QCOMPARE(tokenSeenByHook, std::optional<QString>(token));
        QVERIFY(!accessToken());
        QCOMPARE(navigation().routes(), QStringList{"/login"});
        // The stored token always goes, so that the next start asks for sign-in.
        QVERIFY(!QCoro::waitFor(preferences().readToken()));
        // The saved email goes on every logout.
        QVERIFY(!preferences().settings().contains(Preferences::emailKey));
        QCOMPARE(preferences().boolValue(Preferences::darkModeKey), darkModeAfter);
        QCOMPARE(preferences().boolValue(Preferences::rememberMeKey), rememberAfter);
        // With the stored token gone, the next start-up goes to sign-in.
        QCOMPARE(QCoro::waitFor(restoreSession()), QString("/login"));
    }

    void footerIdentity_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("nameLine");
        QTest::addColumn<QString>("emailLine");
        const qint64 exp = inOneHour();
        // With no token, an undecodable one or one without three parts, the footer keeps its
        // placeholder lines.
        QTest::newRow("aucun jeton") << std::optional<QString>() << "Nom Prénom"
                                     << "Mon compte";
        QTest::newRow("jeton illisible") << std::optional<QString>("abc.%%%.def") << "Nom Prénom"
                                         << "Mon compte";
        QTest::newRow("deux parties") << std::optional<QString>("abc.def") << "Nom Prénom"
                                      << "Mon compte";
        // With neither first nor last name, the name line is the two empty names joined by a
        // space.
        QTest::newRow("ni prénom ni nom")
            << std::optional<QString>(makeToken({{"exp", exp}, {"email", "a@b.fr"}})) << " "
            << "a@b.fr";
        // Without an email claim, the second line keeps "Mon compte".
        QTest::newRow("sans email") << std::optional<QString>(
                                           makeToken({{"exp", exp}, {"prenom", "Alice"}, {"nom", "Martin"}}))
                                    << "Alice Martin"
                                    << "Mon compte";
        // The payload of a token issued by the real service.
        QTest::newRow("jeton du service")
            << std::optional<QString>(service->signIn(adminEmail, "secret1")) << "Alice Martin" << adminEmail;
    }
    void footerIdentity()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, nameLine);
        QFETCH(QString, emailLine);
        if (token) {
            QCoro::waitFor(preferences().writeToken(*token));
            setAccessToken(*token);
        }
        AccountState account;
        SidebarFooter footer(":/assets/admin.png", &account);
        // The footer shows its placeholder until the stored token has been read.
        QCOMPARE(footer.emailLine(), QString("Mon compte")); // until the stored token is read
        // Reads the stored token and updates the account state that the footer shows.
        QCoro::waitFor(account._loadUserEmail());
        QCOMPARE(footer.nameLine(), nameLine);
        QCOMPARE(footer.emailLine(), emailLine);
    }

    void startupRouting_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("route");
        const qint64 soon = inOneHour();
        // A minute in the past, so the token has expired.
        const qint64 past = QDateTime::currentSecsSinceEpoch() - 60;
        QTest::newRow("aucun jeton") << std::optional<QString>() << "/login";
        // Only a role of ADMIN or OPERATRICE with a future numeric "exp" leads past the sign-in
        // screen.
        QTest::newRow("administrateur valide")
            << std::optional<QString>(makeToken(claims("ADMIN", soon))) << "/admin";
        QTest::newRow("opératrice valide")
            << std::optional<QString>(makeToken(claims("OPERATRICE", soon))) << "/operatrice";
        QTest::newRow("expiré") << std::optional<QString>(makeToken(claims("ADMIN", past))) << "/login";
        QTest::newRow("sans exp") << std::optional<QString>(makeToken({{"role", "ADMIN"}})) << "/login";
        // An "exp" sent as text counts as no expiry.
        QTest::newRow("exp non numérique")
            << std::optional<QString>(makeToken({{"role", "ADMIN"}, {"exp", QString::number(soon)}}))
            << "/login";
        QTest::newRow("rôle inconnu")
            << std::optional<QString>(makeToken(claims("STAGIAIRE", soon))) << "/login";
        QTest::newRow("indécodable") << std::optional<QString>("eyJhbGciOiJIUzI1NiJ9.bm9uLWpzb24.c2ln")
                                     << "/login";
    }
    void startupRouting()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, route);
        if (stored)
            QCoro::waitFor(preferences().writeToken(*stored));
        // Start-up reads the stored token and returns the route to open.
        QCOMPARE(QCoro::waitFor(restoreSession()), route);
        // A stored token becomes the session's token whatever its state.
        QCOMPARE(accessToken(), stored);
    }

    void themeTogglePersists()
    {
        // Registers the ThemeController; with no saved choice it starts light.
        installTheme();
        auto* theme = registry().find<ThemeController>();
        QVERIFY(!theme->isDark());
        QCOMPARE(QApplication::palette().color(QPalette::Window), lightTheme().background);

        // Toggling saves the choice and swaps the application palette.
        theme->toggleTheme();
        QVERIFY(theme->isDark());
        QCOMPARE(preferences().boolValue(Preferences::darkModeKey), std::optional<bool>(true));
        QCOMPARE(QApplication::palette().color(QPalette::Window), darkTheme().background);
        // The sign-in page keeps its light page in both themes.
        QCOMPARE(page()->palette().color(QPalette::Window), lightTheme().background);

        // Next run: the choice is read back at start-up.
        registry().clear();
        installTheme();
        QVERIFY(registry().find<ThemeController>()->isDark());
        registry().find<ThemeController>()->toggleTheme();
        // Toggling back to light saves false rather than removing the key.
        QCOMPARE(preferences().boolValue(Preferences::darkModeKey), std::optional<bool>(false));
        QCOMPARE(QApplication::palette().color(QPalette::Window), lightTheme().background);
    }

    void noCredentialStoreKeepsTokenInMemory()
    {
        // This test runs without a session bus: no Secret Service answers.
        auto vault = std::make_unique<KeychainVault>(QStringLiteral("velorine-test-absent"));
        KeychainVault* keychain = vault.get();
        // Replaces, for this test, the store that init installed.
        TemporaryPreferences store(std::move(vault));
        const QString token = makeToken(claims("ADMIN", inOneHour()));
        // Declares the debug line that the vault logs when it falls back to memory; Qt Test also
        // fails the test if that line never comes.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("en mémoire seulement"));
        QCoro::waitFor(preferences().writeToken(token));
        preferences().setBool(Preferences::rememberMeKey, true);

        QVERIFY(keychain->inMemoryOnly());
        // The token is still readable from memory, while the settings file holds none of its
        // parts.
        QCOMPARE(QCoro::waitFor(preferences().readToken()), std::optional<QString>(token));
        const QByteArray settings = store.settingsFileBytes();
        QVERIFY(settings.contains("remember_me"));
        for (const QString& part : token.split('.'))
            QVERIFY(!settings.contains(part.toLatin1()));
        // Removing the token also clears the in-memory copy.
        QCoro::waitFor(preferences().removeToken());
        QVERIFY(!QCoro::waitFor(preferences().readToken()));
    }

private:
    // Null whenever the current screen is not the sign-in page.
    LoginPage* page() const { return qobject_cast<LoginPage*>(navigation().currentScreen()); }

    void fillSignIn(const QString& email, const QString& password, bool remember)
    {
        QVERIFY(page());
        // Waits for layout so that the clicks land on visible widgets.
        QTRY_VERIFY(page()->rememberMe()->height() > 0); // laid out
        QTest::keyClicks(page()->emailField()->lineEdit(), email);
        QTest::keyClicks(page()->passwordField()->lineEdit(), password);
        // The box starts unchecked, so one click checks it; the comparison below confirms the
        // final state.
        if (remember)
            QTest::mouseClick(page()->rememberMe(), Qt::LeftButton);
        QCOMPARE(page()->rememberMe()->isChecked(), remember);
    }

    // Empty before any message, so QTRY_COMPARE can poll before the first one arrives.
    QString lastBottomText() const { return bottom->isEmpty() ? QString() : bottom->last().at(0).toString(); }

    // Shared by all tests; created in initTestCase.
    std::unique_ptr<TestService> service;
    // Recreated for every test by init.
    std::unique_ptr<TemporaryPreferences> prefs;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<QSignalSpy> bottom;
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
