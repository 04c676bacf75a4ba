#pragma once

#include "wire/directory.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/object.hpp>

namespace velorine {

// Consultation motifs and their settings per practitioner. Every failure propagates to the caller.
class MotifConsultationApi
{
public:
    static QCoro::Task<QList<MotifConsultationPtr>> getBySpecialite(qint64 specialiteId);
    static QCoro::Task<MotifConsultationPtr> create(boost::json::object body);
    static QCoro::Task<MotifConsultationPtr> update(qint64 motifId, boost::json::object body);
    // DELETE ("delete" is a C++ keyword): true for 200 or 204, false for any other status.
    static QCoro::Task<bool> delete_(qint64 motifId);
    static QCoro::Task<QList<PraticienMotifConsultationLinkPtr>> fetchPraticienMotifs(qint64 praticienId);
    // `duree` in minutes; `joursMotif` maps a day name to its list of {"periode": ...}.
    static QCoro::Task<PraticienMotifConsultationLinkPtr>
    assignMotifToPraticien(qint64 duree, boost::json::object joursMotif, qint64 motifId, qint64 praticienId);
};

} // namespace velorine
