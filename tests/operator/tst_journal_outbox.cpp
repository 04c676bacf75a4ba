// Call journals that cannot be sent wait in memory and go out later, oldest first, under their operator.

#include "app/notices.h"
#include "app/registry.h"
#include "app/session.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "net/errors.h"
#include "operator/journal_close_guard.h"
#include "operator/journal_outbox.h"
#include "operator/total_controller.h"
#include "operator_fixture.h"
#include "wire/json.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

using namespace velorine;
using namespace velorine::op;
using velorine::testing::OperatorFixture;

namespace {
// Checks that a call journal which cannot be sent stays pending in the TotalController's outbox,
// raises one notice, and goes out before newer journals once the service can be reached. One
// fixture and one centre serve the whole run. Before each test, init reconnects, signs the
// operator in, clears the relay's recorded traffic and ensures a permanent TotalController;
// cleanup resets the controllers. Further tests cover sending at logout, holding a journal for the
// token it was made under, which refusal statuses keep a journal, a send in flight while
// controllers are reset, and the close guard. willRetry is the notice text expected whenever a
// journal is kept for retry.
const QString willRetry = QStringLiteral("Le journal de l’appel n’a pas pu être envoyé ; il sera renvoyé.");

// Presses the button of the next message box once it shows.
void answerNextMessageBox(QMessageBox::StandardButton answer)
{
    // A zero-delay timer lets the caller go on to the close that opens the modal box; the lambda
    // then runs inside that box's event loop, and QTRY_VERIFY polls until the box is the active
    // modal widget.
    QTimer::singleShot(0, [answer] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box must carry the pending-journals text, so a different modal box fails the test
        // instead of being answered.
        QCOMPARE(box->text(), QString::fromUtf8(closeWithPendingJournals));
        box->button(answer)->click();
    });
}
} // namespace

class JournalOutboxTest : public QObject
{
    Q_OBJECT

private:
    // The fixture is built once in initTestCase and kept until cleanupTestCase, so stored calls
    // pile up across tests; counts are therefore compared with a value read at the start of each
    // test.
    std::unique_ptr<OperatorFixture> fixture;
    qint64 centre = 0;
    // Fetched again in init because cleanup resets the controllers after every test.
    TotalController* total = nullptr;

    // An information call on `centre` whose end is awaited.
    void runCall()
    {
        total->startCall();
        total->setCentre(centre);
        total->setCallType(calltype::infoGenerale);
        // waitFor blocks until the end-of-call coroutine finishes, so the outbox can be checked on
        // the very next line.
        QCoro::waitFor(total->endCall());
    }

    int storedCalls()
    {
        // Counts rows the service really stored in its appels table, independent of what the
        // client thinks it sent.
        return fixture->service().scalar(QStringLiteral("SELECT COUNT(*) FROM appels")).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<OperatorFixture>();
        centre = fixture->service().addCentre(QStringLiteral("Centre Alpha"));
    }

    void init()
    {
        // Makes the API reachable again after a test that pointed it at the unreachable URL.
        fixture->reconnect();
        fixture->signInOperator({centre});
        // After clearing, journals() and requests() hold only this test's traffic.
        fixture->relay().clear();
        total = registry().ensure<TotalController>(Lifetime::Permanent);
    }

    void cleanup() { OperatorFixture::resetControllers(); }

    void cleanupTestCase() { fixture.reset(); }

