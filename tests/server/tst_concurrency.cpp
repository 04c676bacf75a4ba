/*
 * Eight threads share one TestService and one admin token. Each thread sends ten specialty
 * creations and ten replacements of the same centre's practitioner set, and every unexpected
 * status bumps an atomic counter. After all threads join, the test checks that there were no
 * failures, that there are 80 specialties and that there is exactly one link row.
 */
#include "server_test_helpers.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace velorine::testing;

// Several clients writing at once: each worker has its own connection, and writers wait for each other
// instead of failing.
class TstConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void simultaneousWritesAllSucceed()
    {
        TestService service;
        const auto admin = service.adminToken();
        const auto centre = service.addCentre("A");
        const auto praticien = service.addPraticien("Durand", "Léa");
        constexpr int clients = 8;
        constexpr int requestsEach = 10;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client) {
            // client is captured by value because the loop variable changes, while the service,
            // token and counter are shared by reference.
            threads.emplace_back([&, client] {
                for (int i = 0; i < requestsEach; ++i) {
                    // The names are unique per client and iteration, for example "Spé 3-7", so no
                    // creation collides with another on its name.
                    const auto name = QStringLiteral("Spé %1-%2").arg(client).arg(i).toStdString();
                    if (service.call("POST", "/specialites", boost::json::object{{"nom_spec", name}}, admin)
                            .status != 201) {
                        ++failures;
                    }
                    // Replacing the same set from every client at once: each replacement is whole.
                    const auto body = QStringLiteral(R"({"praticienIds": [%1]})").arg(praticien).toUtf8();
                    if (service.call("PUT", QStringLiteral("/centre/%1/praticiens").arg(centre), body, admin)
                            .status != 200) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        QCOMPARE(failures.load(), 0);
        // 8 clients times 10 requests gives 80 rows.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM specialites").toInt(), clients * requestsEach);
        // Every PUT sends the same single practitioner id, so exactly one row must remain however
        // the replacements interleave.
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM praticien_centres").toInt(), 1);
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstConcurrency)
#include "tst_concurrency.moc"
