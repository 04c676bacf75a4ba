#pragma once

#include <string>
#include <vector>

namespace velorine::server {

class Services;

struct DemoAccount
{
    std::string email;
    std::string password; // generated at creation, shown once
    std::string role;
};

// Fills an empty database with demonstration data and returns the accounts it created with their passwords.
// The demo module declares its function once: VELORINE_DEMO_SEEDER(seedDemoData)
using DemoSeeder = std::vector<DemoAccount> (*)(Services&);
bool registerDemoSeeder(DemoSeeder seeder);
// The registered seeder, or nullptr when this build has none.
DemoSeeder demoSeeder();

#define VELORINE_DEMO_SEEDER(function)                                                                       \
    namespace {                                                                                              \
    [[maybe_unused]] const bool demoSeeder_##function = ::velorine::server::registerDemoSeeder(&function);   \
    }

} // namespace velorine::server
