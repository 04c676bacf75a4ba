#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace velorine {

// Where the access token is kept between runs. The token is a credential: it is never written
// in clear.
class TokenVault
{
public:
    virtual ~TokenVault() = default;

    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<> write(QString token) = 0;
    virtual QCoro::Task<> remove() = 0;
};

// Keeps the token for this process only.
class MemoryVault : public TokenVault
{
public:
    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString token) override;
    QCoro::Task<> remove() override;

private:
    std::optional<QString> token_;
};

// The platform's credential store through QtKeychain (Secret Service or KWallet on Linux, the
// Credential Manager on Windows, the Keychain on macOS). When no store answers, the token is kept
// in memory only for the rest of the process, and a debug line says so.
class KeychainVault : public TokenVault
{
public:
    explicit KeychainVault(QString service = QStringLiteral("Velorine"),
                           QString key = QStringLiteral("access_token"));

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<> write(QString token) override;
    QCoro::Task<> remove() override;

    // True once the credential store has failed and the token lives in memory only.
    bool inMemoryOnly() const { return fallback_.has_value(); }

private:
    void fallBackToMemory(const QString& reason);

    QString service_;
    QString key_;
    std::optional<MemoryVault> fallback_;
};

} // namespace velorine
