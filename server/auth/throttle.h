#pragma once

#include "core/config.h"

#include <QtGlobal>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velorine::server {

// Counts failed sign-ins per e-mail address and per client address. Past a few failures each attempt waits
// longer; past the limit, attempts are refused for the rest of the window.
class LoginThrottle
{
public:
    explicit LoginThrottle(ThrottleSettings settings)
        : m_settings(settings)
    {}

    struct Verdict
    {
        bool refused = false;
        std::chrono::milliseconds delay{0};
    };

    // What to do with a new attempt for that address from that client.
    Verdict check(const std::string& email, const std::string& client, qint64 nowMs);
    void recordFailure(const std::string& email, const std::string& client, qint64 nowMs);
    // A successful sign-in forgets the address's failures (not the client's).
    void recordSuccess(const std::string& email);

private:
    using Failures = std::deque<qint64>;
    int recentFailures(Failures& failures, qint64 nowMs) const;

    ThrottleSettings m_settings;
    std::mutex m_mutex;
    std::unordered_map<std::string, Failures> m_byEmail;
    std::unordered_map<std::string, Failures> m_byClient;
};

} // namespace velorine::server