    void journalWaitsWhileTheServiceIsDownThenGoesFirst()
    {
        const int before = storedCalls();
        setApiBaseUrl(OperatorFixture::unreachableUrl());
        QSignalSpy noticesSeen(&notices(), &Notices::noticeRequested);

        runCall();

        QVERIFY(!total->isCallActive());
        QCOMPARE(total->outbox().pendingCount(), 1);
        QCOMPARE(noticesSeen.size(), 1);
        QCOMPARE(noticesSeen[0][0].toString(), QStringLiteral("Erreur historique"));
        QCOMPARE(noticesSeen[0][1].toString(), willRetry);
        // The waiting journal is serialized before reconnecting, so the first body sent later can
        // be compared with it byte for byte.
        const QByteArray waiting = json::serialize(total->outbox().pending().constFirst().toJson());

        // Once the service is reachable, ending an emergency call sends the waiting journal first
        // (sent[0] equals the capture) and the new one second, and the service stores both.
        fixture->reconnect();
        total->startCall();
        total->setCentre(centre);
        total->setCallType(calltype::urgence);
        QCoro::waitFor(total->endCall());

        QCOMPARE(total->outbox().pendingCount(), 0);
        const QList<QByteArray> sent = fixture->journals();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0], waiting);
        QVERIFY(sent[1].contains("\"type\":\"URGENCE\""));
        QCOMPARE(storedCalls(), before + 2);
    }

    void waitingJournalsAreSentAtLogoutWithTheToken()
    {
        setApiBaseUrl(OperatorFixture::unreachableUrl());
        runCall();
        runCall();
        QCOMPARE(total->outbox().pendingCount(), 2);
        fixture->reconnect();
        // The token read after reconnecting is the one every request made during logout must
        // carry.
        const QString token = fixture->token();

        // logout is given a callback that ends the running call. The token is already cleared when
        // the await returns, yet the outbox still drains afterwards, each request using the old
        // token.
        QCoro::waitFor(logout([this] { total->endCallForLogout(); }));

        QVERIFY(!accessToken());
        QTRY_COMPARE(total->outbox().pendingCount(), 0);
        QCOMPARE(fixture->journals().size(), 2);
        for (const auto& request : fixture->relay().requests())
            QCOMPARE(request.authorization, "Bearer " + token.toUtf8());
    }

    void aJournalIsOnlySentUnderItsOperator()
    {
        setApiBaseUrl(OperatorFixture::unreachableUrl());
        runCall();
        // The first operator's token is kept so that operator's held journal can be flushed under
        // it at the end.
        const QString first = fixture->token();
        fixture->reconnect();
        fixture->signInOperator({centre});

        // The second operator's own journal goes out under the current token, while the first
        // operator's journal stays pending. That leaves one request on the relay and one journal
        // in the outbox.
        runCall();

        QCOMPARE(fixture->journals().size(), 1);
        QCOMPARE(fixture->relay().requests().constFirst().authorization,
                 "Bearer " + fixture->token().toUtf8());
        QCOMPARE(total->outbox().pendingCount(), 1);

        // With the first token restored, flush sends the held journal, and the last request
        // carries that token.
        setAccessToken(first);
        QCoro::waitFor(total->outbox().flush());
        QCOMPARE(total->outbox().pendingCount(), 0);
        QCOMPARE(fixture->relay().requests().constLast().authorization, "Bearer " + first.toUtf8());
    }

    void failuresARetryCanCureWait_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("waits");
        // 5xx, 401, 408 and 429 keep the journal for a later retry; 400, 403 and 422 drop it.
        QTest::newRow("503") << 503 << true;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("401") << 401 << true;
        QTest::newRow("408") << 408 << true;
        QTest::newRow("429") << 429 << true;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("422") << 422 << false;
    }

    void failuresARetryCanCureWait()
    {
        QFETCH(int, status);
        QFETCH(bool, waits);
        // Every request is refused with this status and message. Setting 0 right after the call
        // turns refusal off, so later tests are unaffected.
        fixture->relay().setRefusal(status, QStringLiteral("Centre non attribué"));
        QSignalSpy noticesSeen(&notices(), &Notices::noticeRequested);

        runCall();
        fixture->relay().setRefusal(0);

        QCOMPARE(total->outbox().pendingCount(), waits ? 1 : 0);
        QCOMPARE(noticesSeen.size(), 1);
        // A kept journal gets the retry notice. A dropped one gets a notice ending with the
        // service's message after "Exception: ".
        if (waits)
            QCOMPARE(noticesSeen[0][1].toString(), willRetry);
        else
            QVERIFY(noticesSeen[0][1].toString().endsWith(QStringLiteral("Exception: Centre non attribué")));
    }

    void controllersClosedWhileAJournalIsOnItsWay()
    {
        const int before = storedCalls();
        // Holding the create route for 300 ms keeps the journal request in flight while the
        // controllers are reset.
        fixture->relay().delayNext(QStringLiteral("/historique/create"), std::chrono::milliseconds(300));
        total->startCall();
        total->setCentre(centre);
        total->setCallType(calltype::infoGenerale);
        QCoro::Task<> ending = total->endCall();
        // Waiting until the relay has seen the journal makes sure the reset lands mid-request.
        QTRY_COMPARE(fixture->journals().size(), 1);

        // Resetting the controllers during the request must not stop the task from finishing, and
        // the service must still store the journal.
        OperatorFixture::resetControllers();
        QCoro::waitFor(ending);

        QTRY_COMPARE(storedCalls(), before + 1);
    }

    void closingTheWindowWithWaitingJournalsAsksFirst()
    {
        QWidget window;
        // With the guard installed and nothing pending, close succeeds without asking.
        installJournalCloseGuard(total->outbox());
        window.show();
        QVERIFY(window.close());

        window.show();
        setApiBaseUrl(OperatorFixture::unreachableUrl());
        runCall();
        QCOMPARE(total->outbox().pendingCount(), 1);

        // Answering No keeps the window open and visible; Yes on the next close lets it close even
        // though the journal is still pending.
        answerNextMessageBox(QMessageBox::No);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());

        answerNextMessageBox(QMessageBox::Yes);
        QVERIFY(window.close());
    }
};

QTEST_MAIN(JournalOutboxTest)
#include "tst_journal_outbox.moc"
