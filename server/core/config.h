#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <stdexcept>

namespace velorine::server {

// A setting that cannot be used; what() is a French text for the person starting the service.
class ConfigError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ThrottleSettings
{
    int freeFailures = 3;  // failures answered at once
    int lockFailures = 10; // failures after which sign-in is refused (429)
    std::chrono::milliseconds delayStep{500};
    std::chrono::milliseconds maxDelay{4000};
    std::chrono::seconds window{15 * 60}; // failures older than this are forgotten; also the lock time
};

struct Config
{
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 8080;
    QString dataDir;
    // "sqlite" (a file in the data folder) or a postgresql:// URL.
    QString database = QStringLiteral("sqlite");
    QString tlsCertificate;
    QString tlsKey;
    std::chrono::seconds tokenLifetime{10 * 3600};
    // Raw key bytes; empty means the key file of the data folder, created at first start.
    QByteArray signingKey;
    // The address written in reset links; empty means the listen address and port.
    QString publicUrl;
    // smtp://user:password@host:port or smtps://…; empty means files in the outbox folder.
    QString smtpUrl;
    QString mailFrom = QStringLiteral("Velorine <no-reply@velorine.local>");
    int workerThreads = 0; // 0: sized to the machine
    std::size_t maxBodyBytes = 1024 * 1024;
    std::chrono::seconds readTimeout{10};
    std::chrono::seconds keepAliveTimeout{5};
    int keepAliveMaxRequests = 100;
    ThrottleSettings throttle;
    bool logRequests = true;

    bool usesTls() const { return !tlsCertificate.isEmpty(); }
    QString effectivePublicUrl(quint16 boundPort) const;

    // Command line first, then environment variables (VELORINE_…), then the settings file (--config, or
    // VELORINE_CONFIG, or velorine-server.ini in the data folder). Throws ConfigError.
    static Config load(const QStringList& arguments, const QProcessEnvironment& environment);
    // Refuses settings that cannot work together (plain HTTP away from loopback, half a TLS pair).
    void check() const;
};

// "36000", "600s", "30m", "10h".
std::chrono::seconds parseDuration(const QString& text);
bool isLoopbackAddress(const QString& address);

} // namespace velorine::server
