#pragma once

#include "storage/database.h"

#include <string>

namespace velorine::server {

// Creates an active administrator account (the command "velorine-server create-admin"). Throws ConfigError
// with a French text when the address is taken or malformed, or the password has not 12 to 128 characters.
qint64 createAdministrator(Database& database, const std::string& email, const std::string& prenom,
                           const std::string& nom, const std::string& password);

} // namespace velorine::server
