/*
 * Runs an httplib server on a loopback port in its own thread. The server records each incoming
 * request under a mutex and then forwards it to the service, answering with the service's status
 * and body. A refusal status answers every request without forwarding it, after recording it. A
 * one-shot path prefix holds back the answer to the first matching request. Tests read the
 * recordings through requests and bodiesTo, and reset them with clear.
 */
#include "recording_relay.h"

#include <QUrl>
#include <httplib.h>

namespace velorine::testing {

RecordingRelay::RecordingRelay(const QString& serviceUrl)
    : m_server(std::make_unique<httplib::Server>())
{
    const QUrl url(serviceUrl);
    m_serviceHost = url.host().toStdString();
    m_servicePort = url.port();

    auto relay = [this](const httplib::Request& request, httplib::Response& response) {
        std::chrono::milliseconds delay{0};
        {
            // The lock covers only the recordings and the refusal and delay settings. Forwarding
            // and the sleep run after it is released, so a held answer does not block other
            // requests, which is what lets a later request overtake it.
            const std::lock_guard lock(m_mutex);
            m_requests.append({QByteArray::fromStdString(request.method),
                               QString::fromStdString(request.path), QByteArray::fromStdString(request.body),
                               QByteArray::fromStdString(request.get_header_value("Authorization"))});
            // Refused requests are still recorded, because the append above comes first.
            if (m_refusalStatus != 0) {
                response.status = m_refusalStatus;
                response.set_content(m_refusalBody, "application/json");
                return;
            }
            if (!m_delayedPrefix.isEmpty() &&
                QString::fromStdString(request.path).startsWith(m_delayedPrefix)) {
                delay = m_delay;
                // Clearing the prefix makes the delay one-shot. For example, after delayNext("/x",
                // 500ms), the first request to /x/1 is held 500 ms and the next one to /x/2 goes
                // straight through.
                m_delayedPrefix.clear();
            }
        }
        httplib::Client client(m_serviceHost, m_servicePort);
        httplib::Headers headers;
        // Only these three headers are passed on to the service; httplib's client fills in the
        // rest itself.
        for (const auto& [name, value] : request.headers) {
            if (name == "Authorization" || name == "Accept" || name == "Content-Type")
                headers.emplace(name, value);
        }
        std::string target = request.path;
        // httplib splits the query string into params, so it is rebuilt here for the service to
        // see it.
        if (!request.params.empty())
            target += "?" + httplib::detail::params_to_query_str(request.params);
        const std::string contentType = request.get_header_value("Content-Type");
        // Only GET, POST, PUT, PATCH and DELETE handlers are registered below, so the last branch
        // is reached only by PATCH.
        httplib::Result result =
            request.method == "GET"      ? client.Get(target, headers)
            : request.method == "DELETE" ? client.Delete(target, headers)
            : request.method == "POST"   ? client.Post(target, headers, request.body, contentType)
            : request.method == "PUT"    ? client.Put(target, headers, request.body, contentType)
                                         : client.Patch(target, headers, request.body, contentType);
        // No result means the service could not be reached at all; the client sees a 502.
        if (!result) {
            response.status = 502;
            return;
        }
        // The sleep comes after the service has answered, so the service has already acted on the
        // request and only the client's answer is late.
        std::this_thread::sleep_for(delay);
        response.status = result->status;
        response.set_content(result->body, result->get_header_value("Content-Type"));
    };
    const std::string all = R"(/.*)";
    m_server->Get(all, relay);
    m_server->Post(all, relay);
    m_server->Put(all, relay);
    m_server->Patch(all, relay);
    m_server->Delete(all, relay);

    // Binding here, before the thread starts, means m_port is known as soon as the constructor
    // returns and url() can be used at once.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

RecordingRelay::~RecordingRelay()
{
    // stop() makes listen_after_bind return, which lets the join finish.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString RecordingRelay::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void RecordingRelay::delayNext(const QString& pathPrefix, std::chrono::milliseconds delay)
{
    const std::lock_guard lock(m_mutex);
    m_delayedPrefix = pathPrefix;
    m_delay = delay;
}

void RecordingRelay::setRefusal(int status, const QString& message)
{
    const std::lock_guard lock(m_mutex);
    m_refusalStatus = status;
    m_refusalBody = QStringLiteral(R"({"message":"%1"})").arg(message).toStdString();
}

QList<RecordedRequest> RecordingRelay::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

QList<QByteArray> RecordingRelay::bodiesTo(const QString& path) const
{
    QList<QByteArray> bodies;
    // Filters a copy taken under the lock, so the lock is not held while the bodies are collected.
    for (const RecordedRequest& request : requests()) {
        if (request.path == path)
            bodies.append(request.body);
    }
    return bodies;
}

void RecordingRelay::clear()
{
    const std::lock_guard lock(m_mutex);
    m_requests.clear();
}

} // namespace velorine::testing
