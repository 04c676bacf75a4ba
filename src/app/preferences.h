#pragma once

#include "app/token_vault.h"

#include <QCoroTask>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace velorine {

// The preferences store of the user account, opened once and shared: "remember_me",
// "isDarkMode" and "email" in QSettings, "access_token" in the credential store only.
class Preferences
{
public:
    static inline const QString rememberMeKey = QStringLiteral("remember_me");
    static inline const QString darkModeKey = QStringLiteral("isDarkMode");
    static inline const QString emailKey = QStringLiteral("email");

    Preferences(std::unique_ptr<QSettings> settings, std::unique_ptr<TokenVault> vault);

    // The process-wide store; install() replaces it (start-up, tests).
    static Preferences& instance();
    static void install(std::unique_ptr<Preferences> preferences);

    QSettings& settings() { return *settings_; }

    std::optional<bool> boolValue(const QString& key) const;
    void setBool(const QString& key, bool value);
    void remove(const QString& key);

    QCoro::Task<std::optional<QString>> readToken();
    QCoro::Task<> writeToken(QString token);
    QCoro::Task<> removeToken();

    // Empties the whole store, token included.
    QCoro::Task<> clear();

private:
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<TokenVault> vault_;
};

inline Preferences& preferences()
{
    return Preferences::instance();
}

} // namespace velorine
