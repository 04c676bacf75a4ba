#pragma once

#include "wire/directory.h"
#include "wire/emergency.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/object.hpp>

namespace velorine {

// Emergency types, emergency protocols and the evaluation of a caller's answers. Every failure propagates
// to the caller.
class UrgencesApi
{
public:
    static QCoro::Task<QList<TypeUrgPtr>> getAllTypeUrgences();
    static QCoro::Task<TypeUrgPtr> createTypeUrg(boost::json::object body);
    static QCoro::Task<TypeUrgPtr> updateTypeUrg(qint64 typeId, boost::json::object body);
    // True for 200 or 204, false for any other status.
    static QCoro::Task<bool> deleteTypeUrg(qint64 typeId);

    static QCoro::Task<QList<CentrePtr>> listCentresAcceptingUrgences();
    static QCoro::Task<QList<UrgencePtr>> getUrgencesParCentreandType(qint64 centreId, qint64 typeId);
    static QCoro::Task<UrgencePtr> getUrgenceById(qint64 urgenceId);
    static QCoro::Task<UrgencePtr> createUrgence(boost::json::object body);
    static QCoro::Task<UrgencePtr> updateUrgence(qint64 urgenceId, boost::json::object body);
    // True for 200 or 204, false for any other status.
    static QCoro::Task<bool> deleteUrgence(qint64 urgenceId);

    // Sent with the bearer token: the evaluation reveals a centre's protocols.
    static QCoro::Task<EvaluationResultPtr> evaluate(boost::json::object body);
};

} // namespace velorine
