/*
 * Runs the HTTP server on cpp-httplib, plain or over TLS, and feeds each request through the
 * Router. The constructor applies every registered route module. start configures httplib, binds
 * the port and launches a listener thread; stop ends that thread and drops the httplib server, and
 * the destructor calls stop. Requests run on a WorkerPool whose threads each close their own
 * database connection as they finish. Errors httplib raises before the router sees a request are
 * still answered as {"message": …} JSON, and an optional logger records method, path, status and
 * duration.
 */
#include "core/server.h"

#include "core/errors.h"

#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <httplib.h>
#include <mutex>

Q_LOGGING_CATEGORY(lcRequests, "velorine.server.requests")

namespace velorine::server {

namespace {

// httplib's task queue, with each worker owning its database connection and closing it before it ends.
class WorkerPool : public httplib::TaskQueue
{
public:
    // The threads start at once and block on the condition variable until a task arrives or
    // shutdown is requested.
    WorkerPool(int count, Database& database)
        : m_database(database)
    {
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back([this] { work(); });
        }
    }

    void enqueue(std::function<void()> task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        // Notifying after the lock is released lets the woken worker take the mutex immediately.
        m_wake.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(m_mutex);
            // The flag is set under the mutex so that waiting workers see it when they re-check
            // their predicate.
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                // A worker exits only when stopping and the queue is empty, so tasks queued before
                // shutdown still run.
                if (m_tasks.empty()) {
                    break;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // The task runs outside the lock so that other workers can dequeue in the meantime.
            task();
        }
        // This runs on the worker's own thread, so it closes the connection belonging to that
        // thread.
        m_database.closeThreadConnection();
    }

