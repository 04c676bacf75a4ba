/*
 * Entry point of the server process: it either creates an administrator account or runs the server
 * until SIGINT or SIGTERM arrives. Options are consumed from a QStringList by takeOption and
 * takeFlag. Whatever remains goes to Config::load together with the environment, so a subcommand's
 * own options must be removed before loading. serve builds the Server, may seed demonstration
 * accounts, starts it, then blocks the main thread on a POSIX semaphore that the signal handler
 * posts. Any std::exception reaching main is printed and gives exit status 1.
 */
#include "core/admin_account.h"
#include "core/demo_hook.h"
#include "core/server.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <semaphore.h>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace velorine::server;

namespace {

// Posted by onSignal and awaited by serve; sem_post is one of the calls POSIX allows inside a
// signal handler.
sem_t stopRequested;

void onSignal(int)
{
    sem_post(&stopRequested);
}

constexpr const char* usage = R"(Usage :
  velorine-server [réglages] [--demo]
  velorine-server create-admin --email ADRESSE [--prenom PRÉNOM] [--nom NOM] [réglages]
      (le mot de passe est lu sur l’entrée standard)

Réglages (ligne de commande, sinon variables VELORINE_…, sinon fichier velorine-server.ini du dossier de données) :
  --listen ADRESSE        adresse d’écoute (127.0.0.1)
  --port N                port (8080)
  --data-dir DOSSIER      dossier de données
  --database sqlite|URL   base SQLite du dossier de données, ou postgresql://…
  --tls-cert FICHIER      certificat TLS (HTTPS) ; avec --tls-key
  --tls-key FICHIER       clé du certificat
  --token-lifetime DURÉE  durée des jetons (10h)
  --signing-key BASE64    clé de signature des jetons (sinon générée dans le dossier de données)
  --public-url URL        adresse publique pour les liens de réinitialisation
  --smtp-url URL          serveur d’envoi smtp:// ou smtps:// (sinon le dossier outbox)
  --mail-from ADRESSE     expéditeur des messages
  --workers N             nombre de fils de traitement
  --config FICHIER        fichier de réglages
)";

// Removes "--name value" (or "--name=value") from the arguments and returns the value.
std::optional<QString> takeOption(QStringList& arguments, const QString& name)
{
    // Only the first occurrence is taken. A bare "--name" given as the last argument has no value:
    // it matches neither form, stays in the list, and the result is nullopt.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--" + name && i + 1 < arguments.size()) {
            const QString value = arguments[i + 1];
            arguments.remove(i, 2);
            return value;
        }
        if (arguments[i].startsWith("--" + name + "=")) {
            // Skips the two dashes, the name and the equals sign: for name "port", "--port=8080"
            // gives mid(7), that is "8080".
            const QString value = arguments[i].mid(name.size() + 3);
            arguments.remove(i);
            return value;
        }
    }
    return std::nullopt;
}

bool takeFlag(QStringList& arguments, const QString& flag)
{
    // Removes every copy of the flag, so repeating it makes no difference.
    return arguments.removeAll(flag) > 0;
}

// One line from standard input, without echo when it is a terminal.
std::string readPassword()
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fprintf(stderr, "Mot de passe : ");
        // Echo is switched off only on a terminal and restored right after the line is read, so
        // piped input works unchanged.
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    // Drops a trailing carriage return left by CRLF line endings.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    return password;
}

int createAdmin(QStringList arguments)
{
    // The subcommand's options are removed here so that only settings reach Config::load.
    const auto email = takeOption(arguments, "email");
    const auto prenom = takeOption(arguments, "prenom").value_or(QString());
    const auto nom = takeOption(arguments, "nom").value_or(QString());
    if (!email) {
        std::fputs(usage, stderr);
        // Exit status 2 marks a usage error, distinct from status 1 for errors caught in main.
        return 2;
    }
    Services services(Config::load(arguments, QProcessEnvironment::systemEnvironment()));
    const auto id = createAdministrator(services.database(), email->toStdString(), prenom.toStdString(),
                                        nom.toStdString(), readPassword());
    std::fprintf(stderr, "Compte administrateur %lld créé pour %s\n", static_cast<long long>(id),
                 qPrintable(email->trimmed()));
    return 0;
}

int serve(QStringList arguments)
{
    const bool demo = takeFlag(arguments, "--demo");
    Server server(Config::load(arguments, QProcessEnvironment::systemEnvironment()));
    if (demo) {
        const auto seeder = demoSeeder();
        // A null seeder means no demonstration data in this build; the ConfigError reaches main
        // and ends the process with status 1.
        if (!seeder) {
            throw ConfigError("Données de démonstration indisponibles dans cette version");
        }
        const auto accounts = seeder(server.services());
        if (!accounts.empty()) {
            std::printf("Comptes de démonstration (mots de passe affichés une seule fois) :\n");
            for (const auto& account : accounts) {
                std::printf("  %-11s %-36s %s\n", account.role.c_str(), account.email.c_str(),
                            account.password.c_str());
            }
            std::fflush(stdout);
        }
    }
    server.start();
    const auto& config = server.services().config();
    // Warns only when no public URL is configured and the listen address is the IPv4 wildcard;
    // reset links then use whatever publicUrl() returns, which the message shows.
    if (config.publicUrl.isEmpty() &&
        QHostAddress(config.listenAddress).isEqual(QHostAddress::AnyIPv4, QHostAddress::TolerantConversion)) {
        std::fprintf(
            stderr,
            "velorine-server : réglez --public-url, sans quoi les liens de réinitialisation pointent "
            "vers %s\n",
            qPrintable(server.services().publicUrl()));
    }
    std::fprintf(stderr, "velorine-server : à l’écoute sur %s\n", qPrintable(server.services().publicUrl()));
    // Initialised before the handlers are installed, because a handler posts to it.
    sem_init(&stopRequested, 0, 0);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // sem_wait returns non-zero when a signal interrupts it, so the loop waits again until a post
    // is actually consumed.
    while (sem_wait(&stopRequested) != 0) {
    }
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velorine-server"));
    // Drops the program name.
    QStringList arguments = app.arguments().mid(1);
    try {
        // Help is recognised anywhere in the arguments and takes precedence over everything else.
        if (takeFlag(arguments, "--help") || takeFlag(arguments, "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        // create-admin counts as a subcommand only when it is the first argument.
        if (!arguments.isEmpty() && arguments.first() == QLatin1String("create-admin")) {
            return createAdmin(arguments.mid(1));
        }
        return serve(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velorine-server : %s\n", error.what());
        return 1;
    }
}
