#include "core/admin_account.h"

#include "auth/passwords.h"
#include "core/config.h"
#include "core/errors.h"

#include <QString>

namespace velorine::server {

qint64 createAdministrator(Database& database, const std::string& email, const std::string& prenom,
                           const std::string& nom, const std::string& password)
{
    const QString address = QString::fromStdString(email).trimmed();
    const auto at = address.indexOf('@');
    if (at <= 0 || at == address.size() - 1 || address.contains(' ')) {
        throw ConfigError("Adresse e-mail invalide : " + email);
    }
    try {
        checkNewPassword(password);
    } catch (const HttpError& error) {
        throw ConfigError(error.what());
    }
    const auto hash = hashPassword(password);
    auto db = database.connection();
    Transaction transaction(db, database.dialect());
    const auto key = address.toLower().toStdString();
    if (Query(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE email_key = ?")).bind(key).scalar() > 0) {
        throw ConfigError("Un compte utilise déjà l’adresse " + address.toStdString());
    }
    const qint64 id =
        Query(db, QStringLiteral("INSERT INTO users (email, email_key, password_hash, nom, prenom, role, "
                                 "statut) VALUES (?, ?, ?, ?, ?, 'ADMIN', ?) RETURNING id_user"))
            .bind(address.toStdString())
            .bind(key)
            .bind(hash)
            .bind(nom)
            .bind(prenom)
            .bind(true)
            .scalar();
    transaction.commit();
    return id;
}

} // namespace velorine::server
