/*
 * Keeps controllers in one vector in registration order, each tagged with its type, lifetime and
 * the route scope active when it was inserted. Lookups scan linearly for a matching type. Removal
 * closes a controller only after it has left the vector, then defers deletion to the event loop.
 * clear() is the exception and deletes at once.
 */
#include "app/registry.h"

#include <QCoreApplication>
#include <algorithm>

namespace velorine {

ControllerRegistry& ControllerRegistry::instance()
{
    // Built once on the heap and kept until the process ends; the post routine empties it while
    // the application object still exists.
    static ControllerRegistry* registry = [] {
        // Controllers are QObjects: they must go before the application object does.
        qAddPostRoutine([] { ControllerRegistry::instance().clear(); });
        return new ControllerRegistry;
    }();
    return *registry;
}

void ControllerRegistry::insert(std::type_index type, std::unique_ptr<Controller> controller,
                                Lifetime lifetime)
{
    Controller* raw = controller.get();
    // Permanent entries carry scope 0, and so does a route controller inserted while no scope is
    // active, so releaseScope() never releases it.
    const RouteScope scope = lifetime == Lifetime::Route ? activeScope_ : 0;
    entries_.push_back(Entry{type, std::move(controller), lifetime, scope});
    // onInit() runs after the entry is stored, so lookups made from it already find this
    // controller.
    raw->onInit();
}

Controller* ControllerRegistry::lookup(std::type_index type) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.type == type; });
    return it == entries_.end() ? nullptr : it->controller.get();
}

bool ControllerRegistry::removeType(std::type_index type)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.type == type; });
    if (it == entries_.end())
        return false;
    // Taken out of the vector before onClose(), so code run by onClose() no longer finds it.
    std::unique_ptr<Controller> controller = std::move(it->controller);
    entries_.erase(it);
    controller->onClose();
    controller.release()->deleteLater();
    return true;
}

void ControllerRegistry::releaseScope(RouteScope scope)
{
    if (scope == 0)
        return;
    std::vector<std::unique_ptr<Controller>> released;
    // Walking backwards collects the newest first; the emptied entries are then erased by the
    // null-controller test.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->lifetime == Lifetime::Route && it->scope == scope)
            released.push_back(std::move(it->controller));
    }
    std::erase_if(entries_, [](const Entry& entry) { return !entry.controller; });
    for (auto& controller : released) {
        controller->onClose();
        controller.release()->deleteLater();
    }
}

void ControllerRegistry::clear()
{
    // Moved out first so the registry is already empty while onClose() runs; pop_back then
    // destroys the newest first.
    std::vector<Entry> all = std::move(entries_);
    entries_.clear();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        it->controller->onClose();
    while (!all.empty())
        all.pop_back();
    activeScope_ = 0;
}

} // namespace velorine
