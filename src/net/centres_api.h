#pragma once

#include "wire/directory.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

// Centres: directory, the operator's own centres, their specialties, and the links to practitioners and
// operators. Every failure propagates to the caller.
namespace velorine::centres_api {

QCoro::Task<QList<CentrePtr>> getcenters();
// The centres of the signed-in operator.
QCoro::Task<QList<CentrePtr>> getcentersforOp();
// The answer as received: an array the caller decodes itself.
QCoro::Task<boost::json::array> getSpecialites_centre(qint64 centreId);
QCoro::Task<QList<SpecialiteAvecMotifsPtr>> getSpecialitesCentre(qint64 centreId);
QCoro::Task<QList<PraticienCentreLinkPtr>> getcentresprat(qint64 praticienId);
QCoro::Task<CentrePtr> create_centre(boost::json::object body);
QCoro::Task<CentrePtr> update_centre(qint64 centreId, boost::json::object body);
QCoro::Task<CentrePtr> setStatus_centre(qint64 centreId, bool status);
QCoro::Task<bool> setOperatricesForCentre(qint64 centreId, QList<qint64> userIds);
QCoro::Task<bool> setPraticiensForCentre(qint64 centreId, QList<qint64> praticienIds);
QCoro::Task<PraticienCentreLinkPtr> create_horaire_prat(boost::json::object body);

} // namespace velorine::centres_api
