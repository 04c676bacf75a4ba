#pragma once

#include "storage/database.h"

namespace velorine::server {

// Applies the numbered migrations not yet recorded in schema_migrations, each in its own transaction.
// Several service processes sharing one PostgreSQL serialise on an advisory lock.
void runMigrations(QSqlDatabase db, Dialect dialect);

// The highest migration number this build knows.
int latestMigration();

} // namespace velorine::server
