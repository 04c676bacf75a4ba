#pragma once

#include <QDateTime>
#include <atomic>

namespace velorine::server {

// Wall-clock time, which tests may move forward to see tokens and reset links expire.
class Clock
{
public:
    qint64 nowMs() const { return QDateTime::currentMSecsSinceEpoch() + m_offsetMs.load(); }
    qint64 nowSeconds() const { return nowMs() / 1000; }
    void advance(qint64 milliseconds) { m_offsetMs += milliseconds; }

private:
    std::atomic<qint64> m_offsetMs{0};
};

} // namespace velorine::server
