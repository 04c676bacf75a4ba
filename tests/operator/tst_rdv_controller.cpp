// The booking controller against the real service: age check, specialty and motif choices, the decision and
// what the call journals of it; and answers that come back after the controller was released.

#include "app/notices.h"
#include "booking_world.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "scripted_http.h"

#include <QSignalSpy>
#include <QTest>

using namespace velorine;
using namespace velorine::op;
using namespace velorine::testing;

// Tests RendezVousController against a TestService holding three booking worlds: a default one,
// one without age limits and one not taking new patients, all reachable with one operator token.
// Each test signs the client in, and cleanup clears the registry, so the Route controller and the
// permanent TotalController are built again. bookOn ensures both controllers, starts a call on a
// world's centre and waits until its two specialties have loaded. The controller records the
// operator's choices as steps on the TotalController, and the tests compare those steps as JSON
// text. Some tests switch the client to ScriptedHttp to fix the answers, check the exact decision
// body, script a failure or hold answers back.
class TestRdvController : public QObject
{
    Q_OBJECT

private:
    TestService* m_service = nullptr;
    QString m_token;
    BookingWorld m_world;
    BookingWorld m_noLimits;
    BookingWorld m_noNewPatients;

    RendezVousController* controller(TotalController* total)
    {
        // Registered with Route lifetime and given the TotalController, whose steps it writes.
        return registry().ensure<RendezVousController>(Lifetime::Route, *total);
    }

    // A call on `world`'s centre with its specialties loaded.
    std::pair<TotalController*, RendezVousController*> bookOn(const BookingWorld& world)
    {
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        RendezVousController* rdv = controller(total);
        startCallOn(world.centre);
        // QTRY_COMPARE ends with a bare return on failure, which cannot compile inside a function
        // returning a pair, so it sits in a void lambda. A failure is still recorded, but bookOn
        // goes on and returns.
        [&] { QTRY_COMPARE(rdv->specialites().size(), 2); }();
        return {total, rdv};
    }

    // Linear search by id; returns nullptr when no loaded specialty has it.
    static SpecialiteAvecMotifsPtr specialite(RendezVousController* rdv, qint64 id)
    {
        for (const SpecialiteAvecMotifsPtr& specialite : rdv->specialites())
            if (specialite->idSpecialite == id)
                return specialite;
        return nullptr;
    }

    // Same lookup for a motif inside one specialty; returns nullptr when absent.
    static MotifConsultationPtr motif(const SpecialiteAvecMotifsPtr& specialite, qint64 id)
    {
        for (const MotifConsultationPtr& motif : specialite->motifs)
            if (motif->idMotif == id)
                return motif;
        return nullptr;
    }

    // Today minus `years` years, so the birthday falls today and the computed age equals `years`.
    static QDate bornYearsAgo(int years) { return QDate::currentDate().addYears(-years); }

private slots:
    void initTestCase()
    {
        m_service = new TestService;
        m_world = BookingWorld::create(*m_service, {});
        // The designated initializers override only the named fields of the world definition; {}
        // keeps every default.
        m_noLimits = BookingWorld::create(
            *m_service,
            {.nom = QStringLiteral("Sans limites"), .ageMin = std::nullopt, .ageMax = std::nullopt});
        m_noNewPatients = BookingWorld::create(*m_service, {.nom = QStringLiteral("Complet"), .nvPt = false});
        // A single operator token covers all three centres, so any world can be booked after one
        // sign-in.
        m_token = m_service->operatorToken({m_world.centre, m_noLimits.centre, m_noNewPatients.centre});
    }

    void init() { signInClient(m_service->baseUrl(), m_token); }
    void cleanup() { registry().clear(); }
    void cleanupTestCase() { delete m_service; }

