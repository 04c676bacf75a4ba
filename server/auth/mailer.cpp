/*
 * Turns a mail message into the full text with headers, then either writes it as a new file in an
 * outbox folder or leaves sending to the mailer from makeSmtpMailer; makeMailer picks by whether
 * the SMTP URL is empty.
 */
#include "auth/mailer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <stdexcept>

namespace velorine::server {

QString mailText(const QString& from, const MailMessage& message)
{
    const auto date = QDateTime::currentDateTime().toString(Qt::RFC2822Date);
    return QStringLiteral(
               "From: %1\r\nTo: %2\r\nSubject: =?UTF-8?B?%3?=\r\nDate: %4\r\nMIME-Version: 1.0\r\n"
               "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n%5")
        .arg(from, message.to, QString::fromLatin1(message.subject.toUtf8().toBase64()), date,
             QString(message.body).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

OutboxMailer::OutboxMailer(QString folder, QString from)
    : m_folder(std::move(folder))
    , m_from(std::move(from))
{}

void OutboxMailer::send(const MailMessage& message)
{
    if (!QDir().mkpath(m_folder)) {
        throw std::runtime_error("Dossier d’envoi inaccessible");
    }
    // A UTC timestamp to the millisecond plus a random UUID, so two messages in the same
    // millisecond still get distinct names.
    const auto name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + '-' +
                      QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".eml");
    QFile file(QDir(m_folder).filePath(name));
    // NewOnly makes the open fail instead of overwriting an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        throw std::runtime_error("Message impossible à écrire");
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(mailText(m_from, message).toUtf8());
}

} // namespace velorine::server

namespace velorine::server {

std::unique_ptr<Mailer> makeMailer(const QString& smtpUrl, const QString& outboxFolder, const QString& from)
{
    if (smtpUrl.isEmpty()) {
        return std::make_unique<OutboxMailer>(outboxFolder, from);
    }
    return makeSmtpMailer(smtpUrl, from);
}

} // namespace velorine::server
