#pragma once

#include "wire/directory.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/object.hpp>

namespace velorine {

// Specialties. Every failure propagates to the caller.
class SpecialiteApi
{
public:
    static QCoro::Task<QList<SpecialitePtr>> getAllspecialites();
    static QCoro::Task<SpecialitePtr> create(boost::json::object body);
    static QCoro::Task<SpecialitePtr> update(qint64 specialiteId, boost::json::object body);
    // DELETE ("delete" is a C++ keyword): true for 200 or 204, false for any other status.
    static QCoro::Task<bool> delete_(qint64 specialiteId);
};

} // namespace velorine
