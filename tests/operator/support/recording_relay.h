#pragma once

// A transparent relay between the client under test and the in-process service: it records every request
// exactly as the client sent it (so tests can compare the JSON text, key order included) and can play a
// service that cannot be reached.

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace velorine::testing {

struct RecordedRequest
{
    QByteArray method;
    QString path;
    QByteArray body;
    QByteArray authorization;
};

class RecordingRelay
{
public:
    explicit RecordingRelay(const QString& serviceUrl);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    QString url() const;

    // While set, requests are recorded but answered with this status and {"message": message} instead of
    // reaching the service; 0 forwards again.
    void setRefusal(int status, const QString& message = QStringLiteral("Refusé"));

    // Holds the answer to the next request whose path starts with `pathPrefix` for `delay`, so that a later
    // request can overtake it.
    void delayNext(const QString& pathPrefix, std::chrono::milliseconds delay);

    QList<RecordedRequest> requests() const;
    // The bodies of the requests sent to `path`, in order.
    QList<QByteArray> bodiesTo(const QString& path) const;
    void clear();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_serviceHost;
    int m_servicePort = 0;
    int m_refusalStatus = 0;
    std::string m_refusalBody;
    QString m_delayedPrefix;
    std::chrono::milliseconds m_delay{0};
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
};

} // namespace velorine::testing
