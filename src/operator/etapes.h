#pragma once

// The numbered steps of a call journal: every step code the console logs, with its kind, label and data
// members in the order the service and the history expect them.

#include <QDate>
#include <QString>
#include <QTime>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>

namespace velorine::op {

namespace calltype {
inline const QString urgence = QStringLiteral("URGENCE");
inline const QString priseRdv = QStringLiteral("PRISE_RDV");
inline const QString deplacerRdv = QStringLiteral("DEPLACER_RDV");
inline const QString infoGenerale = QStringLiteral("INFO_GENERALE");

// Page index (0 to 3, in the order of the sidebar entries) to call type; any other index is informational.
QString forPageIndex(int index);
} // namespace calltype

namespace etapekind {
inline const QString action = QStringLiteral("ACTION");
inline const QString choix = QStringLiteral("CHOIX");
inline const QString question = QStringLiteral("QUESTION");
} // namespace etapekind

// The five optional identifiers a step may carry.
struct EtapeIds
{
    std::optional<qint64> typeUrgId;
    std::optional<qint64> urgenceId;
    std::optional<qint64> specialiteId;
    std::optional<qint64> motifId;
    std::optional<qint64> praticienId;
};

// One step as the pages describe it; TotalController gives it its number when logged.
struct EtapeSpec
{
    QString actionKey;
    boost::json::object data;
    QString label;
    QString type;
    EtapeIds ids;
};

// Dates and date-times travel as local ISO 8601 texts with milliseconds and no zone designator.
QString isoLocal(const QDateTime& dateTime);
QString isoLocal(QDate date);

namespace etapes {
EtapeSpec callStart();
EtapeSpec callEnd();
// true: "Patient nouveau"; false: "Patient existant".
EtapeSpec rdvPatientType(bool nouveauPatient);
EtapeSpec rdvAgeValidation(QDate dateNaissance, int age, bool accepted);
EtapeSpec rdvSelectSpecialite(const QString& nom, qint64 specialiteId);
EtapeSpec rdvSelectMotif(const QString& nom, qint64 motifId);
// First and last name joined by one space and trimmed.
QString praticienDisplayName(const QString& prenom, const QString& nom);
// No display name (the link carries no practitioner) is journaled as "-".
EtapeSpec moveSelectPraticien(const std::optional<QString>& displayName, qint64 praticienId);
// No motif (it could not be resolved) is journaled as "-" with no identifier.
EtapeSpec moveSelectMotif(const std::optional<QString>& nom, std::optional<qint64> motifId);
EtapeSpec moveSetDate(QDate date);
EtapeSpec moveSetTime(QTime time);
EtapeSpec urgSelectType(const QString& nom, qint64 typeUrgId);
EtapeSpec urgQuestionAnswer(const QString& questionText, boost::json::value value,
                            std::optional<qint64> urgenceId);
} // namespace etapes

} // namespace velorine::op
