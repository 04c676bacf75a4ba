#pragma once

// Call journals on their way to the service. A journal that fails for a reason a retry can cure (no
// connection, time-out, 5xx, 401, 408, 429) waits here in memory and is sent again, oldest first, before the
// next one; a journal the service refuses for good is dropped with a notice that says so.

#include "wire/journal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velorine::op {

class JournalOutbox : public QObject
{
    Q_OBJECT

public:
    explicit JournalOutbox(QObject* parent = nullptr);
    ~JournalOutbox() override;

    // Queues `journal` behind those waiting and sends the queue in order. Completes once every journal
    // that could be tried has been, or at the first curable failure (the service is then unreachable).
    QCoro::Task<> submit(HistoriqueAppelDto journal);
    // Queues `journal` without sending it.
    void enqueue(HistoriqueAppelDto journal);
    // Sends the waiting journals in order, as submit does.
    QCoro::Task<> flush();
    // Starts the request of every waiting journal at once, so that each is built while the session's
    // token is still held (logout clears it right after).
    void sendAllNow();

    int pendingCount() const { return static_cast<int>(m_queue.size()); }
    bool hasPending() const { return !m_queue.isEmpty(); }
    QList<HistoriqueAppelDto> pending() const;

    // Whether a failure of the journal request can be cured by sending it again later.
    static bool isCurable(std::exception_ptr failure);

Q_SIGNALS:
    void pendingCountChanged(int count);

private:
    struct Entry
    {
        HistoriqueAppelDto journal;
        // Who took the call; a journal is only sent under the session of that operator.
        QString owner;
        bool inFlight = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    enum class Outcome
    {
        Sent,
        Waiting,
        Refused
    };

    QCoro::Task<Outcome> sendOne(EntryPtr entry);
    QCoro::Task<> sendInOrder();
    QCoro::Task<> sendDetached(EntryPtr entry);
    void remove(const EntryPtr& entry);
    static QString currentOwner();

    QList<EntryPtr> m_queue;
    bool m_sendingInOrder = false;
};

} // namespace velorine::op
