/*
 * Signs in with remember-me through LoginController while the preferences keep the token in a
 * KeychainVault. A second vault on the same service name then checks three things: the token
 * reached the credential store, the INI settings file holds none of its dot-separated parts, and
 * logout deletes the entry.
 */
#include "app/login_page.h"
#include "app/navigation.h"
#include "app/notices.h"
#include "app/preferences.h"
#include "app/registry.h"
#include "app/session.h"
#include "app/token_vault.h"
#include "app_test_helpers.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "test_service.h"

#include <QCoroTask>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace velorine;
using namespace velorine::testing;

// Runs under its own Secret Service (with_secret_service.sh).
class KeychainTest : public QObject
{
    Q_OBJECT
private slots:
    void signedInTokenLivesInTheCredentialStoreOnly()
    {
        VELORINE_SKIP_WITHOUT_BACKEND();
        TestService service;
        service.createAccount({.email = "alice.martin@velorine.fr", .password = "secret1", .role = "ADMIN"});
        setApiBaseUrl(service.baseUrl());

        // The process id gives each run its own keyring entry.
        const QString keyringService =
            QStringLiteral("velorine-test-%1").arg(QCoreApplication::applicationPid());
        auto vault = std::make_unique<KeychainVault>(keyringService);
        // Taken before the move: TemporaryPreferences owns the vault from here on, so this pointer
        // stays valid only while prefs lives.
        KeychainVault* keychain = vault.get();
        TemporaryPreferences prefs(std::move(vault));
        navigation().registerRoute("/login", [] { return new QLabel; });
        navigation().registerRoute("/admin", [] { return new QLabel; });
        navigation().replaceAll("/login");
        // Created before signing in so the success message is captured.
        QSignalSpy bottom(&notices(), &Notices::bottomMessageRequested);

        LoginController login;
        QCoro::waitFor(login.login("alice.martin@velorine.fr", "secret1", true));
        QCOMPARE(bottom.last().at(0).toString(), QString("Connexion réussie"));
        // False only when the credential store answered; otherwise the vault would hold the token
        // in memory alone.
        QVERIFY(!keychain->inMemoryOnly());
        const QString token = accessToken().value();

        // Another reader of the same entry (the next start) finds the token.
        KeychainVault nextRun(keyringService);
        QCOMPARE(QCoro::waitFor(nextRun.read()), std::optional<QString>(token));
        QVERIFY(!nextRun.inMemoryOnly());
        // The settings file holds the other keys, and no part of the token.
        const QByteArray settings = prefs.settingsFileBytes();
        QVERIFY(settings.contains("remember_me"));
        for (const QString& part : token.split('.'))
            QVERIFY(!settings.contains(part.toLatin1()));

        // Logout removes the stored token, so the second reader no longer finds it.
        QCoro::waitFor(logout());
        QVERIFY(!QCoro::waitFor(nextRun.read()));

        // Navigation, registry and the access token are process-wide, so they are reset by hand
        // here.
        navigation().clear();
        registry().clear();
        setAccessToken(std::nullopt);
    }
};

QTEST_MAIN(KeychainTest)
#include "tst_keychain.moc"
