/*
 * Builds the settings dialog, whose single editable field is the service address, and the
 * terms-of-use dialog. The address field starts from the address the next sign-in would use and is
 * checked by apiUrlProblem(). Saving writes the address to the configuration and marks it pending,
 * so it applies at the next sign-in without touching the running session. Both dialogs are opened
 * with open(), which returns at once, and delete themselves when closed.
 */
#include "app/settings_dialog.h"

#include "app/app_config.h"
#include "app/session.h"
#include "net/api_url.h"
#include "widgets/app_constants.h"
#include "widgets/buttons.h"
#include "widgets/custom_text_field.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcessEnvironment>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace velorine {

namespace {

// The address used by the next sign-in.
QString currentAddress()
{
    // Priority: an address saved earlier in this run, then the one already accepted, then the one
    // resolved from the command line, the environment and the configuration.
    if (const auto pending = pendingApiUrl())
        return *pending;
    if (const auto& accepted = apiBaseUrl())
        return *accepted;
    return resolveApiUrl(QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment(),
                         appConfig());
}

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The heading uses the theme's mediumDisplay style on top of the label's own font.
    label->setFont(themeOf(parent).mediumDisplay.font(label->font()));
    return label;
}

const char* termsText()
{
    return "<h3>Conditions générales d’utilisation</h3>"
           "<p>Velorine est réservé au personnel du service d’accueil téléphonique et aux administrateurs "
           "habilités par les centres. Chaque compte est personnel : ne communiquez jamais votre mot de "
           "passe et déconnectez-vous avant de quitter votre poste.</p>"
           "<p>Les informations consultées ou saisies (coordonnées des centres, praticiens, appels et "
           "données de patients) sont confidentielles. Elles ne servent qu’à l’orientation des appelants "
           "et à la prise de rendez-vous, et ne doivent être ni copiées ni transmises à des tiers.</p>"
           "<p>Chaque appel est journalisé pour le suivi de la qualité et la traçabilité des décisions. "
           "En cas d’urgence vitale, orientez toujours l’appelant vers le 15 ou le 112.</p>";
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent)
    , address_(new CustomTextField(QStringLiteral("Adresse du service"), this))
{
    setWindowTitle(QStringLiteral("Paramètres"));
    setMinimumWidth(480);
    address_->setText(currentAddress());
    // The validator trims the text and treats a missing text as empty; apiUrlProblem() gives
    // nothing for an address it accepts.
    address_->setValidator([](const std::optional<QString>& text) -> std::optional<QString> {
        return apiUrlProblem(text.value_or(QString()).trimmed());
    });
    // Pressing Return in the field saves just as the button does, so both paths go through the
    // same check.
    connect(address_, &CustomTextField::returnPressed, this, &SettingsDialog::save);

    auto* note = new QLabel(QStringLiteral("La nouvelle adresse s’applique à la prochaine connexion."), this);
    note->setWordWrap(true);
    auto* version = new QLabel(QStringLiteral("Version de Velorine : ") + programVersion(), this);
    version->setObjectName("version");

    auto* save = new ActionButton(QStringLiteral("Enregistrer"), this);
    auto* cancel = new CancelButton(this);
    connect(save, &QPushButton::clicked, this, &SettingsDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(heading(QStringLiteral("Paramètres"), this));
    layout->addWidget(address_);
    layout->addWidget(note);
    layout->addWidget(version);
    layout->addLayout(buttons);
}

void SettingsDialog::save()
{
    // A rejected address leaves the dialog open and stores nothing.
    if (!address_->validate())
        return;
    const QString address = address_->text().trimmed();
    // Stored under kApiUrlSettingsKey and synced at once, then made pending for this run's next
    // sign-in.
    appConfig().setValue(QString::fromLatin1(kApiUrlSettingsKey), address);
    appConfig().sync();
    setPendingApiUrl(address);
    accept();
}

SettingsDialog* openSettingsDialog(QWidget* parent)
{
    auto* dialog = new SettingsDialog(parent);
    // The dialog is freed when it closes. The returned pointer is valid only until the user closes
    // the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void openTermsDialog(QWidget* parent)
{
    // A non-empty "cgu_url" in the configuration takes precedence and opens outside the program;
    // otherwise the built-in text is shown.
    const QString address = appConfig().value(cguUrlKey).toString();
    if (!address.isEmpty()) {
        QDesktopServices::openUrl(QUrl(address));
        return;
    }
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("termsDialog");
    dialog->setWindowTitle(QStringLiteral("Conditions générales d’utilisation"));
    dialog->resize(560, 420);
    auto* text = new QTextBrowser(dialog);
    // termsText() is UTF-8, hence fromUtf8 for its accented letters and typographic apostrophes.
    text->setHtml(QString::fromUtf8(termsText()));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button emits rejected, which closes the dialog; WA_DeleteOnClose then deletes it.
    QObject::connect(close, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(close);
    dialog->open();
}

} // namespace velorine
