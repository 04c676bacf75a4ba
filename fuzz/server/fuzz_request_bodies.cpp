// Arbitrary bodies through the body reading and checks of representative write routes, without sockets.
// The first byte picks the route; the rest is the body.
#include "core/server.h"
#include "storage/database.h"

#include <QTemporaryDir>
#include <boost/json/parse.hpp>
#include <cstdlib>
#include <memory>

using namespace velorine::server;

namespace {

struct Target
{
    const char* method;
    const char* path;
};

// Sign-in and account creation are left out: each valid body costs an Argon2 hash, which is the point of
// them.
constexpr Target targets[] = {
    {"POST", "/centre"},
    {"PATCH", "/centre/1"},
    {"PUT", "/centre/1/praticiens"},
    {"PUT", "/centre/1/operatrices"},
    {"PUT", "/centre/1/status"},
    {"POST", "/centre/horaire"},
    {"POST", "/praticien"},
    {"PUT", "/praticien/1"},
    {"PUT", "/praticien/1/specialites"},
    {"POST", "/praticien-motifs/1/praticien/1"},
    {"POST", "/documents/assign"},
    {"POST", "/motifs"},
    {"PUT", "/specialites/1"},
    {"POST", "/auth/forgot-password"},
    {"POST", "/auth/reset-password"},
    {"PUT", "/users/1/status"},
    {"POST", "/admin/type-urg"},
    {"POST", "/admin/urgences"},
    {"PUT", "/admin/urgences/1"},
    {"POST", "/decision"},
    {"POST", "/moteur/decision"},
    {"POST", "/historique/create"},
};

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<Server> server;
    std::string authorization;

    Fixture()
    {
        Config config;
        config.dataDir = dir.path();
        config.logRequests = false;
        server = std::make_unique<Server>(config);
        auto db = server->services().database().connection();
        Query(db, "INSERT INTO users (email, email_key, password_hash, role) VALUES ('a@f.fr', 'a@f.fr', "
                  "'x', 'ADMIN')")
            .exec();
        Query(db, "INSERT INTO centres (nom) VALUES ('Centre')").exec();
        Query(db, "INSERT INTO praticiens (nom_pratic) VALUES ('Durand')").exec();
        Query(db, "INSERT INTO specialites (nom_spec) VALUES ('Endo')").exec();
        Query(db, "INSERT INTO motifs (nom, specialite_id) VALUES ('Bilan', 1)").exec();
        Query(db, "INSERT INTO documents (libelle) VALUES ('Radio')").exec();
        TokenClaims claims;
        claims.sub = 1;
        claims.role = "ADMIN";
        claims.exp = 4102444800; // 2100
        authorization = "Bearer " + server->services().tokens().sign(claims);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    if (size == 0) {
        return 0;
    }
    const auto& target = targets[data[0] % std::size(targets)];
    Request request;
    request.method = target.method;
    request.path = target.path;
    request.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    request.authorization = fixture.authorization;
    request.clientAddress = "127.0.0.1";
    const auto response = fixture.server->handle(request);
    // Never a server fault; every answer is JSON (parse throws otherwise) and every refusal carries a
    // message.
    if (response.status >= 500) {
        std::abort();
    }
    if (!response.body.empty()) {
        const auto answer = boost::json::parse(response.body);
        if (response.status >= 400 && !answer.as_object().contains("message")) {
            std::abort();
        }
    }
    return 0;
}
