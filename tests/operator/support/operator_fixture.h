#pragma once

// What every operator console test starts from: the real service in-process behind a recording relay, the
// client pointed at the relay and signed in as an operator of the given centres.

#include "recording_relay.h"
#include "test_service.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace velorine::testing {

class OperatorFixture
{
public:
    OperatorFixture();
    ~OperatorFixture();

    TestService& service() { return *m_service; }
    RecordingRelay& relay() { return *m_relay; }

    // Creates an operator of `centres` and holds its token as the signed-in user's.
    QString signInOperator(const QList<qint64>& centres);
    QString token() const { return m_token; }

    // The call journals posted so far, as sent.
    QList<QByteArray> journals() const;

    // A loopback address where nothing listens: the service as seen while it is down.
    static QString unreachableUrl();
    // Points the client at the relay again.
    void reconnect();

    // Closes and forgets every registered controller, so that each test starts from fresh controllers.
    static void resetControllers();

private:
    std::unique_ptr<TestService> m_service;
    std::unique_ptr<RecordingRelay> m_relay;
    QString m_token;
};

} // namespace velorine::testing
