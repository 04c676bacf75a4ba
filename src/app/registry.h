#pragma once

#include "app/controller.h"

#include <QtGlobal>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace velorine {

// Permanent controllers live until the process ends; route controllers are closed and removed
// when the route whose screen registered them leaves the navigation.
enum class Lifetime
{
    Permanent,
    Route
};

// Identifies one entry of the navigation stack; 0 means "no route".
using RouteScope = quint64;

// Process-wide registry of controllers keyed by their type. Registering a type that is already
// registered keeps the first instance.
class ControllerRegistry
{
public:
    static ControllerRegistry& instance();

    // Registers `controller` unless its type is already present; returns the registered instance.
    template <class T>
    T* put(std::unique_ptr<T> controller, Lifetime lifetime = Lifetime::Permanent)
    {
        if (T* existing = find<T>())
            return existing;
        T* raw = controller.get();
        insert(typeid(T), std::move(controller), lifetime);
        return raw;
    }

    // Like put(), but builds the controller only when its type is absent.
    template <class T, class... Args>
    T* ensure(Lifetime lifetime, Args&&... args)
    {
        if (T* existing = find<T>())
            return existing;
        return put(std::make_unique<T>(std::forward<Args>(args)...), lifetime);
    }

    template <class T>
    T* find() const
    {
        return static_cast<T*>(lookup(typeid(T)));
    }

    template <class T>
    bool contains() const
    {
        return lookup(typeid(T)) != nullptr;
    }

    // Closes and removes the controller of type T; false when none is registered.
    template <class T>
    bool remove()
    {
        return removeType(typeid(T));
    }

    // Route controllers registered from now on belong to `scope` (set by the navigation).
    void setActiveScope(RouteScope scope) { activeScope_ = scope; }
    RouteScope activeScope() const { return activeScope_; }

    // Closes and removes every route controller registered under `scope`, newest first. They
    // are deleted on the next event-loop pass, so code of theirs still on the stack may finish.
    void releaseScope(RouteScope scope);

    // Closes and deletes every controller at once, newest first (end of process, tests).
    void clear();

private:
    ControllerRegistry() = default;

    struct Entry
    {
        std::type_index type;
        std::unique_ptr<Controller> controller;
        Lifetime lifetime;
        RouteScope scope;
    };

    void insert(std::type_index type, std::unique_ptr<Controller> controller, Lifetime lifetime);
    Controller* lookup(std::type_index type) const;
    bool removeType(std::type_index type);

    std::vector<Entry> entries_;
    RouteScope activeScope_ = 0;
};

inline ControllerRegistry& registry()
{
    return ControllerRegistry::instance();
}

} // namespace velorine
