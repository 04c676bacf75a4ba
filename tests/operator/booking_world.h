#pragma once

// Small worlds for the booking and move tests: one centre with one practitioner (hours, a required document),
// two specialties and their motifs, stored in a real in-process service; and the client signed in as an
// operator of that centre.

#include "app/registry.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "operator/total_controller.h"
#include "test_service.h"
#include "wire/json.h"

#include <QCoroTask>
#include <QTest>

namespace velorine::testing {

struct BookingWorld
{
    qint64 centre = 0;
    qint64 praticien = 0;
    qint64 soins = 0;
    qint64 detartrage = 0;
    qint64 carie = 0;
    qint64 orthodontie = 0;
    qint64 bilan = 0;
    qint64 carteVitale = 0;

    struct Options
    {
        QString nom = QStringLiteral("Centre dentaire Bellecour");
        std::optional<bool> nvPt = true;
        std::optional<qint64> ageMin = 18;
        std::optional<qint64> ageMax = 65;
    };

    static BookingWorld create(TestService& service, const Options& options)
    {
        BookingWorld world;
        world.centre = service.addCentre(options.nom);
        service.exec(QStringLiteral("UPDATE centres SET nv_pt = ?, age_min_centre = ?, age_max_centre = ? "
                                    "WHERE id_centre = ?"),
                     {options.nvPt ? QVariant(*options.nvPt) : QVariant(), nullable(options.ageMin),
                      nullable(options.ageMax), world.centre});
        world.praticien = service.addPraticien(QStringLiteral("Martin"), QStringLiteral("Claire"));
        service.linkPraticienCentre(world.praticien, world.centre,
                                    R"({"lundi":["08:00-12:00","14:00-18:00"],"mardi":[]})");
        world.soins = service.addSpecialite(QStringLiteral("Soins dentaires"));
        world.orthodontie = service.addSpecialite(QStringLiteral("Orthodontie"));
        for (qint64 specialite : {world.soins, world.orthodontie})
            service.insert(QStringLiteral("praticien_specialites"),
                           {{"praticien_id", world.praticien}, {"specialite_id", specialite}});
        world.detartrage =
            service.addMotif(world.soins, QStringLiteral("Détartrage"), R"({"Pano":true,"ConeBeam":false})");
        world.carie = service.addMotif(world.soins, QStringLiteral("Carie"));
        world.bilan = service.addMotif(world.orthodontie, QStringLiteral("Bilan orthodontique"));
        service.insert(QStringLiteral("praticien_motifs"),
                       {{"praticien_id", world.praticien},
                        {"motif_id", world.detartrage},
                        {"duree", 30},
                        {"jours_motif", R"({"lundi":[{"periode":"matin"}]})"}});
        world.carteVitale = service.addDocument(QStringLiteral("Carte Vitale"));
        service.insert(
            QStringLiteral("praticien_documents"),
            {{"praticien_id", world.praticien}, {"document_id", world.carteVitale}, {"obligatoire", true}});
        return world;
    }

    static QVariant nullable(const std::optional<qint64>& value)
    {
        return value ? QVariant(*value) : QVariant();
    }
};

// Points the client at `baseUrl` with `token` as the session's token.
inline void signInClient(const QString& baseUrl, const QString& token)
{
    setApiBaseUrl(baseUrl);
    setAccessToken(token);
}

// The call controller, registered as the operator window does; a call started on `centre` with the
// operator's centres loaded.
inline op::TotalController* startCallOn(qint64 centre)
{
    auto* total = registry().ensure<op::TotalController>(Lifetime::Permanent);
    total->startCall();
    QCoro::waitFor(total->fetchCentres());
    total->setCentre(centre);
    return total;
}

inline QByteArray jsonText(const boost::json::value& value)
{
    return json::serialize(value);
}

// The journal steps logged so far, each in its sent form.
inline QList<QByteArray> stepTexts(const op::TotalController& total)
{
    QList<QByteArray> texts;
    for (const HistoriqueEtapeDtoPtr& etape : total.etapes())
        texts << json::serialize(etape->toJson());
    return texts;
}

} // namespace velorine::testing
