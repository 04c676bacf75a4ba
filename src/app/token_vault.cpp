/*
 * Token stores: MemoryVault holds the token in an optional, and KeychainVault runs one QtKeychain
 * job per operation, awaiting its finished signal. Any store error other than a missing entry
 * switches the keychain vault for good to an embedded MemoryVault, so later reads, writes and
 * removals go to memory only.
 */
#include "app/token_vault.h"

#include <QCoroSignal>
#include <QDebug>
#include <memory>
#include <qt6keychain/keychain.h>

namespace velorine {

QCoro::Task<std::optional<QString>> MemoryVault::read()
{
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return, which would empty the member.
    co_return std::optional<QString>(token_);
}

QCoro::Task<> MemoryVault::write(QString token)
{
    token_ = std::move(token);
    co_return;
}

QCoro::Task<> MemoryVault::remove()
{
    token_.reset();
    co_return;
}

KeychainVault::KeychainVault(QString service, QString key)
    : service_(std::move(service))
    , key_(std::move(key))
{}

void KeychainVault::fallBackToMemory(const QString& reason)
{
    // Only the first failure logs and creates the fallback; later calls keep the existing fallback
    // and whatever it holds.
    if (fallback_)
        return;
    qDebug().noquote() << "Aucun trousseau d'identifiants disponible (" + reason +
                              ") : le jeton d'accès est gardé en mémoire seulement.";
    fallback_.emplace();
}

namespace {

struct DeleteLater
{
    // Deletion is deferred to the event loop, so a job is not destroyed inside the emission of its
    // own finished signal.
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <class JobType>
using JobPtr = std::unique_ptr<JobType, DeleteLater>;

template <class JobType>
JobPtr<JobType> makeJob(const QString& service, const QString& key)
{
    JobPtr<JobType> job(new JobType(service));
    // Auto-delete is off so ownership stays with JobPtr and the job is still alive to read error()
    // and textData() after finished.
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a clear-text copy in a settings file
    job->setKey(key);
    return job;
}

// Runs `job` to its end; the job reports on a later event-loop pass.
QCoro::Task<> run(QKeychain::Job* job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainVault::read()
{
    if (fallback_)
        co_return co_await fallback_->read();
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service_, key_);
    co_await run(job.get());
    if (job->error() == QKeychain::NoError)
        co_return job->textData();
    // A missing entry returns nothing without falling back; any other error also returns nothing
    // for this read but switches to memory.
    if (job->error() != QKeychain::EntryNotFound)
        fallBackToMemory(job->errorString());
    co_return std::nullopt;
}

QCoro::Task<> KeychainVault::write(QString token)
{
    if (!fallback_) {
        const auto job = makeJob<QKeychain::WritePasswordJob>(service_, key_);
        job->setTextData(token);
        co_await run(job.get());
        if (job->error() == QKeychain::NoError)
            co_return;
        // After a failed store write the token goes to memory, so it can still be read back in
        // this process.
        fallBackToMemory(job->errorString());
    }
    co_await fallback_->write(std::move(token));
}

QCoro::Task<> KeychainVault::remove()
{
    if (fallback_) {
        co_await fallback_->remove();
        co_return;
    }
    const auto job = makeJob<QKeychain::DeletePasswordJob>(service_, key_);
    co_await run(job.get());
    // Deleting an entry that is not there counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fallBackToMemory(job->errorString());
}

} // namespace velorine
