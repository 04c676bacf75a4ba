#pragma once

#include "wire/directory.h"
#include "wire/schedule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <memory>
#include <optional>

// The call journal (built during a call, read back by the history) and the appointment decision.
namespace velorine {

struct HistoriqueEtapeDto;
struct HistoriqueAppelDto;
struct HistoriqueAppel;
struct RdvDecision;
struct PraticienDecision;
struct DocumentDecision;

using HistoriqueEtapeDtoPtr = std::shared_ptr<HistoriqueEtapeDto>;
using HistoriqueAppelDtoPtr = std::shared_ptr<HistoriqueAppelDto>;
using HistoriqueAppelPtr = std::shared_ptr<HistoriqueAppel>;
using RdvDecisionPtr = std::shared_ptr<RdvDecision>;
using PraticienDecisionPtr = std::shared_ptr<PraticienDecision>;
using DocumentDecisionPtr = std::shared_ptr<DocumentDecision>;

// One step of a call journal.
struct HistoriqueEtapeDto
{
    // Position in the call, from 1.
    qint64 ordre = 0;
    // "ACTION", "CHOIX" or "QUESTION".
    QString type;
    QString label;
    // The step's details, normally an object; may be null.
    boost::json::value data;
    // The step code, e.g. "CALL_START".
    std::optional<QString> actionKey;
    std::optional<qint64> typeUrgId;
    std::optional<qint64> urgenceId;
    std::optional<qint64> specialiteId;
    std::optional<qint64> motifId;
    std::optional<qint64> praticienId;

    static HistoriqueEtapeDtoPtr fromJson(const boost::json::value& value);
    // "ordre", "type", "label", "data" (null written as {}), then the action key and identifiers only when
    // set.
    boost::json::object toJson() const;
};

// The journal of one call as sent when it ends.
struct HistoriqueAppelDto
{
    qint64 centreId = 0;
    // "URGENCE", "PRISE_RDV", "DEPLACER_RDV" or "INFO_GENERALE".
    QString type;
    QList<HistoriqueEtapeDtoPtr> etapes;
    // The decision reached; null when none.
    boost::json::value decision;
    std::optional<qint64> urgenceId;
    // Sent as "delais_propose".
    std::optional<QString> delaisPropose;

    // "centreId", "type", "etapes" always, then "decision", "urgenceId", "delais_propose" only when set.
    boost::json::object toJson() const;
};

// A journaled call as the history reads it back.
struct HistoriqueAppel
{
    qint64 idAppel = 0;
    // ISO 8601 date-time text as received.
    QString dateAppel;
    QString type;
    QList<HistoriqueEtapeDtoPtr> etapes;
    OperatricePtr user;
    CentrePtr centre;

    // Also checks "userId", "centreId" (integers) and "decision" (null, or an object whose "resultat" is null
    // or an object) without keeping them.
    static HistoriqueAppelPtr fromJson(const boost::json::value& value);
};

// A document a proposed practitioner requires.
struct DocumentDecision
{
    qint64 idDocument = 0;
    QString libelle;
    bool obligatoire = false;
    std::optional<QString> remarque;

    static DocumentDecisionPtr fromJson(const boost::json::value& value);
    // "idDocument", "libelle", "obligatoire", "remarque" (null included).
    boost::json::object toJson() const;
};

// One practitioner proposed by the decision engine.
struct PraticienDecision
{
    qint64 idPraticien = 0;
    QString nom;
    QString prenom;
    // Range texts as received, not parsed.
    ScheduleTexts horairePrat;
    // Minutes.
    qint64 dureeMotif = 0;
    JoursMotif joursMotif;
    QList<DocumentDecisionPtr> documents;

    static PraticienDecisionPtr fromJson(const boost::json::value& value);
    // "idPraticien", "nom", "prenom", "horaire_prat", "dureeMotif", "joursMotif", "documents".
    boost::json::object toJson() const;
};

// The decision engine's answer.
struct RdvDecision
{
    QList<PraticienDecisionPtr> praticiens;
    QStringList prerequis;

    // Reads the nested answer {"praticiens": {"prerequis": [...], "praticiens": [...]}}.
    static RdvDecisionPtr fromJson(const boost::json::value& value);
    // The flat form kept in the journal: {"prerequis": [...], "praticiens": [...]}.
    boost::json::object toJson() const;
};

} // namespace velorine
