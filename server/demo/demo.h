#pragma once

#include "core/demo_hook.h"
#include "storage/database.h"

#include <vector>

// The pieces of the demonstration data, written in one transaction by seedDemoData.
namespace velorine::server::demo {

// Identifiers of what the directory part created, for the parts that refer to it.
struct Directory
{
    std::vector<qint64> centres;     // in the order of the centre table; the last one is inactive
    std::vector<qint64> specialites; // omnipratique, orthodontie, parodontologie, implantologie, pédodontie,
                                     // médecine générale
    std::vector<std::vector<qint64>> motifs; // per specialty, in the order of its motif table
    std::vector<qint64> praticiens;
};

struct Emergencies
{
    std::vector<qint64> types;
    // Protocols by centre (index in Directory::centres) then by type; 0 where a centre takes no emergencies.
    std::vector<std::vector<qint64>> protocols;
};

struct Operator
{
    qint64 id = 0;
    std::vector<qint64> centres;
};

Directory seedDirectory(QSqlDatabase db);
Emergencies seedEmergencies(QSqlDatabase db, const Directory& directory);
// The accounts with freshly generated passwords; operators are assigned to centres of the directory.
std::vector<DemoAccount> seedAccounts(QSqlDatabase db, const Directory& directory,
                                      std::vector<Operator>& operators);
// Calls of the last days, journaled as the operator console would, with decisions computed by the engines.
void seedCalls(QSqlDatabase db, const Directory& directory, const Emergencies& emergencies,
               const std::vector<Operator>& operators, qint64 nowMs);

} // namespace velorine::server::demo
