/*
 * Builds the in-process service and a recording relay in front of it, then points the client's API
 * base URL at the relay, so every client request is recorded before it reaches the service. Call
 * journals are read back from the relay's recordings on the journal path. Teardown releases the
 * controllers first and then clears the signed-in token.
 */
#include "operator_fixture.h"

#include "app/registry.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "net/httpreq.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTest>

namespace velorine::testing {

OperatorFixture::OperatorFixture()
    : m_service(std::make_unique<TestService>())
    , m_relay(std::make_unique<RecordingRelay>(m_service->baseUrl()))
{
    // The relay is built from m_service->baseUrl(), so m_service must stay declared before
    // m_relay.
    reconnect();
}

OperatorFixture::~OperatorFixture()
{
    resetControllers();
    setAccessToken(std::nullopt);
}

QString OperatorFixture::signInOperator(const QList<qint64>& centres)
{
    m_token = m_service->operatorToken(centres);
    setAccessToken(m_token);
    return m_token;
}

QList<QByteArray> OperatorFixture::journals() const
{
    return m_relay->bodiesTo(QStringLiteral("/historique/create"));
}

QString OperatorFixture::unreachableUrl()
{
    // Listening without a port lets the system pick a free loopback port; closing the probe leaves
    // that port with nothing listening on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void OperatorFixture::reconnect()
{
    setApiBaseUrl(m_relay->url());
}

void OperatorFixture::resetControllers()
{
    // The registry is cleared first so that the deletions it posts are already queued when they
    // are flushed on the next line.
    registry().clear();
    // Controllers released by a route go on the next event-loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Requests the controllers left running must end here, or their coroutines outlive the test.
    QTest::qWaitFor([] { return HttpReq::requestsInFlight() == 0; }, 10000);
}

} // namespace velorine::testing
