#pragma once

#include "core/config.h"
#include "core/http.h"
#include "core/router.h"
#include "core/services.h"

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace velorine::server {

// The reception service: HTTP(S) on its own threads (one listener, a pool of workers each with its own
// database connection), answering through the router.
class Server
{
public:
    // Opens and migrates the database; throws ConfigError or DatabaseError.
    explicit Server(Config config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds (port 0 picks a free port) and starts answering; returns the port. Throws ConfigError.
    quint16 start();
    // Stops listening and waits for the workers; safe to call twice.
    void stop();

    quint16 port() const { return m_port; }
    Services& services() { return *m_services; }

    // One request through the router, without any socket (fuzzing, tests).
    Response handle(const Request& request) { return m_router.dispatch(request, *m_services); }

private:
    void configureHttp();

    std::unique_ptr<Services> m_services;
    Router m_router;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_listener;
    quint16 m_port = 0;
};

// The number of worker threads for this machine.
int defaultWorkerCount();

} // namespace velorine::server
