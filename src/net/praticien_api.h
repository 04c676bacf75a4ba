#pragma once

#include "wire/directory.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/object.hpp>

// Practitioners: directory, status and specialties. Every failure propagates to the caller.
namespace velorine::praticien_api {

QCoro::Task<QList<PraticienPtr>> getAllPraticiens();
// The practitioners of a centre, each link carrying its practitioner.
QCoro::Task<QList<PraticienCentreLinkPtr>> getPraticiensByCentre(qint64 centreId);
QCoro::Task<PraticienPtr> createpraticien(boost::json::object body);
QCoro::Task<PraticienPtr> updatepraticien(qint64 praticienId, boost::json::object body);
QCoro::Task<PraticienPtr> setStatus_Praticien(qint64 praticienId, bool status);
QCoro::Task<bool> assignSpecialite(qint64 praticienId, QList<qint64> specialiteIds);

} // namespace velorine::praticien_api
