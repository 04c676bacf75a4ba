// The move/cancel controller: practitioners and motifs shown once, the organisation text, the summary log
// journaled as the call's decision, and answers that come back after the call ended or the controller went.

#include "app/notices.h"
#include "booking_world.h"
#include "operator/deplacer/deplacer_controller.h"
#include "scripted_http.h"

#include <QSignalSpy>
#include <QTest>

using namespace velorine;
using namespace velorine::op;
using namespace velorine::testing;

namespace {

// A fixed instant keeps the log's timestamp comparable, written as "2026-03-02T09:30:00.000".
const QDateTime stamp(QDate(2026, 3, 2), QTime(9, 30));

// A centre (5) whose answers repeat a practitioner-centre link and a motif link.
void scriptDuplicates(ScriptedHttp& http)
{
    // The duplicate practitioner 12 differs only in hours (lundi first, mardi second), and
    // practitioner 13 has none. The duplicate motif 40 differs in duree (20 first, 45 second), and
    // motif 41 has no motif object. The tests expect the first of each duplicate to be kept.
    http.answer("/centre/my-centres", R"([{"id_centre":5,"nom":"Centre Saxe"}])");
    http.answer("/centre/5/praticiens",
                R"([{"praticienId":12,"centreId":5,"horaire_prat":{"lundi":["08:00-12:00"]},)"
                R"("praticien":{"id_praticien":12,"nom_pratic":"Durand","prenom_pratic":"Paul"}},)"
                R"({"praticienId":12,"centreId":5,"horaire_prat":{"mardi":["14:00-18:00"]},)"
                R"("praticien":{"id_praticien":12,"nom_pratic":"Durand","prenom_pratic":"Paul"}},)"
                R"({"praticienId":13,"centreId":5,"praticien":{"id_praticien":13}}])");
    http.answer("/praticien-motifs/praticien/12",
                R"([{"praticienId":12,"motifId":40,"duree":20,"motif":{"id_motif":40,"nom":"Contrôle"}},)"
                R"({"praticienId":12,"motifId":40,"duree":45,"motif":{"id_motif":40,"nom":"Contrôle"}},)"
                R"({"praticienId":12,"motifId":41,"duree":30}])");
    // The journal post is answered 201, so ending a call on this script succeeds.
    http.answer("/historique/create", "{}", 201);
}

} // namespace

class TestDeplacerController : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and deleted in cleanupTestCase, so every test shares one
    // service and its world.
    TestService* m_service = nullptr;
    QString m_token;
    QString m_adminToken;
    BookingWorld m_world;

    DeplacerController* controller()
    {
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        return registry().ensure<DeplacerController>(Lifetime::Route, *total);
    }

    // The scripted tests write such keys by hand, as "12-5" for practitioner 12 at centre 5.
    QString key() const { return DeplacerController::_pcKey(m_world.praticien, m_world.centre); }

