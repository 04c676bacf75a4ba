#include "auth/throttle.h"

#include <algorithm>

namespace velorine::server {

int LoginThrottle::recentFailures(Failures& failures, qint64 nowMs) const
{
    const qint64 oldest = nowMs - std::chrono::milliseconds(m_settings.window).count();
    while (!failures.empty() && failures.front() <= oldest) {
        failures.pop_front();
    }
    return int(failures.size());
}

LoginThrottle::Verdict LoginThrottle::check(const std::string& email, const std::string& client, qint64 nowMs)
{
    std::lock_guard lock(m_mutex);
    auto count = [&](auto& map, const std::string& key) {
        const auto found = map.find(key);
        return found == map.end() ? 0 : recentFailures(found->second, nowMs);
    };
    const int failures = std::max(count(m_byEmail, email), count(m_byClient, client));
    Verdict verdict;
    if (failures >= m_settings.lockFailures) {
        verdict.refused = true;
    } else if (failures >= m_settings.freeFailures) {
        verdict.delay =
            std::min(m_settings.delayStep * (failures - m_settings.freeFailures + 1), m_settings.maxDelay);
    }
    return verdict;
}

void LoginThrottle::recordFailure(const std::string& email, const std::string& client, qint64 nowMs)
{
    std::lock_guard lock(m_mutex);
    // Bounded memory: the window forgets old entries, and one key never keeps more than the lock count.
    for (auto* failures : {&m_byEmail[email], &m_byClient[client]}) {
        failures->push_back(nowMs);
        while (int(failures->size()) > m_settings.lockFailures) {
            failures->pop_front();
        }
    }
    std::erase_if(m_byEmail, [](const auto& entry) { return entry.second.empty(); });
    std::erase_if(m_byClient, [](const auto& entry) { return entry.second.empty(); });
}

void LoginThrottle::recordSuccess(const std::string& email)
{
    std::lock_guard lock(m_mutex);
    m_byEmail.erase(email);
}

} // namespace velorine::server
