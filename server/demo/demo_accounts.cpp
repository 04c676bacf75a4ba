// One administrator and four operators, each with a password generated here and shown once.
#include "auth/passwords.h"
#include "demo/demo.h"

#include <QString>
#include <sodium.h>

namespace velorine::server::demo {
namespace {

// One account to create. centres holds positions in Directory::centres, which are turned into
// identifiers when the account is inserted.
struct AccountSeed
{
    const char* email;
    const char* prenom;
    const char* nom;
    const char* role;
    std::vector<int> centres; // indices in Directory::centres
};

// The first entry has no centres. The highest index used is 4, so Directory::centres must hold at
// least five entries, since seedAccounts indexes it without checking.
const AccountSeed accountSeeds[] = {
    {"direction@velorine.test", "Hélène", "Marchal", "ADMIN", {}},
    {"camille.moreau@velorine.test", "Camille", "Moreau", "OPERATRICE", {0, 3}},
    {"lea.fontaine@velorine.test", "Léa", "Fontaine", "OPERATRICE", {1}},
    {"sarah.morel@velorine.test", "Sarah", "Morel", "OPERATRICE", {2, 4}},
    {"julie.marchand@velorine.test", "Julie", "Marchand", "OPERATRICE", {0, 1, 2, 4}},
};

// 16 characters from an alphabet without look-alikes (no 0/O, 1/l/I): about 93 bits.
std::string generatedPassword()
{
    // 57 symbols. sizeof minus one leaves out the terminating NUL, so it is never drawn, and
    // randombytes_uniform draws each index without modulo bias.
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string password;
    for (int i = 0; i < 16; ++i)
        password += alphabet[randombytes_uniform(sizeof(alphabet) - 1)];
    return password;
}

} // namespace

std::vector<DemoAccount> seedAccounts(QSqlDatabase db, const Directory& directory,
                                      std::vector<Operator>& operators)
{
    std::vector<DemoAccount> accounts;
    for (const AccountSeed& seed : accountSeeds) {
        const std::string password = generatedPassword();
        // email_key is the address lowercased through QString, and statut is bound to true. Only
        // the hash of the password reaches the table.
        const qint64 id =
            Query(db, QStringLiteral("INSERT INTO users (email, email_key, password_hash, nom, prenom, "
                                     "role, statut) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id_user"))
                .bind(seed.email)
                .bind(QString::fromUtf8(seed.email).toLower().toStdString())
                .bind(hashPassword(password))
                .bind(seed.nom)
                .bind(seed.prenom)
                .bind(seed.role)
                .bind(true)
                .scalar();
        // Every seed, the administrator included, is appended to operators with its centre
        // identifiers, so the administrator appears there with an empty list.
        Operator& assigned = operators.emplace_back(Operator{id, {}});
        for (const int centre : seed.centres) {
            assigned.centres.push_back(directory.centres[std::size_t(centre)]);
            Query(db, QStringLiteral("INSERT INTO user_centres (user_id, centre_id) VALUES (?, ?)"))
                .bind(id)
                .bind(directory.centres[std::size_t(centre)])
                .exec();
        }
        // Only the returned accounts carry the plain password.
        accounts.push_back({seed.email, password, seed.role});
    }
    return accounts;
}

} // namespace velorine::server::demo
