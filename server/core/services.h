#pragma once

#include "auth/mailer.h"
#include "auth/throttle.h"
#include "auth/tokens.h"
#include "core/clock.h"
#include "core/config.h"
#include "storage/database.h"

#include <memory>
#include <mutex>

namespace velorine::server {

// What every request handler may use: settings, storage, token signing, sign-in throttling, mail, time.
class Services
{
public:
    // Prepares the data folder, opens and migrates the database, loads or creates the signing key.
    // Throws ConfigError or DatabaseError.
    explicit Services(Config config);
    ~Services();

    const Config& config() const { return m_config; }
    Database& database() { return *m_database; }
    const TokenSigner& tokens() const { return *m_tokens; }
    LoginThrottle& throttle() { return m_throttle; }
    Clock& clock() { return m_clock; }

    Mailer& mailer() { return *m_mailer; }
    void setMailer(std::unique_ptr<Mailer> mailer) { m_mailer = std::move(mailer); }

    // The address written in reset links; known once the service listens.
    QString publicUrl() const;
    void setPublicUrl(QString url);

private:
    Config m_config;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<TokenSigner> m_tokens;
    LoginThrottle m_throttle;
    Clock m_clock;
    std::unique_ptr<Mailer> m_mailer;
    mutable std::mutex m_urlMutex;
    QString m_publicUrl;
};

// Reads the key file of the data folder, or creates it with 32 random bytes readable by the owner only.
std::vector<unsigned char> loadOrCreateSigningKey(const QString& dataDir);

} // namespace velorine::server