private slots:
    void initTestCase()
    {
        m_service = new TestService;
        m_world = BookingWorld::create(*m_service, {});
        // The practitioner's restriction mixes padded, empty and plain organisation entries.
        // validatedMove expects "Salle 2, Badge à l’accueil" from them, and expects the
        // notesurgences value under notesUrgences in the log.
        m_service->exec(
            QStringLiteral("UPDATE praticiens SET restriction = ? WHERE id_praticien = ?"),
            {QStringLiteral(R"({"retard":"10 minutes","organisation":[" Salle 2 ","","Badge à l’accueil"],)"
                            R"("notesurgences":"Prévenir le secrétariat"})"),
             m_world.praticien});
        m_token = m_service->operatorToken({m_world.centre});
        m_adminToken = m_service->adminToken();
    }

    // Each test starts signed in against the real service; the scripted tests then sign in again
    // against their own ScriptedHttp.
    void init() { signInClient(m_service->baseUrl(), m_token); }
    void cleanup() { registry().clear(); }
    void cleanupTestCase() { delete m_service; }

    void organisationText_data()
    {
        QTest::addColumn<QByteArray>("restriction");
        QTest::addColumn<QString>("text");
        QTest::newRow("no restriction") << QByteArray() << "-";
        QTest::newRow("no organisation member") << QByteArray(R"({"retard":"5 min"})") << "-";
        QTest::newRow("list: blanks trimmed, empty dropped")
            << QByteArray(R"({"organisation":[" Salle 2 ","","Badge"]})") << "Salle 2, Badge";
        // Numbers are kept as text, blank entries are dropped and texts are trimmed: [3,"  "," a"]
        // gives "3, a". A missing, empty or wrongly typed member gives "-".
        QTest::newRow("list of numbers and texts")
            << QByteArray(R"({"organisation":[3,"  "," a"]})") << "3, a";
        QTest::newRow("empty list") << QByteArray(R"({"organisation":[]})") << "-";
        QTest::newRow("text trimmed")
            << QByteArray(R"({"organisation":"  Sonner deux fois "})") << "Sonner deux fois";
        QTest::newRow("blank text") << QByteArray(R"({"organisation":"   "})") << "-";
        QTest::newRow("other type") << QByteArray(R"({"organisation":true})") << "-";
    }

    void organisationText()
    {
        QFETCH(QByteArray, restriction);
        QFETCH(QString, text);
        std::optional<boost::json::object> object;
        // An empty restriction stands for a practitioner without restriction (nullopt).
        if (!restriction.isEmpty())
            object = json::parse(restriction).as_object();
        QCOMPARE(DeplacerController::organisationText(object), text);
    }

    void duplicatesShownOnce()
    {
        ScriptedHttp http;
        scriptDuplicates(http);
        signInClient(http.baseUrl(), m_token);
        DeplacerController* deplacer = controller();
        startCallOn(5);
        // Two entries, not three: the second link of practitioner 12 is dropped.
        QTRY_COMPARE(deplacer->praticiens().size(), 2);
        // The first link's hours are kept; the mardi hours of the duplicate are not merged in.
        QCOMPARE(deplacer->praticiens().at(0)->horairePrat.keys(), QStringList{QStringLiteral("lundi")});
        QCOMPARE(deplacer->praticiens().at(1)->praticienId, 13);

        // The motifs are fetched inside this coroutine, so they are readable as soon as waitFor
        // returns.
        QCoro::waitFor(deplacer->setPraticienByKey(QStringLiteral("12-5")));
        QCOMPARE(deplacer->motifs().size(), 2);
        // Motif 40 keeps the duree 20 of its first link; the 45-minute duplicate is dropped.
        QCOMPARE(deplacer->motifs().at(0)->duree, 20);
        QCOMPARE(deplacer->motifs().at(1)->motifId, 41);
    }

    void emptyLog()
    {
        // With nothing chosen, the log holds defaults only: empty lists and objects, nulls,
        // organisation "-", and the given timestamp.
        QCOMPARE(
            jsonText(controller()->buildDeplacementLog(stamp)),
            QByteArray(
                R"({"prerequis":[],"joursMotif":{},"duree":null,"retard":null,"organisation":"-",)"
                R"("notesUrgences":null,"horairesPraticien":{},"timestamp":"2026-03-02T09:30:00.000"})"));
    }

    // Every input journaled, the summary shown, and the log built from what practitioner and motif impose.
    void validatedMove()
    {
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        DeplacerController* deplacer = controller();
        startCallOn(m_world.centre);
        // The real world has one practitioner at its centre.
        QTRY_COMPARE(deplacer->praticiens().size(), 1);

        QCoro::waitFor(deplacer->setPraticienByKey(key()));
        QCOMPARE(deplacer->motifs().size(), 1);
        deplacer->setMotifById(m_world.detartrage);
        deplacer->setDateRdv(QDate(2026, 4, 7));
        // A date alone does not allow the move; the time is still missing.
        QVERIFY(!deplacer->canDeplacer());
        deplacer->setHeureRdv(QTime(9, 5));
        QVERIFY(deplacer->canDeplacer());

        QSignalSpy notices(&velorine::notices(), &Notices::noticeRequested);
        deplacer->lancerDeplacement();
        // lancerDeplacement completes synchronously, so the result and loading state are checked
        // right after it.
        QVERIFY(deplacer->hasResult());
        QVERIFY(!deplacer->isLoading());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(),
                 QVariantList({QStringLiteral("Succès"), QStringLiteral("Décision reçue avec succès !")}));

        const QByteArray praticien = QByteArray::number(m_world.praticien);
        const QByteArray motif = QByteArray::number(m_world.detartrage);
        QCOMPARE(
            stepTexts(*total).mid(1),
            QList<QByteArray>(
                {R"({"ordre":2,"type":"CHOIX","label":"Praticien concerné","data":{"praticien":"Claire Martin"},)"
                 R"("actionKey":"MOVE_SELECT_PRATICIEN","praticienId":)" +
                     praticien + "}",
                 R"({"ordre":3,"type":"CHOIX","label":"Motif","data":{"motif":"Détartrage"},)"
                 R"("actionKey":"MOVE_SELECT_MOTIF","motifId":)" +
                     motif + "}",
                 R"({"ordre":4,"type":"CHOIX","label":"Date prévue de Rendez vous",)"
                 R"("data":{"date prévue":"2026-04-07T00:00:00.000"},"actionKey":"MOVE_SET_DATE"})",
                 R"({"ordre":5,"type":"CHOIX","label":"Heure prévue de Rendez vous",)"
                 R"("data":{"heure":"09:05"},"actionKey":"MOVE_SET_TIME"})"}));
        // Prerequisites, motif days, duree and hours come from the booking world, while retard,
        // organisation and notes come from the restriction set in initTestCase.
        QCOMPARE(
            jsonText(deplacer->buildDeplacementLog(stamp)),
            QByteArray(R"({"prerequis":["Pano"],"joursMotif":{"lundi":[{"periode":"matin"}]},"duree":30,)"
                       R"("retard":"10 minutes","organisation":"Salle 2, Badge à l’accueil",)"
                       R"("notesUrgences":"Prévenir le secrétariat",)"
                       R"("horairesPraticien":{"lundi":["08:00-12:00","14:00-18:00"],"mardi":[]},)"
                       R"("timestamp":"2026-03-02T09:30:00.000"})"));

        // Any change of an input hides the summary.
        deplacer->setHeureRdv(QTime(10, 0));
        QVERIFY(!deplacer->hasResult());
    }

    void otherPractitionerClearsMotif()
    {
        ScriptedHttp http;
        scriptDuplicates(http);
        signInClient(http.baseUrl(), m_token);
        DeplacerController* deplacer = controller();
        startCallOn(5);
        QTRY_COMPARE(deplacer->praticiens().size(), 2);
        QCoro::waitFor(deplacer->setPraticienByKey(QStringLiteral("12-5")));
        deplacer->setMotifById(40);
        QCOMPARE(deplacer->selectedMotifObj()->motifId, 40);

        // The task is not awaited yet: the motif and its list are cleared as soon as the new
        // practitioner is chosen. No answer is scripted for practitioner 13's motifs, and the list
        // is still empty once the task ends.
        QCoro::Task<> choice = deplacer->setPraticienByKey(QStringLiteral("13-5"));
        QVERIFY(!deplacer->selectedMotifId());
        QVERIFY(deplacer->motifs().isEmpty());
        QCoro::waitFor(choice);
        QVERIFY(deplacer->motifs().isEmpty());
    }

    void invalidSelection()
    {
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        DeplacerController* deplacer = controller();
        startCallOn(m_world.centre);
        QTRY_COMPARE(deplacer->praticiens().size(), 1);
        QCoro::waitFor(deplacer->setPraticienByKey(key()));
        // Motif 999 belongs to no link of the practitioner; the step at index 2 is still
        // journaled, with data "-" and no motifId.
        deplacer->setMotifById(999);
        deplacer->setDateRdv(QDate(2026, 4, 7));
        deplacer->setHeureRdv(QTime(9, 0));
        QCOMPARE(jsonText(total->etapes().at(2)->data), QByteArray(R"({"motif":"-"})"));
        QVERIFY(!total->etapes().at(2)->motifId);

        QSignalSpy notices(&velorine::notices(), &Notices::noticeRequested);
        deplacer->lancerDeplacement();
        QVERIFY(!deplacer->hasResult());
        // An unknown motif refuses the move with an error notice and shows no result.
        QCOMPARE(notices.first(), QVariantList({QStringLiteral("Erreur"),
                                                QStringLiteral("Sélection praticien/motif invalide.")}));
    }

    // Ended on this page without validating: the log of what was chosen is stored as the decision.
    void callEndedWithoutValidating()
    {
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        DeplacerController* deplacer = controller();
        startCallOn(m_world.centre);
        // The type is set so that the call is stored as DEPLACER_RDV.
        total->setCallType(calltype::deplacerRdv);
        deplacer->setDateRdv(QDate(2026, 4, 7));
        QCoro::waitFor(total->endCall());
        QVERIFY(!total->isCallActive());
        // Ending the call empties the controller's lists and the chosen date.
        QVERIFY(deplacer->praticiens().isEmpty());
        QVERIFY(!deplacer->dateRdv());

        const HttpReply history = m_service->call(
            "GET", QStringLiteral("/historique?centreId=%1").arg(m_world.centre), QByteArray(), m_adminToken);
        QCOMPARE(history.status, 200);
        const boost::json::array calls = history.json().as_array();
        QCOMPARE(calls.size(), std::size_t(1));
        const boost::json::object& call = calls.front().as_object();
        QCOMPARE(json::toQString(call.at("type").as_string()), QStringLiteral("DEPLACER_RDV"));
        QStringList codes;
        for (const boost::json::value& etape : call.at("etapes").as_array())
            codes << json::toQString(etape.at("actionKey").as_string());
        QCOMPARE(codes, QStringList({"CALL_START", "MOVE_SET_DATE", "CALL_END"}));
        boost::json::object decision = call.at("decision").at("resultat").as_object();
        // The timestamp is the moment the call ended, so it is removed before comparing the rest
        // of the log.
        QVERIFY(decision.erase("timestamp"));
        QCOMPARE(jsonText(decision),
                 QByteArray(R"({"prerequis":[],"joursMotif":{},"duree":null,"retard":null,)"
                            R"("organisation":"-","notesUrgences":null,"horairesPraticien":{}})"));
    }

    // The motifs of a chosen practitioner arrive after "Fin d’appel": no step is added to any journal.
    void motifsAfterCallEnd()
    {
        ScriptedHttp http;
        scriptDuplicates(http);
        signInClient(http.baseUrl(), m_token);
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        DeplacerController* deplacer = controller();
        startCallOn(5);
        total->setCallType(calltype::deplacerRdv);
        QTRY_COMPARE(deplacer->praticiens().size(), 2);

        http.hold();
        QCoro::Task<> choice = deplacer->setPraticienByKey(QStringLiteral("12-5"));
        // Waits until the motif request has gone out, so that its answer is the one that arrives
        // late.
        QTRY_COMPARE(http.count("/praticien-motifs/praticien/12"), 1);
        QCoro::Task<> end = total->endCall();
        // The journal request has gone out, so the call has already logged its end.
        QTRY_COMPARE(http.count("/historique/create"), 1);

        // While the journal is being sent, the call has logged its end and takes no further step.
        http.release("/praticien-motifs/praticien/12");
        QCoro::waitFor(choice);
        // The late answer still fills the motif list, but no step follows CALL_END.
        QCOMPARE(deplacer->motifs().size(), 2);
        QCOMPARE(total->etapes().last()->actionKey.value_or(QString()), QStringLiteral("CALL_END"));

        http.release();
        QCoro::waitFor(end);
        const boost::json::value sent = json::parse(http.requests().last().body);
        // Only start and end were sent; the practitioner step the late answer would have added is
        // absent.
        QCOMPARE(sent.at("etapes").as_array().size(), std::size_t(2));
        // The steps are emptied once the journal has been sent.
        QVERIFY(total->etapes().isEmpty());
    }

    // Answers arriving after logout released the controller touch nothing.
    void answersAfterRelease()
    {
        ScriptedHttp http;
        scriptDuplicates(http);
        signInClient(http.baseUrl(), m_token);
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        DeplacerController* deplacer = controller();
        startCallOn(5);
        QTRY_COMPARE(deplacer->praticiens().size(), 2);

        http.hold();
        QCoro::Task<> praticiens = deplacer->fetchPraticiensByCentre();
        QCoro::Task<> choice = deplacer->setPraticienByKey(QStringLiteral("12-5"));
        QTRY_COMPARE(http.count("/praticien-motifs/praticien/12"), 1);
        // Removing the controller and then flushing deferred deletes destroys it before any held
        // answer arrives.
        QVERIFY(registry().remove<DeplacerController>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype steps = total->etapes().size();

        http.release();
        QCoro::waitFor(praticiens);
        QCoro::waitFor(choice);
        // The late practitioner and motif answers add no step to the TotalController.
        QCOMPARE(total->etapes().size(), steps);
    }
};

QTEST_MAIN(TestDeplacerController)
#include "tst_deplacer_controller.moc"