    void calculateAge_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("age");
        // The age goes up only on the birthday itself: from 1990-06-16 to 2026-06-15 it is 36 - 1
        // = 35. A 29 February birth counts 1 March as its birthday in non-leap years, so on
        // 2026-02-28 the age is 25 and on 2026-03-01 it is 26. In the leap year 2028, 29 February
        // is the birthday itself, giving 28.
        QTest::newRow("birthday today") << QDate(1990, 6, 15) << QDate(2026, 6, 15) << 36;
        QTest::newRow("birthday tomorrow") << QDate(1990, 6, 16) << QDate(2026, 6, 15) << 35;
        QTest::newRow("birthday yesterday") << QDate(1990, 6, 14) << QDate(2026, 6, 15) << 36;
        QTest::newRow("birthday next month") << QDate(1990, 7, 1) << QDate(2026, 6, 30) << 35;
        QTest::newRow("birthday last month") << QDate(1990, 5, 31) << QDate(2026, 6, 1) << 36;
        QTest::newRow("29 February, on 28 February") << QDate(2000, 2, 29) << QDate(2026, 2, 28) << 25;
        QTest::newRow("29 February, on 1 March") << QDate(2000, 2, 29) << QDate(2026, 3, 1) << 26;
        QTest::newRow("29 February, leap year") << QDate(2000, 2, 29) << QDate(2028, 2, 29) << 28;
        QTest::newRow("born today") << QDate(2026, 6, 15) << QDate(2026, 6, 15) << 0;
    }

    void calculateAge()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(int, age);
        QCOMPARE(RendezVousController::calculateAge(birth, today), age);
    }

    // The centre takes patients from 18 to 65 years, both included.
    void ageCheck_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("accepted");
        // Rows sit on each bound and one step outside it.
        QTest::newRow("one below the lower limit") << 17 << false;
        QTest::newRow("lower limit") << 18 << true;
        QTest::newRow("upper limit") << 65 << true;
        QTest::newRow("one above the upper limit") << 66 << false;
    }

    void ageCheck()
    {
        QFETCH(int, age);
        QFETCH(bool, accepted);
        auto [total, rdv] = bookOn(m_world);
        rdv->chooseNewPatient();
        const QDate birth = bornYearsAgo(age);
        rdv->setDateNaissance(birth);

        QCOMPARE(rdv->agePatient(), age);
        QCOMPARE(rdv->isAgeAccepted(), accepted);
        // Two verdicts are possible. The accepted text uses plain apostrophes and no accents on
        // "age", while the refused text uses typographic ones; both must match exactly.
        const QByteArray verdict =
            accepted ? "Tranche d'age accepté" : "Ce centre n’accepte pas cette tranche d’âge";
        // The age check is step 3 of the call, with action key RDV_AGE_VALIDATION. Its data holds
        // the ISO birth date at midnight with milliseconds, the age and the verdict, in that
        // order.
        QCOMPARE(
            stepTexts(*total).last(),
            R"({"ordre":3,"type":"QUESTION","label":"Âge du patient renseigné","data":{"dateNaissance":")" +
                birth.toString(Qt::ISODate).toUtf8() + R"(T00:00:00.000","age":)" + QByteArray::number(age) +
                R"(,"accepted":")" + verdict + R"("},"actionKey":"RDV_AGE_VALIDATION"})");
    }

    void centreWithoutAgeLimitsNeverAccepts()
    {
        auto [total, rdv] = bookOn(m_noLimits);
        rdv->chooseExistingPatient();
        const qsizetype steps = total->etapes().size();
        // With neither bound set, the age is still computed (40) but refused, and no step is
        // recorded.
        rdv->setDateNaissance(bornYearsAgo(40));

        QCOMPARE(rdv->agePatient(), 40);
        QVERIFY(!rdv->isAgeAccepted());
        QCOMPARE(total->etapes().size(), steps);
    }

    void newSpecialtyClearsMotif()
    {
        auto [total, rdv] = bookOn(m_world);
        rdv->chooseNewPatient();
        rdv->setDateNaissance(bornYearsAgo(30));
        const SpecialiteAvecMotifsPtr soins = specialite(rdv, m_world.soins);
        rdv->setSpecialite(soins);
        QVERIFY(!rdv->canSearchDecision());
        rdv->setMotif(motif(soins, m_world.carie));
        QVERIFY(rdv->canSearchDecision());

        // Picking another specialty clears the motif, so searching is blocked again until a motif
        // is chosen.
        rdv->setSpecialite(specialite(rdv, m_world.orthodontie));
        QVERIFY(!rdv->selectedMotif());
        QVERIFY(!rdv->canSearchDecision());
        const QList<QByteArray> steps = stepTexts(*total);
        // The journal keeps the whole history: specialty at step 4, motif at step 5 and the new
        // specialty at step 6. The dropped motif's step is not removed.
        QCOMPARE(
            steps.mid(steps.size() - 3),
            QList<QByteArray>({R"({"ordre":4,"type":"CHOIX","label":"Spécialité sélectionnée",)"
                               R"("data":{"nom":"Soins dentaires"},"actionKey":"RDV_SELECT_SPECIALITE",)"
                               R"("specialiteId":)" +
                                   QByteArray::number(m_world.soins) + "}",
                               R"({"ordre":5,"type":"CHOIX","label":"Motif de consultation sélectionné",)"
                               R"("data":{"nom":"Carie"},"actionKey":"RDV_SELECT_MOTIF","motifId":)" +
                                   QByteArray::number(m_world.carie) + "}",
                               R"({"ordre":6,"type":"CHOIX","label":"Spécialité sélectionnée",)"
                               R"("data":{"nom":"Orthodontie"},"actionKey":"RDV_SELECT_SPECIALITE",)"
                               R"("specialiteId":)" +
                                   QByteArray::number(m_world.orthodontie) + "}"}));
    }

    void refusedSecondBirthDateClearsChoices()
    {
        auto [total, rdv] = bookOn(m_world);
        rdv->chooseNewPatient();
        rdv->setDateNaissance(bornYearsAgo(30));
        const SpecialiteAvecMotifsPtr soins = specialite(rdv, m_world.soins);
        rdv->setSpecialite(soins);
        rdv->setMotif(motif(soins, m_world.detartrage));
        QVERIFY(rdv->canSearchDecision());

        // Eighty is above the default world's upper bound, and the refusal clears both the chosen
        // specialty and the motif.
        rdv->setDateNaissance(bornYearsAgo(80));
        QVERIFY(!rdv->isAgeAccepted());
        QVERIFY(!rdv->selectedSpecialite());
        QVERIFY(!rdv->selectedMotif());
        QVERIFY(!rdv->canSearchDecision());
    }

    void existingPatientSearchesAtOnce()
    {
        auto [total, rdv] = bookOn(m_world);
        // No search is possible before a patient kind is chosen. An existing patient may search
        // with no specialty or motif.
        QVERIFY(!rdv->canSearchDecision());
        rdv->chooseExistingPatient();
        QVERIFY(rdv->canSearchDecision());
        rdv->setDateNaissance(bornYearsAgo(40));
        QCoro::waitFor(rdv->launchDecision());

        QVERIFY(!rdv->isLoading());
        QVERIFY(rdv->decision());
        // The default world yields exactly one practitioner, the one it created.
        QCOMPARE(rdv->decision()->praticiens.size(), 1);
        QCOMPARE(rdv->decision()->praticiens.first()->idPraticien, m_world.praticien);
        // Asking for the decision is not a step.
        QCOMPARE(total->etapes().last()->actionKey, QStringLiteral("RDV_AGE_VALIDATION"));
    }

    // The body sent to the decision engine, checked on the wire: exact members, order and nulls.
    void decisionRequestBody_data()
    {
        QTest::addColumn<bool>("newPatient");
        QTest::addColumn<QByteArray>("body");
        // The body is compared byte for byte: members in the order centreId, agePatient,
        // specialiteId, motifId, with explicit nulls when nothing is chosen.
        QTest::newRow("existing patient, nothing chosen")
            << false << QByteArray(R"({"centreId":7,"agePatient":40,"specialiteId":null,"motifId":null})");
        QTest::newRow("new patient")
            << true << QByteArray(R"({"centreId":7,"agePatient":40,"specialiteId":3,"motifId":31})");
    }

    void decisionRequestBody()
    {
        QFETCH(bool, newPatient);
        QFETCH(QByteArray, body);
        ScriptedHttp http;
        // The scripted centre 7 accepts ages 0 to 120, so a 40-year-old passes the age check.
        http.answer("/centre/my-centres", R"([{"id_centre":7,"nom":"C","nv_pt":true,"age_min_centre":0,)"
                                          R"("age_max_centre":120}])");
        http.answer("/centre/7/specialites",
                    R"([{"id_specialite":3,"nom_spec":"Soins","motifs":[{"id_motif":31,"nom":"Carie"}]}])");
        // A decision with no practitioners still counts as a decision.
        http.answer("/moteur/decision", R"({"praticiens":{"prerequis":[],"praticiens":[]}})");
        signInClient(http.baseUrl(), m_token);
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        RendezVousController* rdv = controller(total);
        startCallOn(7);
        QTRY_COMPARE(rdv->specialites().size(), 1);

        newPatient ? rdv->chooseNewPatient() : rdv->chooseExistingPatient();
        rdv->setDateNaissance(bornYearsAgo(40));
        if (newPatient) {
            rdv->setSpecialite(rdv->specialites().first());
            rdv->setMotif(rdv->specialites().first()->motifs.first());
        }
        QCoro::waitFor(rdv->launchDecision());

        // Exactly one decision request is sent, and it is the last request recorded.
        QCOMPARE(http.count("/moteur/decision"), 1);
        QCOMPARE(http.requests().last().body, body);
        QVERIFY(rdv->decision());
    }

    // What a booking call journals as its decision.
    void getDecision_data()
    {
        QTest::addColumn<bool>("takesNewPatients");
        QTest::newRow("centre taking new patients") << true;
        QTest::newRow("centre without new patients") << false;
    }

    void getDecision()
    {
        QFETCH(bool, takesNewPatients);
        const BookingWorld& world = takesNewPatients ? m_world : m_noNewPatients;
        auto [total, rdv] = bookOn(world);
        // Before any decision exists, getDecision returns a null JSON value.
        QVERIFY(rdv->getDecision().is_null());
        rdv->chooseExistingPatient();
        rdv->setDateNaissance(bornYearsAgo(40));
        QCoro::waitFor(rdv->launchDecision());
        QVERIFY(rdv->decision());

        // If the centre takes new patients, the journalled decision is the decision's own JSON.
        // Otherwise a fixed message replaces it, even though a decision came back.
        if (takesNewPatients)
            QCOMPARE(jsonText(rdv->getDecision()), jsonText(rdv->decision()->toJson()));
        else
            QCOMPARE(
                jsonText(rdv->getDecision()),
                QByteArray(R"({"message":"Ce centre n’accepte pas de nouveaux patients pour le moment"})"));
    }

    void decisionFailureShowsNotice()
    {
        ScriptedHttp http;
        http.answer("/centre/my-centres", R"([{"id_centre":7,"nom":"C","nv_pt":true}])");
        http.answer("/centre/7/specialites", "[]");
        // The decision engine answers with 500.
        http.answer("/moteur/decision", R"({"message":"Panne"})", 500);
        signInClient(http.baseUrl(), m_token);
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        RendezVousController* rdv = controller(total);
        startCallOn(7);
        rdv->chooseExistingPatient();
        QSignalSpy notices(&velorine::notices(), &Notices::noticeRequested);

        QCoro::waitFor(rdv->launchDecision());
        // After the failure there is no decision, loading is cleared, and exactly one notice is
        // raised, with the title first and the text second.
        QVERIFY(!rdv->decision());
        QVERIFY(!rdv->isLoading());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(), QVariantList({QStringLiteral("Erreur"),
                                                QStringLiteral("Impossible d’évaluer le rendez-vous")}));
    }

    // Choosing a centre again during the call resets the page but keeps the journal.
    void centreChoiceResetsPage()
    {
        auto [total, rdv] = bookOn(m_world);
        rdv->chooseExistingPatient();
        rdv->setDateNaissance(bornYearsAgo(40));
        QCoro::waitFor(rdv->launchDecision());
        const qsizetype steps = total->etapes().size();

        // Choosing the same centre again still counts as a new choice. The specialty list is back
        // to the world's two right away, without waiting.
        total->setCentre(m_world.centre);
        QVERIFY(!rdv->isNewPatient());
        QVERIFY(!rdv->dateNaissance());
        QVERIFY(!rdv->agePatient());
        QVERIFY(!rdv->decision());
        QVERIFY(!rdv->isAgeAccepted());
        QCOMPARE(rdv->specialites().size(), 2);
        QCOMPARE(total->etapes().size(), steps);
    }

    // A decision or a specialty list arriving after logout released the controller touches nothing.
    void answersAfterRelease()
    {
        ScriptedHttp http;
        http.answer("/centre/my-centres", R"([{"id_centre":7,"nom":"C","nv_pt":true}])");
        http.answer("/centre/7/specialites", R"([{"id_specialite":3,"nom_spec":"Soins"}])");
        http.answer("/moteur/decision", R"({"message":"Panne"})", 500);
        signInClient(http.baseUrl(), m_token);
        auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
        RendezVousController* rdv = controller(total);
        startCallOn(7);
        rdv->chooseExistingPatient();
        // Waiting for the first specialties request lets the count of 2 below prove that the
        // second request was actually sent.
        QTRY_COMPARE(http.count("/centre/7/specialites"), 1);

        // Answers are held while both requests are started. Both must have reached the server
        // before the controller is removed.
        http.hold();
        QCoro::Task<> specialites = rdv->loadSpecialites();
        QCoro::Task<> decision = rdv->launchDecision();
        QTRY_COMPARE(http.count("/moteur/decision"), 1);
        QTRY_COMPARE(http.count("/centre/7/specialites"), 2);
        QVERIFY(registry().remove<RendezVousController>());
        // Processes pending deferred deletions, so the removed controller is gone before any
        // answer arrives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSignalSpy notices(&velorine::notices(), &Notices::noticeRequested);
        const qsizetype steps = total->etapes().size();

        // The held 500 would normally raise a notice, as in decisionFailureShowsNotice. After
        // release, neither a notice nor a step may appear.
        http.release();
        QCoro::waitFor(specialites);
        QCoro::waitFor(decision);
        QCOMPARE(notices.size(), 0);
        QCOMPARE(total->etapes().size(), steps);
    }
};

QTEST_MAIN(TestRdvController)
#include "tst_rdv_controller.moc"
