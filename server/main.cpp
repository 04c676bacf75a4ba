#include "core/server.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <semaphore.h>

namespace {

sem_t stopRequested;

void onSignal(int)
{
    sem_post(&stopRequested);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velorine-server"));
    using namespace velorine::server;
    try {
        Server server(Config::load(app.arguments().mid(1), QProcessEnvironment::systemEnvironment()));
        const auto port = server.start();
        std::fprintf(stderr, "velorine-server : à l’écoute sur le port %u\n", port);
        sem_init(&stopRequested, 0, 0);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (sem_wait(&stopRequested) != 0) {
        }
        server.stop();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velorine-server : %s\n", error.what());
        return 1;
    }
}
