/*
 * Start-up steps that main runs in order: application names, French locale and Qt translations;
 * resolving and validating the service address; a palette that follows the theme controller; and
 * restoring the session from the stored token. applyServiceAddress turns an ApiUrlError into a
 * returned reason, which main shows on RefusedAddressPage instead of routing. restoreSession runs
 * after the window is shown and yields the route to open.
 */
#include "app/startup.h"

#include "app/app_config.h"
#include "app/navigation.h"
#include "app/observe.h"
#include "app/preferences.h"
#include "app/registry.h"
#include "app/settings_dialog.h"
#include "app/theme_controller.h"
#include "app/token.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "net/errors.h"
#include "widgets/app_constants.h"
#include "widgets/buttons.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>
#include <QVBoxLayout>

namespace velorine {

void configureApplication(QApplication& app)
{
    app.setOrganizationName(QStringLiteral("Velorine"));
    app.setApplicationName(QStringLiteral("velorine"));
    app.setApplicationDisplayName(QStringLiteral("Velorine"));
    app.setApplicationVersion(programVersion());
    // Set before any widget exists, so every QLocale built later without arguments formats numbers
    // and dates in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Qt's own texts (dialog buttons, date pickers) in French.
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application, so it lives as long as the app; when loading fails it is never
    // installed and only a debug line is written.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                         QStringLiteral("_"), translations))
        QApplication::installTranslator(translator);
    else
        qDebug() << "Traductions françaises de Qt introuvables dans" << translations;
}

std::optional<QString> applyServiceAddress()
{
    // resolveApiUrl always returns some text, falling back to the default, so a refusal can only
    // come from setApiBaseUrl's validation, which clears any earlier address before throwing.
    const QString address =
        resolveApiUrl(QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment(), appConfig());
    try {
        setApiBaseUrl(address);
        return std::nullopt;
    } catch (const ApiUrlError& e) {
        return QString::fromUtf8(e.what());
    }
}

void installTheme()
{
    auto* theme = registry().ensure<ThemeController>(Lifetime::Permanent);
    const auto apply = [](bool dark) {
        QApplication::setPalette((dark ? darkTheme() : lightTheme()).palette());
    };
    // The palette is applied once now for the stored mode; ever then re-applies it each time the
    // bindable dark value changes.
    apply(theme->isDark());
    ever(theme, theme->bindableDark(), apply);
}

QCoro::Task<QString> restoreSession()
{
    // A stored token is installed even when it is expired or does not decode; startRoute alone
    // decides whether it leads past /login.
    const std::optional<QString> token = co_await preferences().readToken();
    if (token)
        setAccessToken(*token);
    // Current UTC time is the expiry reference: a token whose exp lies one second in the past
    // yields /login.
    co_return startRoute(token, QDateTime::currentDateTimeUtc());
}

RefusedAddressPage::RefusedAddressPage(const QString& reason, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("refusedAddressPage");
    // The page always uses the light palette, whatever the theme mode; autofill paints its
    // background with it.
    setPalette(lightTheme().palette());
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("Adresse du service refusée"), this);
    title->setFont(lightTheme().largeDisplay.font(title->font()));
    auto* text = new QLabel(reason, this);
    text->setObjectName("reason");
    text->setWordWrap(true);
    // Plain text, so a refusal reason that quotes a user-supplied address is never rendered as
    // rich text.
    text->setTextFormat(Qt::PlainText);
    auto* hint = new QLabel(QStringLiteral("Corrigez l’option --api-url, la variable VELORINE_API_URL ou le "
                                           "réglage « api_url », ou saisissez une autre adresse."),
                            this);
    hint->setWordWrap(true);
    auto* change = new ActionButton(QStringLiteral("Saisir une autre adresse"), this);
    connect(change, &QPushButton::clicked, this, [this] {
        SettingsDialog* dialog = openSettingsDialog(window());
        // Only an accepted dialog leads to the sign-in route, replacing everything including this
        // page; a cancelled dialog leaves the page in place.
        connect(dialog, &QDialog::accepted, this, [] { navigation().replaceAll(QStringLiteral("/login")); });
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(64, 64, 64, 64);
    layout->setSpacing(16);
    // One stretch above and two below place the content about a third of the way down the page.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(hint);
    layout->addWidget(change, 0, Qt::AlignLeft);
    layout->addStretch(2);
}

} // namespace velorine
