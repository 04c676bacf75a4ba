// velorine-server --demo: a realistic French network of centres, practitioners, protocols, accounts and
// calls, written in one transaction into an empty database.
#include "core/services.h"
#include "demo/demo.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemo, "velorine.server.demo")

namespace velorine::server {
namespace {

// Reports false as soon as one of these six tables has a row; other tables are not consulted.
bool isEmpty(QSqlDatabase db)
{
    for (const char* table :
         {"users", "centres", "praticiens", "specialites", "documents", "type_urgences"}) {
        if (Query(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).scalar() > 0)
            return false;
    }
    return true;
}

// The emptiness check runs inside the same transaction as the inserts, and on a non-empty database
// commit() is never reached. The directory comes first because emergencies, accounts and calls all
// index into it. seedAccounts fills operators, which seedCalls then reads.
std::vector<DemoAccount> seedDemoData(Services& services)
{
    QSqlDatabase db = services.database().connection();
    Transaction transaction(db, services.database().dialect());
    if (!isEmpty(db)) {
        qCWarning(lcDemo,
                  "La base contient déjà des données : les données de démonstration ne sont pas ajoutées.");
        return {};
    }
    const demo::Directory directory = demo::seedDirectory(db);
    const demo::Emergencies emergencies = demo::seedEmergencies(db, directory);
    std::vector<demo::Operator> operators;
    std::vector<DemoAccount> accounts = demo::seedAccounts(db, directory, operators);
    demo::seedCalls(db, directory, emergencies, operators, services.clock().nowMs());
    transaction.commit();
    return accounts;
}

} // namespace

VELORINE_DEMO_SEEDER(seedDemoData)

} // namespace velorine::server
