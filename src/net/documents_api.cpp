/*
 * Thin wrappers that map each document operation to one HttpReq call on the /documents paths,
 * choosing the verb, the converter and whether the bearer token is sent. Creation and assignment
 * pass auth explicitly because post sends no token by default, while get, put and delete always
 * carry it.
 */
#include "net/documents_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine {

QCoro::Task<QList<DocumentPtr>> DocumentApi::getAllDocs()
{
    return HttpReq::get(QStringLiteral("/documents"), convert::listOf<Document>("Document"));
}

QCoro::Task<DocumentPtr> DocumentApi::createDoc(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/documents"), std::move(body), convert::record<Document>(), true);
}

QCoro::Task<DocumentPtr> DocumentApi::updateDoc(qint64 documentId, boost::json::object body)
{
    return HttpReq::put(QStringLiteral("/documents/%1").arg(documentId), std::move(body),
                        convert::record<Document>());
}

QCoro::Task<bool> DocumentApi::deleteDoc(qint64 documentId)
{
    return HttpReq::delete_(QStringLiteral("/documents/%1").arg(documentId));
}

QCoro::Task<boost::json::value> DocumentApi::assignDocToPraticien(boost::json::object body)
{
    return HttpReq::post(QStringLiteral("/documents/assign"), std::move(body), convert::unchanged, true);
}

} // namespace velorine
