/*
 * Wraps the motif endpoints and the per-practitioner motif links in single HttpReq calls; lists
 * decode item by item, and single answers go through fromJson of the matching record type.
 */
#include "net/motif_consultation_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

namespace velorine {

QCoro::Task<QList<MotifConsultationPtr>> MotifConsultationApi::getBySpecialite(qint64 specialiteId)
{
    return HttpReq::get(QStringLiteral("/motifs/specialite/%1").arg(specialiteId),
                        convert::listOf<MotifConsultation>("MotifConsultation"));
}

QCoro::Task<MotifConsultationPtr> MotifConsultationApi::create(boost::json::object body)
{
    // Creation asks for the token explicitly, while the put in update always sends it.
    return HttpReq::post(QStringLiteral("/motifs"), std::move(body), convert::record<MotifConsultation>(),
                         true);
}

QCoro::Task<MotifConsultationPtr> MotifConsultationApi::update(qint64 motifId, boost::json::object body)
{
    return HttpReq::put(QStringLiteral("/motifs/%1").arg(motifId), std::move(body),
                        convert::record<MotifConsultation>());
}

QCoro::Task<bool> MotifConsultationApi::delete_(qint64 motifId)
{
    return HttpReq::delete_(QStringLiteral("/motifs/%1").arg(motifId));
}

QCoro::Task<QList<PraticienMotifConsultationLinkPtr>>
MotifConsultationApi::fetchPraticienMotifs(qint64 praticienId)
{
    return HttpReq::get(QStringLiteral("/praticien-motifs/praticien/%1").arg(praticienId),
                        convert::listOf<PraticienMotifConsultationLink>("PraticienMotifConsultationLink"));
}

QCoro::Task<PraticienMotifConsultationLinkPtr>
MotifConsultationApi::assignMotifToPraticien(qint64 duree, boost::json::object joursMotif, qint64 motifId,
                                             qint64 praticienId)
{
    // The body is built here from the duration and the day map under the keys "duree" and
    // "jours_motif", so callers cannot add other members.
    boost::json::object body{{"duree", duree}, {"jours_motif", std::move(joursMotif)}};
    // Chained arg fills %1 and then %2: motif 7 and practitioner 3 give
    // "/praticien-motifs/7/praticien/3".
    return HttpReq::post(QStringLiteral("/praticien-motifs/%1/praticien/%2").arg(motifId).arg(praticienId),
                         std::move(body), convert::record<PraticienMotifConsultationLink>(), true);
}

} // namespace velorine
