#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <optional>
#include <type_traits>

namespace velorine::test {

namespace detail {

template <typename T, typename Stored>
QCoro::Task<> settle(QCoro::Task<T>& task, std::optional<Stored>& result, std::exception_ptr& error,
                     bool& done, QEventLoop& loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result = true;
        } else {
            result = co_await task;
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Runs the task to its end in a local event loop and gives its result, or rethrows its failure.
// (QCoro::waitFor loses a failure and then waits forever.)
template <typename T>
T runTask(QCoro::Task<T> task)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    QEventLoop loop;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
    const QCoro::Task<> running = detail::settle(task, result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs the task and gives the text of the failure of type E it raised, or nothing when it completed
// or failed otherwise (the other failure is printed).
template <typename E, typename T>
std::optional<QString> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E& error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception& other) {
        qWarning("unexpected failure: %s", other.what());
    }
    return std::nullopt;
}

} // namespace velorine::test
