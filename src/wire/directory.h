#pragma once

#include "wire/schedule.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <boost/json.hpp>
#include <memory>
#include <optional>

// Reference-data records: centres, practitioners, operator accounts, specialties, motifs, documents and the
// links between them. Records are held by shared_ptr and compare by identity; fromJson throws DecodeError.
namespace velorine {

struct Centre;
struct Praticien;
struct Operatrice;
struct Specialite;
struct MotifConsultation;
struct Document;
struct PraticienCentreLink;
struct PraticienSpecialiteLink;
struct PraticienMotifConsultationLink;
struct PraticienDocumentLink;
struct SpecialiteAvecMotifs;

using CentrePtr = std::shared_ptr<Centre>;
using PraticienPtr = std::shared_ptr<Praticien>;
using OperatricePtr = std::shared_ptr<Operatrice>;
using SpecialitePtr = std::shared_ptr<Specialite>;
using MotifConsultationPtr = std::shared_ptr<MotifConsultation>;
using DocumentPtr = std::shared_ptr<Document>;
using PraticienCentreLinkPtr = std::shared_ptr<PraticienCentreLink>;
using PraticienSpecialiteLinkPtr = std::shared_ptr<PraticienSpecialiteLink>;
using PraticienMotifConsultationLinkPtr = std::shared_ptr<PraticienMotifConsultationLink>;
using PraticienDocumentLinkPtr = std::shared_ptr<PraticienDocumentLink>;
using SpecialiteAvecMotifsPtr = std::shared_ptr<SpecialiteAvecMotifs>;

// A medical or dental centre. Not copyable because of its observable status; use clone().
struct Centre
{
    qint64 idCentre = 0;
    QString nom;
    QString tel;
    QString email;
    std::optional<QString> responsable;
    std::optional<QString> numsiret;
    Schedule horaire;
    std::optional<bool> nvPt;
    std::optional<bool> accepteUrgences;
    std::optional<qint64> ageMinCentre;
    std::optional<qint64> ageMaxCentre;
    std::optional<QString> noShow;
    std::optional<QString> annulation;
    // "acces", "tarifs", "preparer_visite", kept as received.
    std::optional<boost::json::object> informations;
    // "statut_centre": active (true) or disabled; watched by list rows.
    QProperty<bool> statutCentre{true};
    QList<PraticienPtr> praticiens;
    QList<OperatricePtr> operatrices;

    static CentrePtr fromJson(const boost::json::value& value);
    // "id_centre" .. "statut_centre" in wire order, absent values as null; the lists are not written.
    boost::json::object toJson() const;
    // A new record with the same values and the current status (nested records shared).
    CentrePtr clone() const;
};

// A practitioner. Not copyable because of its observable status; use clone().
struct Praticien
{
    qint64 idPraticien = 0;
    std::optional<QString> nomPratic;
    std::optional<QString> prenomPratic;
    // "retard", "organisation", "notesurgences", kept as received.
    std::optional<boost::json::object> restriction;
    std::optional<qint64> ageMinPrat;
    std::optional<qint64> ageMaxPrat;
    bool urgence = false;
    // "statut_praticien": active or disabled; watched by list rows.
    QProperty<bool> statutPraticien{true};
    QList<SpecialitePtr> specialites;
    QList<DocumentPtr> documents;

    static PraticienPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
    PraticienPtr clone() const;
};

// An operator user account. Not copyable because of its observable status; use clone().
struct Operatrice
{
    qint64 idUser = 0;
    QString email;
    QString nom;
    QString prenom;
    QString role;
    // "statut": active or disabled; watched by list rows.
    QProperty<bool> statut{true};

    static OperatricePtr fromJson(const boost::json::value& value);
    OperatricePtr clone() const;
};

struct Specialite
{
    qint64 idSpecialite = 0;
    QString nomSpec;

    static SpecialitePtr fromJson(const boost::json::value& value);
    // Only {"nom_spec": ...}.
    boost::json::object toJson() const;
};

struct MotifConsultation
{
    qint64 idMotif = 0;
    QString nom;
    bool nouveauPatient = false;
    bool patientExistant = false;
    bool enfant = false;
    // Prerequisite examinations as received, normally {"Pano": bool, "ConeBeam": bool}; null when absent.
    boost::json::value prerequis;
    qint64 specialiteId = 0;

    static MotifConsultationPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
};

struct Document
{
    qint64 idDocument = 0;
    QString libelle;
    std::optional<QString> description;

    static DocumentPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
};

struct PraticienCentreLink
{
    qint64 praticienId = 0;
    qint64 centreId = 0;
    CentrePtr centre;
    Schedule horairePrat;
    PraticienPtr praticien;

    static PraticienCentreLinkPtr fromJson(const boost::json::value& value);
    // "praticienId", "centreId", "horaire_prat".
    boost::json::object toJson() const;
};

struct PraticienSpecialiteLink
{
    qint64 praticienId = 0;
    qint64 specialiteId = 0;
    boost::json::value joursDedie;
    SpecialitePtr specialite;

    static PraticienSpecialiteLinkPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
};

struct PraticienMotifConsultationLink
{
    qint64 praticienId = 0;
    qint64 motifId = 0;
    // Minutes.
    qint64 duree = 0;
    // Day name -> array of {"periode": ...}, kept as received.
    std::optional<boost::json::object> joursMotif;
    MotifConsultationPtr motif;

    static PraticienMotifConsultationLinkPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
};

struct PraticienDocumentLink
{
    qint64 praticienId = 0;
    qint64 documentId = 0;
    bool obligatoire = false;
    std::optional<QString> remarque;
    DocumentPtr document;

    // Reads "praticienId" else "praticien_id", "documentId" else "document_id".
    static PraticienDocumentLinkPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
};

struct SpecialiteAvecMotifs
{
    qint64 idSpecialite = 0;
    QString nomSpec;
    QList<MotifConsultationPtr> motifs;

    static SpecialiteAvecMotifsPtr fromJson(const boost::json::value& value);
    boost::json::object toJson() const;
};

} // namespace velorine
