#include "auth/mailer.h"
#include "core/config.h"

namespace velorine::server {

std::unique_ptr<Mailer> makeSmtpMailer(const QString& url, const QString&)
{
    throw ConfigError("Envoi SMTP non disponible : " + url.toStdString());
}

} // namespace velorine::server
