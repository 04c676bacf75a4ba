/*
 * Holds the account preferences as one lazily built, process-wide object. Flags and the e-mail go
 * to QSettings and are synced to storage on every change. The access token goes through a
 * TokenVault whose operations are awaited. instance() builds the default store on first use unless
 * install() set one first, and clear() empties both parts.
 */
#include "app/preferences.h"

#include <QDebug>

namespace velorine {

namespace {

std::unique_ptr<Preferences>& installed()
{
    static std::unique_ptr<Preferences> preferences;
    return preferences;
}

} // namespace

Preferences::Preferences(std::unique_ptr<QSettings> settings, std::unique_ptr<TokenVault> vault)
    : settings_(std::move(settings))
    , vault_(std::move(vault))
{}

Preferences& Preferences::instance()
{
    auto& preferences = installed();
    // A default store is built only when nothing has been installed; a store passed to install()
    // beforehand is used as is.
    if (!preferences) {
        // VELORINE_TOKEN_STORE=memory keeps the token for this process only (throwaway demo sessions).
        std::unique_ptr<TokenVault> vault;
        if (qEnvironmentVariable("VELORINE_TOKEN_STORE") == QLatin1String("memory")) {
            qDebug() << "Jeton d'accès gardé en mémoire seulement (VELORINE_TOKEN_STORE=memory)";
            vault = std::make_unique<MemoryVault>();
        } else {
            vault = std::make_unique<KeychainVault>();
        }
        preferences = std::make_unique<Preferences>(std::make_unique<QSettings>(), std::move(vault));
    }
    return *preferences;
}

void Preferences::install(std::unique_ptr<Preferences> preferences)
{
    // The previous store is destroyed here, so references taken from instance() earlier must not
    // outlive this call.
    installed() = std::move(preferences);
}

std::optional<bool> Preferences::boolValue(const QString& key) const
{
    const QVariant value = settings_->value(key);
    // An absent key gives nullopt, so callers can tell a value that was never set from false.
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

void Preferences::setBool(const QString& key, bool value)
{
    settings_->setValue(key, value);
    // Synced at once, so the change reaches storage even if the process ends right after.
    settings_->sync();
}

void Preferences::remove(const QString& key)
{
    settings_->remove(key);
    settings_->sync();
}

QCoro::Task<std::optional<QString>> Preferences::readToken()
{
    co_return co_await vault_->read();
}

QCoro::Task<> Preferences::writeToken(QString token)
{
    co_await vault_->write(std::move(token));
}

QCoro::Task<> Preferences::removeToken()
{
    co_await vault_->remove();
}

QCoro::Task<> Preferences::clear()
{
    // Settings are emptied before the token removal is awaited, so a vault failure still leaves
    // the settings cleared.
    settings_->clear();
    settings_->sync();
    co_await vault_->remove();
}

} // namespace velorine
