#pragma once

#include "wire/directory.h"

#include <QCoroTask>
#include <QList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace velorine {

// Documents a patient brings, and their assignment to practitioners. Every failure propagates to the caller.
class DocumentApi
{
public:
    static QCoro::Task<QList<DocumentPtr>> getAllDocs();
    static QCoro::Task<DocumentPtr> createDoc(boost::json::object body);
    static QCoro::Task<DocumentPtr> updateDoc(qint64 documentId, boost::json::object body);
    // True for 200 or 204, false for any other status.
    static QCoro::Task<bool> deleteDoc(qint64 documentId);
    // The answer as received.
    static QCoro::Task<boost::json::value> assignDocToPraticien(boost::json::object body);
};

} // namespace velorine