    Database& m_database;
    std::vector<std::thread> m_threads;
    std::deque<std::function<void()>> m_tasks;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

// Each worker thread has its own copy, so concurrent requests cannot overwrite one another's start
// time between the pre-routing handler and the logger.
thread_local std::chrono::steady_clock::time_point requestStart;

std::string defaultMessage(int status)
{
    switch (status) {
    case 400:
        return "Requête invalide";
    case 404:
        return "Ressource introuvable";
    case 405:
        return "Méthode non autorisée";
    case 408:
        return "Délai de requête dépassé";
    case 413:
        return "Requête trop volumineuse";
    case 414:
        return "Adresse trop longue";
    default:
        // Unlisted statuses fall back by class: 503 gets the internal-error text, while 403 or 429
        // get "Requête refusée".
        return status >= 500 ? "Erreur interne du serveur" : "Requête refusée";
    }
}

Request toRequest(const httplib::Request& in)
{
    Request request;
    request.method = in.method;
    request.path = in.path;
    // Repeated query keys are all kept in order, and queryValue later returns the first one.
    for (const auto& [key, value] : in.params) {
        request.query.emplace_back(key, value);
    }
    request.body = in.body;
    request.contentType = in.get_header_value("Content-Type");
    request.authorization = in.get_header_value("Authorization");
    request.clientAddress = in.remote_addr;
    return request;
}

} // namespace

int defaultWorkerCount()
{
    // A keep-alive connection holds its worker until it closes, and every workstation keeps a few open:
    // the pool is sized for the connections of a whole call centre, not for the cores.
    return std::clamp(int(std::thread::hardware_concurrency()) * 16, 64, 256);
}

Server::Server(Config config)
    : m_services(std::make_unique<Services>(std::move(config)))
{
    // Each module registered during static initialization adds its routes to this server's own
    // router.
    for (const auto module : routeModules()) {
        module(m_router);
    }
}

Server::~Server()
{
    // stop returns at once when start never succeeded.
    stop();
}

void Server::configureHttp()
{
    const auto& config = m_services->config();
    if (config.usesTls()) {
        auto tls = std::make_unique<httplib::SSLServer>(config.tlsCertificate.toLocal8Bit().constData(),
                                                        config.tlsKey.toLocal8Bit().constData());
        // Checking here makes an unreadable certificate or key fail start() with a ConfigError.
        if (!tls->is_valid()) {
            throw ConfigError("Certificat ou clé TLS illisible");
        }
        m_http = std::move(tls);
    } else {
        m_http = std::make_unique<httplib::Server>();
    }
    auto& http = *m_http;
    const int workers = config.workerThreads > 0 ? config.workerThreads : defaultWorkerCount();
    // httplib calls this factory for its task queue, so every request runs on a WorkerPool thread
    // bound to the shared Database.
    http.new_task_queue = [this, workers] { return new WorkerPool(workers, m_services->database()); };
    // Without it, small answers wait for the client's delayed acknowledgement (about 40 ms each).
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(config.maxBodyBytes);
    http.set_read_timeout(config.readTimeout);
    http.set_write_timeout(config.readTimeout);
    http.set_keep_alive_timeout(config.keepAliveTimeout.count());
    // The value is clamped to at least 1, so a zero or negative setting still allows one request
    // per connection.
    http.set_keep_alive_max_count(std::size_t(std::max(1, config.keepAliveMaxRequests)));
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});

    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        // Returning Unhandled lets normal routing continue after the start time is stamped.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this](const httplib::Request& in, httplib::Response& out) {
        const auto response = m_router.dispatch(toRequest(in), *m_services);
        out.status = response.status;
        if (!response.body.empty()) {
            out.set_content(response.body, response.contentType.c_str());
        }
    };
    // These catch-all patterns hand every path of the five methods to the Router, which does its
    // own matching and produces its own 404 or 405.
    http.Get(".*", handler);
    http.Post(".*", handler);
    http.Put(".*", handler);
    http.Patch(".*", handler);
    http.Delete(".*", handler);
    // Failures the router never saw (bad request line, body too large, unknown method) still answer JSON.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& out) {
            // Responses that already carry a body, such as router errors, are left unchanged.
            if (out.body.empty()) {
                out.set_content(Response::error(out.status, defaultMessage(out.status)).body,
                                "application/json; charset=utf-8");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& out, std::exception_ptr) {
        // Anything thrown outside the router's own catch becomes a generic 500 with a JSON body.
        out.status = 500;
        out.set_content(Response::error(500, defaultMessage(500)).body, "application/json; charset=utf-8");
    });
    if (config.logRequests) {
        // Method, path (never the query, which may carry a reset token), status, time; never a body or
        // header.
        http.set_logger([](const httplib::Request& in, const httplib::Response& out) {
            const auto elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart);
            qCInfo(lcRequests).noquote()
                << QString::fromStdString(in.method) << QString::fromStdString(in.path) << out.status
                << QString::number(elapsed.count(), 'f', 1) + "ms";
        });
    }
}

quint16 Server::start()
{
    // A second call to start returns the port that is already bound.
    if (m_listener.joinable()) {
        return m_port;
    }
    configureHttp();
    const auto& config = m_services->config();
    const std::string host = config.listenAddress.toStdString();
    int port = config.port;
    if (port == 0) {
        // Port 0 lets the operating system choose a free port; bind_to_any_port returns it, or a
        // non-positive value on failure.
        port = m_http->bind_to_any_port(host);
    } else if (!m_http->bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0) {
        // Dropping the httplib server means a later start() configures everything again from
        // scratch.
        m_http.reset();
        throw ConfigError("Impossible d’écouter sur " + host + ":" + std::to_string(config.port));
    }
    m_port = quint16(port);
    if (config.publicUrl.isEmpty()) {
        // The public URL is derived only now, because with port 0 the port is known only after
        // binding.
        m_services->setPublicUrl(config.effectivePublicUrl(m_port));
    }
    m_listener = std::thread([this] { m_http->listen_after_bind(); });
    // stop() only works once the listener runs; the socket is bound already, so nothing is lost meanwhile.
    while (!m_http->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_port;
}

void Server::stop()
{
    if (!m_listener.joinable()) {
        return;
    }
    // httplib's stop makes listen_after_bind return, so the listener thread ends and can be joined
    // before the server is freed.
    m_http->stop();
    m_listener.join();
    m_http.reset();
}

} // namespace velorine::server
