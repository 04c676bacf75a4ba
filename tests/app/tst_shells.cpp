/*
 * A widget test that drives the application window through the sign-in page, the administrator
 * shell and the operator shell, and saves a screenshot of each state into the screenshot
 * directory. init builds a fresh state for every test: temporary preferences, an INI
 * configuration, an administrator token stored and made current, the theme, three routes and a
 * shown 1366×820 window. cleanup takes that state down again. Each test navigates with
 * navigation().replaceAll, casts currentScreen() to the page it expects and checks layout or
 * state. Layout, animations and palette changes settle through the event loop, so most checks use
 * the QTRY macros, which poll until the condition holds.
 */
#include "admin/admin_shell.h"
#include "admin/admin_shell_controller.h"
#include "app/app_config.h"
#include "app/app_window.h"
#include "app/login_page.h"
#include "app/navigation.h"
#include "app/notices.h"
#include "app/observe.h"
#include "app/paged_area.h"
#include "app/registry.h"
#include "app/session.h"
#include "app/settings_dialog.h"
#include "app/sidebar_parts.h"
#include "app/startup.h"
#include "app/theme_controller.h"
#include "app_test_helpers.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "operator/operatrice_shell.h"
#include "widgets/app_constants.h"
#include "widgets/custom_text_field.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace velorine;
using namespace velorine::testing;

class ShellsTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests; save writes its PNG files into this directory, so it must exist
    // first.
    void initTestCase() { QDir().mkpath(VELORINE_SCREENSHOT_DIR); }

    void init()
    {
        prefs = std::make_unique<TemporaryPreferences>();
        // The configuration file sits beside the temporary preferences file with a ".config"
        // suffix, so each test gets its own file instead of a shared one.
        installAppConfig(
            std::make_unique<QSettings>(prefs->settingsPath() + ".config", QSettings::IniFormat));
        setApiBaseUrl("http://127.0.0.1:9");
        token = makeToken({{"role", "ADMIN"},
                           {"exp", inOneHour()},
                           {"email", "alice.martin@velorine.fr"},
                           {"prenom", "Alice"},
                           {"nom", "Martin"}});
        // Waits for the asynchronous write, so the token is in the store before any screen reads
        // it; footerOpensSettingsAndLogsOut later checks that logging out empties this store.
        QCoro::waitFor(preferences().writeToken(token));
        setAccessToken(token);
        installTheme();
        // Routes are registered again in each test because cleanup clears navigation; each factory
        // builds a new page every time its route is opened.
        navigation().registerRoute("/login", [] { return new LoginPage; });
        navigation().registerRoute("/admin", [] { return new admin::AdminShell; });
        navigation().registerRoute("/operatrice", [] { return new op::OperatriceShell; });
        window = std::make_unique<AppWindow>();
        window->resize(1366, 820);
        window->show();
        // grab() and the simulated clicks need a mapped window; a failure here stops the test
        // before any navigation.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        // Routes, registered services and the window go first, and the configuration and
        // preferences go after them, so no live page still refers to them.
        navigation().clear();
        registry().clear();
        window.reset();
        // No event loop runs between tests, so pending deleteLater calls are delivered here while
        // the configuration and preferences still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        installAppConfig(nullptr);
        prefs.reset();
        setAccessToken(std::nullopt);
        // The dark-theme tests change the application palette, and this resets it so the next test
        // starts from the light theme.
        QApplication::setPalette(lightTheme().palette());
    }

    void signInScreens()
    {
        navigation().replaceAll("/login");
        auto* login = qobject_cast<LoginPage*>(navigation().currentScreen());
        // The logo width follows the window size: 350 at 1366×820 and 250 at 460×420. The width
        // changes only after a layout pass, hence the polling compare.
        QTRY_COMPARE(login->logo()->width(), 350);
        // The card is capped at 600 pixels even though the window is wider.
        QVERIFY(login->card()->width() <= 600);
        save("sign-in");

        // A small window: the smaller logo, and the page scrolls instead of squeezing the card.
        window->resize(460, 420);
        QTRY_COMPARE(login->logo()->width(), 250);
        QTRY_VERIFY(login->scrollArea()->verticalScrollBar()->maximum() > 0);
        save("sign-in-small");

        window->resize(1366, 820);
        QTRY_COMPARE(login->logo()->width(), 350);
        // The "forgot password" link replaces the current screen with the reset page, which the
        // cast then checks.
        QTest::mouseClick(login->forgotLink(), Qt::LeftButton);
        QVERIFY(qobject_cast<ForgetPasswordPage*>(navigation().currentScreen()));
        save("password-reset");
    }

    void termsDialog()
    {
        navigation().replaceAll("/login");
        auto* login = qobject_cast<LoginPage*>(navigation().currentScreen());
        // Waits until the link has been laid out, so the click lands on it.
        QTRY_VERIFY(login->termsLink()->height() > 0);
        QTest::mouseClick(login->termsLink(), Qt::LeftButton);
        // The terms dialog is found by its object name among the window's children; reject()
        // closes it so no dialog stays open into cleanup.
        auto* terms = window->findChild<QDialog*>("termsDialog");
        QVERIFY(terms);
        QTRY_VERIFY(terms->isVisible());
        terms->reject();
    }

    void adminShellBothThemes()
    {
        navigation().replaceAll("/admin");
        auto* shell = qobject_cast<admin::AdminShell*>(navigation().currentScreen());
        QVERIFY(shell);
        // The footer is filled from the token's claims. The name line joins prenom and nom with a
        // space.
        QTRY_COMPARE(shell->sidebar()->footer()->emailLine(), QString("alice.martin@velorine.fr"));
        QCOMPARE(shell->sidebar()->footer()->nameLine(), QString("Alice Martin"));
        // The first entry is selected when the shell opens.
        QVERIFY(shell->sidebar()->item(0)->isSelected());
        save("admin-light");

        // One click on the theme button makes three checks true: the controller reports dark, the
        // preference is stored as true, and the shell palette reaches the dark background. Only
        // the palette needs polling.
        QTest::mouseClick(shell->sidebar()->themeButton(), Qt::LeftButton);
        QVERIFY(registry().find<ThemeController>()->isDark());
        QCOMPARE(preferences().boolValue(Preferences::darkModeKey), std::optional<bool>(true));
        QTRY_COMPARE(shell->palette().color(QPalette::Window), darkTheme().background);
        // Opens the footer's settings section so the dark screenshot shows it as well.
        openSettingsSection(shell->sidebar());
        save("admin-dark");
    }

    void adminEntriesSlideThroughPages()
    {
        navigation().replaceAll("/admin");
        auto* shell = qobject_cast<admin::AdminShell*>(navigation().currentScreen());
        // The controller is found in the registry, not in the shell, which is what lets the second
        // half of this test see it outlive the shell.
        auto* controller = registry().find<admin::AdminShellController>();
        QList<int> indexes;
        // The watcher scopes the subscription to this test: it is destroyed at the end of the
        // function and takes the callback with it.
        QObject watcher;
        // indexes records every value the controller's page index takes while the test runs.
        ever(&watcher, controller->bindablePageIndex(), [&](int index) { indexes << index; });

        QTest::mouseClick(shell->sidebar()->item(6), Qt::LeftButton); // "Urgences" from "Dashboard"
        QCOMPARE(controller->pageIndex(), 6);                         // at once
        // The controller's index jumps at once, while the paged area is still animating towards
        // page 6.
        QVERIFY(shell->pages()->isAnimating());
        QTRY_VERIFY(!shell->pages()->isAnimating());
        QCOMPARE(shell->pages()->currentIndex(), 6);
        QCOMPARE(controller->pageIndex(), 6);
        QVERIFY(shell->sidebar()->item(6)->isSelected());
        QVERIFY(!shell->sidebar()->item(0)->isSelected());
        // The highlight ran through the pages passed on the way.
        QVERIFY2(indexes.size() > 2 && indexes.first() == 6, qPrintable(QDebug::toString(indexes)));
        // After the first value (6), the recorded indexes never go down, and the size check
        // requires at least two of them.
        QVERIFY(std::is_sorted(indexes.begin() + 1, indexes.end()));

        // A second "/admin" in the same run reuses the controller and reopens on its page.
        navigation().replaceAll("/login");
        navigation().replaceAll("/admin");
        shell = qobject_cast<admin::AdminShell*>(navigation().currentScreen());
        // The registry is cleared only in cleanup, so the same controller pointer comes back and
        // the new shell opens on the page it kept.
        QCOMPARE(registry().find<admin::AdminShellController>(), controller);
        QCOMPARE(shell->pages()->currentIndex(), 6);
        QVERIFY(shell->sidebar()->item(6)->isSelected());
    }

    void footerOpensSettingsAndLogsOut()
    {
        // "Remember me" is turned off before logging out; the end of this test expects the stored
        // token to be gone.
        preferences().setBool(Preferences::rememberMeKey, false);
        navigation().replaceAll("/admin");
        auto* sidebar = qobject_cast<admin::AdminShell*>(navigation().currentScreen())->sidebar();
        // The settings section stays hidden until the footer is clicked.
        QVERIFY(!sidebar->settingsSection()->isVisible());
        openSettingsSection(sidebar);

        QTest::mouseClick(sidebar->settingsSection()->settingsItem(), Qt::LeftButton);
        // Clicking the settings entry creates the settings dialog as a child of the window.
        auto* dialog = window->findChild<SettingsDialog*>();
        QVERIFY(dialog);
        QVERIFY(
            dialog->findChild<QLabel*>("version")->text().endsWith(QCoreApplication::applicationVersion()));
        // The address field shows the base URL set in init.
        QCOMPARE(dialog->addressField()->text(), QString("http://127.0.0.1:9"));
        save("settings-dialog", dialog);
        // A clear-text address off this machine is refused; a loopback one waits for the next sign-in.
        dialog->addressField()->setText("http://reception.example.fr");
        // save() is called directly instead of through a button; a refused address leaves an error
        // text on the field and no pending URL.
        dialog->save();
        QVERIFY(!dialog->addressField()->errorText().isEmpty());
        QVERIFY(!pendingApiUrl());
        dialog->addressField()->setText("http://127.0.0.1:8181");
        dialog->save();
        // The accepted address is both pending and written to the configuration, while the current
        // base URL stays at the address set in init.
        QCOMPARE(pendingApiUrl(), std::optional<QString>("http://127.0.0.1:8181"));
        QCOMPARE(appConfig().value("api_url").toString(), QString("http://127.0.0.1:8181"));
        QCOMPARE(apiBaseUrl(), std::optional<QString>("http://127.0.0.1:9"));
        // cleanup does not reset the pending URL, so it is cleared here.
        setPendingApiUrl({});

        QTest::mouseClick(sidebar->settingsSection()->logoutItem(), Qt::LeftButton);
        // Logging out leaves only "/login" on the route stack and clears the in-memory token and
        // the stored one.
        QTRY_COMPARE(navigation().routes(), QStringList{"/login"});
        QVERIFY(!accessToken());
        QVERIFY(!QCoro::waitFor(preferences().readToken()));
        // The configuration outlives the emptied store.
        QCOMPARE(appConfig().value("api_url").toString(), QString("http://127.0.0.1:8181"));
    }

    void operatorShellBothThemes()
    {
        navigation().replaceAll("/operatrice");
        QVERIFY(qobject_cast<op::OperatriceShell*>(navigation().currentScreen()));
        save("operatrice-light");
        // Toggles the controller directly rather than through a sidebar button.
        registry().find<ThemeController>()->toggleTheme();
        save("operatrice-dark");
    }

    void refusedAddressScreen()
    {
        // This route exists only for this test; cleanup's navigation().clear() removes it again.
        navigation().registerRoute("/adresse-refusee", [] {
            return new RefusedAddressPage("L’adresse du service doit commencer par https://");
        });
        navigation().replaceAll("/adresse-refusee");
        // A top notice and a bottom success notice are shown together so one screenshot holds both
        // over the page.
        notices().show("Erreur", "Exception: Centre introuvable");
        notices().showBottom("Connexion réussie", Notices::success);
        save("refused-address-with-notices");
    }

