/*
 * Builds the journal step descriptions the operator pages log, and maps page indices to call
 * types. Each factory fills an EtapeSpec with a fixed action key, a French label, a kind from
 * etapekind and a JSON data object whose member names and texts are what the journal stores.
 * QStrings enter JSON through a UTF-8 helper and dates through isoLocal. Optional identifiers are
 * set in EtapeIds with designated initialisers, so every other id stays empty.
 */
#include "operator/etapes.h"

#include "net/historique_api.h"

#include <QDateTime>

namespace velorine::op {

namespace {
// The returned view points into storage, so the caller must keep storage alive for as long as the
// view is used.
boost::json::string_view utf8(const QString& text, QByteArray& storage)
{
    storage = text.toUtf8();
    return {storage.constData(), static_cast<std::size_t>(storage.size())};
}

// storage is local but stays alive until the JSON value has been built from the view.
boost::json::value jsonText(const QString& text)
{
    QByteArray storage;
    return boost::json::value(utf8(text, storage));
}

// The parameter order follows EtapeSpec's member order (key, data, label, type, ids). data and ids
// default to empty, so plain steps such as CALL_START pass only the key, the label and the kind.
EtapeSpec make(const char* actionKey, const char* label, const QString& type, boost::json::object data = {},
               EtapeIds ids = {})
{
    return {QString::fromUtf8(actionKey), std::move(data), QString::fromUtf8(label), type, ids};
}
} // namespace

QString calltype::forPageIndex(int index)
{
    // Index 2 gives DEPLACER_RDV; 3, -1 or 7 all fall through to INFO_GENERALE.
    switch (index) {
    case 0:
        return urgence;
    case 1:
        return priseRdv;
    case 2:
        return deplacerRdv;
    default:
        return infoGenerale;
    }
}

QString isoLocal(const QDateTime& dateTime)
{
    return localIsoDateTime(dateTime);
}

// A bare date becomes local midnight before formatting, so moveSetDate and rdvAgeValidation send a
// date-time text whose time part is zero.
QString isoLocal(QDate date)
{
    return isoLocal(QDateTime(date, QTime(0, 0)));
}

namespace etapes {

EtapeSpec callStart()
{
    return make("CALL_START", "Début de l'appel", etapekind::action);
}

EtapeSpec callEnd()
{
    return make("CALL_END", "Fin de l'appel", etapekind::action);
}

EtapeSpec rdvPatientType(bool nouveauPatient)
{
    boost::json::object data;
    // Exactly one of two member names is set, "nouveau patient" or "patient existant", each with
    // the value true, and the label changes with it.
    if (nouveauPatient) {
        data["nouveau patient"] = true;
        return make("RDV_PATIENT_TYPE", "Patient nouveau", etapekind::choix, std::move(data));
    }
    data["patient existant"] = true;
    return make("RDV_PATIENT_TYPE", "Patient existant", etapekind::choix, std::move(data));
}

EtapeSpec rdvAgeValidation(QDate dateNaissance, int age, bool accepted)
{
    boost::json::object data;
    data["dateNaissance"] = jsonText(isoLocal(dateNaissance));
    data["age"] = age;
    // The acceptance is journaled as a sentence, not as a boolean.
    data["accepted"] = accepted ? "Tranche d'age accepté" : "Ce centre n’accepte pas cette tranche d’âge";
    return make("RDV_AGE_VALIDATION", "Âge du patient renseigné", etapekind::question, std::move(data));
}

EtapeSpec rdvSelectSpecialite(const QString& nom, qint64 specialiteId)
{
    boost::json::object data;
    data["nom"] = jsonText(nom);
    return make("RDV_SELECT_SPECIALITE", "Spécialité sélectionnée", etapekind::choix, std::move(data),
                {.specialiteId = specialiteId});
}

EtapeSpec rdvSelectMotif(const QString& nom, qint64 motifId)
{
    boost::json::object data;
    data["nom"] = jsonText(nom);
    return make("RDV_SELECT_MOTIF", "Motif de consultation sélectionné", etapekind::choix, std::move(data),
                {.motifId = motifId});
}

QString praticienDisplayName(const QString& prenom, const QString& nom)
{
    // Trimming removes the joining space when one part is empty: an empty first name and the last
    // name N give "N", not " N".
    return (prenom + QLatin1Char(' ') + nom).trimmed();
}

EtapeSpec moveSelectPraticien(const std::optional<QString>& displayName, qint64 praticienId)
{
    boost::json::object data;
    // The practitioner id is recorded even when the name is absent and "-" is logged in its place.
    data["praticien"] = jsonText(displayName.value_or(QStringLiteral("-")));
    return make("MOVE_SELECT_PRATICIEN", "Praticien concerné", etapekind::choix, std::move(data),
                {.praticienId = praticienId});
}

EtapeSpec moveSelectMotif(const std::optional<QString>& nom, std::optional<qint64> motifId)
{
    boost::json::object data;
    data["motif"] = jsonText(nom.value_or(QStringLiteral("-")));
    // motifId passes through as an optional, so an unresolved motif leaves the id empty in
    // EtapeIds.
    return make("MOVE_SELECT_MOTIF", "Motif", etapekind::choix, std::move(data), {.motifId = motifId});
}

EtapeSpec moveSetDate(QDate date)
{
    boost::json::object data;
    data["date prévue"] = jsonText(isoLocal(date));
    return make("MOVE_SET_DATE", "Date prévue de Rendez vous", etapekind::choix, std::move(data));
}

EtapeSpec moveSetTime(QTime time)
{
    boost::json::object data;
    // The time is sent as 24-hour "HH:mm" only, without seconds.
    data["heure"] = jsonText(time.toString(QStringLiteral("HH:mm")));
    return make("MOVE_SET_TIME", "Heure prévue de Rendez vous", etapekind::choix, std::move(data));
}

EtapeSpec urgSelectType(const QString& nom, qint64 typeUrgId)
{
    boost::json::object data;
    data["nom"] = jsonText(nom);
    return make("URG_SELECT_TYPE", "Type d'urgence sélectionné", etapekind::choix, std::move(data),
                {.typeUrgId = typeUrgId});
}

EtapeSpec urgQuestionAnswer(const QString& questionText, boost::json::value value,
                            std::optional<qint64> urgenceId)
{
    boost::json::object data;
    data["questionText"] = jsonText(questionText);
    // The value is moved in as it is, so an answer keeps its JSON type (boolean, number or text)
    // in the journal.
    data["value"] = std::move(value);
    return make("URG_QUESTION_ANSWER", "Réponse à une question", etapekind::question, std::move(data),
                {.urgenceId = urgenceId});
}

} // namespace etapes
} // namespace velorine::op
