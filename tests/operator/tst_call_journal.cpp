// The journal a call sends when it ends, compared as JSON text so that the key order counts.

#include "app/registry.h"
#include "app/session.h"
#include "net/access_token.h"
#include "operator/journal_outbox.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "operator/total_controller.h"
#include "operator/urgence/urgence_controller.h"
#include "operator_fixture.h"

#include <QCoroTask>
#include <QtTest>

using namespace velorine;
using namespace velorine::op;
using velorine::testing::OperatorFixture;

namespace {
// JSON text written with ` for its quotes, so that expectations read without escapes.
QString js(const char* text)
{
    // Backticks become double quotes: js("{`a`:1}") gives {"a":1}.
    return QString::fromUtf8(text).replace(QLatin1Char('`'), QLatin1Char('"'));
}
} // namespace

class CallJournalTest : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the whole test case: the service and relay live from initTestCase to
    // cleanupTestCase, and only sign-in and recordings are reset before each test.
    std::unique_ptr<OperatorFixture> fixture;
    qint64 centreA = 0;
    qint64 centreB = 0;
    qint64 typeId = 0;
    // Reassigned in each init, because cleanup releases every controller.
    TotalController* total = nullptr;

    QString expectedStep(int ordre, const char* type, const char* label, const QString& data, const char* key,
                         const QString& ids = {}) const
    {
        // `ids` is appended verbatim after actionKey and must begin with a comma. For example,
        // js(",`typeUrgId`:%1").arg(7) yields ,"typeUrgId":7. The key order ordre, type, label,
        // data, actionKey is compared as text.
        return js("{`ordre`:%1,`type`:`%2`,`label`:`%3`,`data`:%4,`actionKey`:`%5`%6}")
            .arg(ordre)
            .arg(QString::fromUtf8(type), QString::fromUtf8(label), data, QString::fromUtf8(key), ids);
    }
    QString callStart() const { return expectedStep(1, "ACTION", "Début de l'appel", "{}", "CALL_START"); }
    QString callEnd(int ordre) const
    {
        return expectedStep(ordre, "ACTION", "Fin de l'appel", "{}", "CALL_END");
    }

    QString onlyJournal()
    {
        // On timeout this returns an empty string, so the caller's QCOMPARE fails with the
        // expected text shown. Only the first journal is returned.
        if (!QTest::qWaitFor([this] { return !fixture->journals().isEmpty(); }))
            return {};
        return QString::fromUtf8(fixture->journals().constFirst());
    }

    // waitFor spins the event loop until the coroutine has finished, including the journal post.
    void endCall() { QCoro::waitFor(total->endCall()); }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<OperatorFixture>();
        centreA = fixture->service().addCentre(QStringLiteral("Centre Alpha"));
        centreB = fixture->service().addCentre(QStringLiteral("Centre Bêta"));
        // The type row is inserted straight into type_urgences, so the urgence controller lists
        // "Douleur", and typeId is the id expected in URG_SELECT_TYPE.
        typeId = fixture->service().insert(QStringLiteral("type_urgences"),
                                           {{"nom", QStringLiteral("Douleur")}, {"description", QVariant()}});
    }

    void init()
    {
        // Signing in again restores the token, and clearing the relay leaves journals() with this
        // test's requests only.
        fixture->signInOperator({centreA, centreB});
        fixture->relay().clear();
        total = registry().ensure<TotalController>(Lifetime::Permanent);
        registry().ensure<UrgenceController>(Lifetime::Permanent, *total);
        registry().ensure<RendezVousController>(Lifetime::Route, *total);
    }

    void cleanup() { OperatorFixture::resetControllers(); }

    void cleanupTestCase() { fixture.reset(); }

    void callWithoutCentreOrTypeSendsNothing_data()
    {
        QTest::addColumn<bool>("chooseCentre");
        QTest::addColumn<bool>("chooseType");
        QTest::newRow("nothing chosen") << false << false;
        QTest::newRow("centre only") << true << false;
        QTest::newRow("type only") << false << true;
    }

    void callWithoutCentreOrTypeSendsNothing()
    {
        QFETCH(bool, chooseCentre);
        QFETCH(bool, chooseType);
        total->startCall();
        if (chooseCentre)
            total->setCentre(centreA);
        if (chooseType)
            total->setCallType(calltype::infoGenerale);
        endCall();

        // Without both a centre and a type, ending the call posts nothing, yet the call still
        // resets: no steps are kept and numbering restarts at 1.
        QVERIFY(fixture->journals().isEmpty());
        QVERIFY(!total->isCallActive());
        QCOMPARE(total->etapes().size(), 0);
        QCOMPARE(total->nextOrdre(), 1);
    }

    void bookingCallSendsItsThreeStepsWithoutDecision()
    {
        total->startCall();
        total->setCentre(centreA);
        total->setCallType(calltype::priseRdv);
        registry().find<RendezVousController>()->chooseNewPatient();
        endCall();

        // A booking call without a search has three steps (start, patient type, end) and no
        // decision member.
        const QString expected = js("{`centreId`:%1,`type`:`PRISE_RDV`,`etapes`:[%2,%3,%4]}")
                                     .arg(centreA)
                                     .arg(callStart(),
                                          expectedStep(2, "CHOIX", "Patient nouveau",
                                                       js("{`nouveau patient`:true}"), "RDV_PATIENT_TYPE"),
                                          callEnd(3));
        QCOMPARE(onlyJournal(), expected);
        QVERIFY(!total->isCallActive());
        QCOMPARE(total->selectedCentreId(), std::nullopt);
        QCOMPARE(total->callType(), std::nullopt);
    }

    void informationCallSendsTheFixedDecision()
    {
        total->startCall();
        total->setCentre(centreB);
        total->setCallType(calltype::infoGenerale);
        endCall();

        // An information call carries a fixed decision message and only the start and end steps.
        QCOMPARE(onlyJournal(), js("{`centreId`:%1,`type`:`INFO_GENERALE`,`etapes`:[%2,%3],"
                                   "`decision`:{`message`:`Appel informatif sans action médicale`}}")
                                    .arg(centreB)
                                    .arg(callStart(), callEnd(2)));
    }

    void pageSwitchKeepsStepsOfBothPagesUnderTheLastType()
    {
        auto* urgence = registry().find<UrgenceController>();
        // The urgence types load asynchronously, so the list is awaited before its first entry is
        // used.
        QTRY_VERIFY(!urgence->types().isEmpty());
        total->startCall();
        total->setCentre(centreA);
        total->setCallType(calltype::urgence);
        QCoro::waitFor(urgence->setType(urgence->types().constFirst()));
        // Switching type keeps the urgence step. The journal is filed under the last type,
        // PRISE_RDV, and ordre keeps counting: 2, 3, then 4 for the end.
        total->setCallType(calltype::priseRdv);
        registry().find<RendezVousController>()->chooseNewPatient();
        endCall();

        const QString expected =
            js("{`centreId`:%1,`type`:`PRISE_RDV`,`etapes`:[%2,%3,%4,%5]}")
                .arg(centreA)
                .arg(callStart(),
                     expectedStep(2, "CHOIX", "Type d'urgence sélectionné", js("{`nom`:`Douleur`}"),
                                  "URG_SELECT_TYPE", js(",`typeUrgId`:%1").arg(typeId)),
                     expectedStep(3, "CHOIX", "Patient nouveau", js("{`nouveau patient`:true}"),
                                  "RDV_PATIENT_TYPE"),
                     callEnd(4));
        QCOMPARE(onlyJournal(), expected);
    }

    void secondCentreResetsThePagesButKeepsTheJournal()
    {
        auto* urgence = registry().find<UrgenceController>();
        auto* rdv = registry().find<RendezVousController>();
        QTRY_VERIFY(!urgence->types().isEmpty());
        total->startCall();
        total->setCentre(centreA);
        total->setCallType(calltype::urgence);
        QCoro::waitFor(urgence->setType(urgence->types().constFirst()));
        rdv->chooseNewPatient();

        // The new centre clears both pages' selections but keeps the three steps already logged,
        // so the end step is ordre 4. The type stays URGENCE because it was not changed
        // afterwards.
        total->setCentre(centreB);
        QCOMPARE(urgence->selectedType(), nullptr);
        QCOMPARE(rdv->isNewPatient(), std::nullopt);
        QCOMPARE(total->etapes().size(), 3);
        endCall();

        const QString journal = onlyJournal();
        QVERIFY(journal.startsWith(js("{`centreId`:%1,`type`:`URGENCE`,`etapes`:[").arg(centreB)));
        QVERIFY(journal.contains(js("`ordre`:4,`type`:`ACTION`,`label`:`Fin de l'appel`")));
    }

    void logoutDuringCallSendsTheJournalWithTheOperatorsToken()
    {
        // The token is read now because logout clears it.
        const QString token = fixture->token();
        const int storedBefore =
            fixture->service().scalar(QStringLiteral("SELECT COUNT(*) FROM appels")).toInt();
        total->startCall();
        total->setCentre(centreA);
        total->setCallType(calltype::infoGenerale);

        QCoro::waitFor(logout([this] { total->endCallForLogout(); }));

        QVERIFY(!accessToken());
        QVERIFY(!total->isCallActive());
        QVERIFY(onlyJournal().startsWith(js("{`centreId`:%1,`type`:`INFO_GENERALE`").arg(centreA)));
        const QList<velorine::testing::RecordedRequest> requests = fixture->relay().requests();
        // The first request recorded on the journal path is the one the logout sent.
        const auto posted = std::find_if(requests.begin(), requests.end(), [](const auto& request) {
            return request.path == QStringLiteral("/historique/create");
        });
        // The journal must carry the operator's token even though the client's access token is
        // gone by then.
        QCOMPARE(posted->authorization, "Bearer " + token.toUtf8());
        // Once the outbox is empty, the service holds exactly one more row in appels than before.
        QTRY_COMPARE(total->outbox().pendingCount(), 0);
        QCOMPARE(fixture->service().scalar(QStringLiteral("SELECT COUNT(*) FROM appels")).toInt(),
                 storedBefore + 1);
    }
};

QTEST_MAIN(CallJournalTest)
#include "tst_call_journal.moc"
