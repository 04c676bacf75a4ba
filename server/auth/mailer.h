#pragma once

#include <QString>
#include <memory>

namespace velorine::server {

struct MailMessage
{
    QString to;
    QString subject;
    QString body; // plain text
};

class Mailer
{
public:
    virtual ~Mailer() = default;
    // Throws std::runtime_error when the message cannot be handed over.
    virtual void send(const MailMessage& message) = 0;
};

// Writes each message as a file of the outbox folder (owner-only permissions), for a machine without mail
// server or for tests.
class OutboxMailer : public Mailer
{
public:
    OutboxMailer(QString folder, QString from);
    void send(const MailMessage& message) override;
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
    QString m_from;
};

// Sends through an SMTP server: smtp://[user:password@]host[:port] (STARTTLS required unless the host is
// local) or smtps://… (TLS from the start). Throws ConfigError on a URL it cannot use.
std::unique_ptr<Mailer> makeSmtpMailer(const QString& url, const QString& from);

// The full message (headers and body) as written to the outbox or sent over SMTP.
QString mailText(const QString& from, const MailMessage& message);

// The SMTP mailer for smtp:// (STARTTLS when offered) or smtps:// URLs, or the outbox mailer when the URL is
// empty.
std::unique_ptr<Mailer> makeMailer(const QString& smtpUrl, const QString& outboxFolder, const QString& from);

} // namespace velorine::server
