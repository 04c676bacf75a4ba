#pragma once

#include "storage/database.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>
#include <vector>

// The JSON forms of the directory records, read from storage. Route modules answer with these.
namespace velorine::server::records {

// Which centres a centre list holds.
enum class CentreSet
{
    All,
    AcceptingEmergencies, // "accepte_urgences" true
};

struct CentreParts
{
    bool praticiens = true;  // full practitioner objects
    bool operatrices = true; // assigned accounts; never for an operator
};

// A centre alone ("praticiens" and "operatrices" left out), or nothing when unknown.
std::optional<boost::json::object> centre(QSqlDatabase db, qint64 centreId);
// A centre with the parts asked for, or nothing when unknown.
std::optional<boost::json::object> centre(QSqlDatabase db, qint64 centreId, CentreParts parts);
// Centres in identifier order with their parts.
boost::json::array centres(QSqlDatabase db, CentreSet set, CentreParts parts);
// The active centres assigned to an account, with their practitioners and without accounts.
boost::json::array centresOfAccount(QSqlDatabase db, qint64 userId);

// Full practitioner objects (specialty, document, centre and motif links included), in identifier order.
// With ids, only those practitioners; without, all of them.
boost::json::array praticiens(QSqlDatabase db, const std::optional<std::vector<qint64>>& ids = std::nullopt);
std::optional<boost::json::object> praticien(QSqlDatabase db, qint64 praticienId);

// {"id_user", "email", "nom", "prenom", "role", "statut"}; never the password hash.
std::optional<boost::json::object> account(QSqlDatabase db, qint64 userId);
boost::json::array accounts(QSqlDatabase db);

std::optional<boost::json::object> specialite(QSqlDatabase db, qint64 specialiteId);
std::optional<boost::json::object> motif(QSqlDatabase db, qint64 motifId);
boost::json::array motifsOfSpecialite(QSqlDatabase db, qint64 specialiteId);
std::optional<boost::json::object> document(QSqlDatabase db, qint64 documentId);

// {"praticienId", "centreId", "horaire_prat", "praticien", "centre"} for one practitioner at one centre.
std::optional<boost::json::object> praticienCentreLink(QSqlDatabase db, qint64 praticienId, qint64 centreId);
// {"praticienId", "motifId", "duree", "jours_motif", "motif"}.
std::optional<boost::json::object> praticienMotifLink(QSqlDatabase db, qint64 praticienId, qint64 motifId);

// Whether a row with that identifier exists in a directory table ("centres", "praticiens", …).
bool exists(QSqlDatabase db, const char* table, const char* idColumn, qint64 id);

} // namespace velorine::server::records