private:
    // Opens the sidebar footer and waits until the settings section is visible and at least two
    // item heights tall, enough room for the settings and logout entries, so the clicks that
    // follow reach them.
    void openSettingsSection(admin::SidebarAdmin* sidebar)
    {
        QTest::mouseClick(sidebar->footer(), Qt::LeftButton);
        QVERIFY(sidebar->footer()->isOpen());
        SettingsSection* section = sidebar->settingsSection();
        QTRY_VERIFY(section->isVisible() &&
                    section->height() >= 2 * section->settingsItem()->sizeHint().height());
    }

    // Without a widget, the whole window is captured. processEvents flushes pending layout and
    // paint work first, so the image shows the state just checked. The file is named "<name>.png"
    // in the screenshot directory.
    void save(const QString& name, QWidget* widget = nullptr)
    {
        QWidget* target = widget ? widget : window.get();
        QCoreApplication::processEvents();
        QVERIFY(target->grab().save(QStringLiteral(VELORINE_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

    // Fresh for each test: created in init and released in cleanup after the configuration that
    // points next to it.
    std::unique_ptr<TemporaryPreferences> prefs;
    std::unique_ptr<AppWindow> window;
    // The encoded administrator token that init writes to preferences and makes current.
    QString token;
};

// QTEST_MAIN creates a QApplication, which widgets need, and runs every private slot as a test.
QTEST_MAIN(ShellsTest)
#include "tst_shells.moc"
