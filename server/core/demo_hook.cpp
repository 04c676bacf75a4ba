/*
 * Holds one process-wide seeder pointer, null until registered; each registration replaces the
 * previous one.
 */
#include "core/demo_hook.h"

namespace velorine::server {

namespace {

DemoSeeder& slot()
{
    static DemoSeeder seeder = nullptr;
    return seeder;
}

} // namespace

bool registerDemoSeeder(DemoSeeder seeder)
{
    slot() = seeder;
    return true;
}

DemoSeeder demoSeeder()
{
    return slot();
}

} // namespace velorine::server
