/*
 * Pending journals are held as shared entries, each tagged with the owner of the session that
 * queued it. submit and flush run sendInOrder, which handles one pass at a time. Each pass sends
 * the current owner's oldest entry that is not in flight and stops at the first curable failure.
 * sendAllNow fires every eligible entry at once without waiting. sendOne removes an entry on
 * success or on a refusal and keeps it on a curable failure. pendingCountChanged follows each
 * enqueue and each actual removal.
 */
#include "operator/journal_outbox.h"

#include "app/notices.h"
#include "app/token.h"
#include "net/access_token.h"
#include "net/errors.h"
#include "net/historique_api.h"

#include <QDebug>
#include <QPointer>

namespace velorine::op {

namespace {
const QString noticeTitle = QStringLiteral("Erreur historique");
const QString willRetry = QStringLiteral("Le journal de l’appel n’a pas pu être envoyé ; il sera renvoyé.");
const QString refused =
    QStringLiteral("Le journal de l’appel a été refusé par le service et ne sera pas renvoyé. ");

bool isCurableStatus(int status)
{
    // For example, 503 and 429 are kept for a retry, while 400 and 404 are refused for good.
    return status >= 500 || status == 401 || status == 408 || status == 429;
}
} // namespace

JournalOutbox::JournalOutbox(QObject* parent)
    : QObject(parent)
{}

JournalOutbox::~JournalOutbox() = default;

bool JournalOutbox::isCurable(std::exception_ptr failure)
{
    try {
        // The failure is rethrown only to sort it by type; no exception leaves this function.
        std::rethrow_exception(failure);
    } catch (const ServiceError& e) {
        return isCurableStatus(e.status);
    } catch (...) {
        // No connection, time-out, no service address yet, an unreadable error page from a proxy: all pass.
        return true;
    }
}

QList<HistoriqueAppelDto> JournalOutbox::pending() const
{
    QList<HistoriqueAppelDto> journals;
    for (const EntryPtr& entry : m_queue)
        journals.append(entry->journal);
    return journals;
}

QString JournalOutbox::currentOwner()
{
    // The operator's e-mail names the owner across sessions; a token without one stands for itself.
    const std::optional<QString>& token = accessToken();
    const std::optional<QString> email = tokenEmail(token);
    // Lower-casing makes tokens whose e-mail differs only in case count as the same owner. Without
    // an e-mail the raw token is the owner, or an empty string when no token is held.
    if (email && !email->isEmpty())
        return QStringLiteral("email:") + email->toLower();
    return token.value_or(QString());
}

void JournalOutbox::enqueue(HistoriqueAppelDto journal)
{
    // Entries are shared pointers, so an entry keeps its identity while a send awaits and the
    // queue changes; removeOne matches by pointer.
    m_queue.append(std::make_shared<Entry>(Entry{std::move(journal), currentOwner()}));
    emit pendingCountChanged(pendingCount());
}

QCoro::Task<> JournalOutbox::submit(HistoriqueAppelDto journal)
{
    enqueue(std::move(journal));
    co_await sendInOrder();
}

QCoro::Task<> JournalOutbox::flush()
{
    co_await sendInOrder();
}

void JournalOutbox::sendAllNow()
{
    const QString owner = currentOwner();
    for (const EntryPtr& entry : m_queue) {
        // sendDetached is not awaited, so all requests start together; entries already in flight
        // are skipped so that none is sent twice.
        if (!entry->inFlight && entry->owner == owner)
            sendDetached(entry);
    }
}

QCoro::Task<> JournalOutbox::sendDetached(EntryPtr entry)
{
    co_await sendOne(std::move(entry));
}

QCoro::Task<> JournalOutbox::sendInOrder()
{
    // One pass at a time; journals queued meanwhile are reached by the running pass.
    if (m_sendingInOrder)
        co_return;
    m_sendingInOrder = true;
    // The outbox may be destroyed during an await; self turns null, and the coroutine then leaves
    // without touching members.
    QPointer<JournalOutbox> self(this);
    for (;;) {
        // The owner is read again on each turn, so a session change mid-pass switches to the new
        // owner's journals.
        const QString owner = currentOwner();
        EntryPtr next;
        for (const EntryPtr& entry : m_queue) {
            if (!entry->inFlight && entry->owner == owner) {
                next = entry;
                break;
            }
        }
        if (!next)
            break;
        const Outcome outcome = co_await sendOne(next);
        if (!self)
            co_return;
        // Stopping on Waiting keeps later journals from overtaking the one that failed; after
        // Refused the pass moves on to the next entry.
        if (outcome == Outcome::Waiting)
            break;
    }
    m_sendingInOrder = false;
}

QCoro::Task<JournalOutbox::Outcome> JournalOutbox::sendOne(EntryPtr entry)
{
    QPointer<JournalOutbox> self(this);
    // While inFlight is set, other passes and sendAllNow leave this entry alone.
    entry->inFlight = true;
    std::exception_ptr failure;
    try {
        co_await HistoriqueApi::createAppel(entry->journal);
    } catch (...) {
        failure = std::current_exception();
    }
    entry->inFlight = false;
    // Waiting makes any caller stop without touching the destroyed outbox.
    if (!self)
        co_return Outcome::Waiting;
    if (!failure) {
        remove(entry);
        co_return Outcome::Sent;
    }
    const QString text = failureText(failure);
    qDebug().noquote() << "Erreur historique: " + text;
    if (isCurable(failure)) {
        notices().show(noticeTitle, willRetry);
        co_return Outcome::Waiting;
    }
    remove(entry);
    notices().show(noticeTitle, refused + text);
    co_return Outcome::Refused;
}

void JournalOutbox::remove(const EntryPtr& entry)
{
    // An entry already removed elsewhere is not found, so the count signal is not emitted twice.
    if (m_queue.removeOne(entry))
        emit pendingCountChanged(pendingCount());
}

} // namespace velorine::op
