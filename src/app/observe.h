#pragma once

#include <QObject>
#include <QProperty>
#include <QTimer>
#include <chrono>
#include <functional>
#include <utility>

namespace velorine {

// Keeps a property notifier alive for as long as its owner lives; delete it to stop watching.
class PropertyWatch : public QObject
{
    Q_OBJECT
public:
    explicit PropertyWatch(QObject* owner)
        : QObject(owner)
    {}

    QPropertyNotifier notifier;
};

// Runs onChange(newValue) after every change of `property`, until `owner` is destroyed.
template <class T, class F>
PropertyWatch* ever(QObject* owner, QBindable<T> property, F onChange)
{
    auto* watch = new PropertyWatch(owner);
    watch->notifier = property.addNotifier(
        [property, onChange = std::move(onChange)]() mutable { onChange(property.value()); });
    return watch;
}

// Runs onSettled(value) once `delay` has passed without a further change of `property` (a search
// field that queries only when the user pauses typing), until `owner` is destroyed.
template <class T, class F>
PropertyWatch* debounce(QObject* owner, QBindable<T> property, std::chrono::milliseconds delay, F onSettled)
{
    auto* watch = new PropertyWatch(owner);
    auto* timer = new QTimer(watch);
    timer->setSingleShot(true);
    timer->setInterval(delay);
    QObject::connect(timer, &QTimer::timeout, watch,
                     [property, onSettled = std::move(onSettled)]() mutable { onSettled(property.value()); });
    watch->notifier = property.addNotifier([timer] { timer->start(); });
    return watch;
}

// Runs `action` once, on the next event-loop pass, however many times request() is called before then: a
// view that several changes invalidate together redraws once.
class CoalescedCall : public QObject
{
    Q_OBJECT

public:
    CoalescedCall(QObject* owner, std::function<void()> action)
        : QObject(owner)
        , m_action(std::move(action))
    {}

    void request()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                m_action();
            },
            Qt::QueuedConnection);
    }

private:
    std::function<void()> m_action;
    bool m_pending = false;
};

} // namespace velorine
