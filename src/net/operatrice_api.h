#pragma once

#include "wire/directory.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/object.hpp>

// Operator accounts. Every failure propagates to the caller.
namespace velorine::operatrice_api {

QCoro::Task<QList<OperatricePtr>> fetchUsers();
QCoro::Task<OperatricePtr> createUser(boost::json::object body);
QCoro::Task<OperatricePtr> updateUser(qint64 userId, boost::json::object body);
// Completes once the service accepted the change; its answer is not read.
QCoro::Task<void> updateUserStatus(qint64 userId, bool active);

} // namespace velorine::operatrice_api
