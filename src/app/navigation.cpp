/*
 * Keeps the app's screen stack as entries of route name, screen and registry scope, and mirrors
 * the top entry into an attached QStackedWidget. Each replaceAll or push opens a new scope and
 * makes it the registry's active one. Dropping an entry hides its screen, schedules its deletion
 * and releases its scope; pop then makes the scope below active again. The singleton empties
 * itself from a Qt post routine at application exit.
 */
#include "app/navigation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStackedWidget>

namespace velorine {

Navigation& Navigation::instance()
{
    // Created once and never deleted. The post routine runs clear() while QCoreApplication is
    // being destroyed, so the screens go before the application object.
    static Navigation* navigation = [] {
        qAddPostRoutine([] { Navigation::instance().clear(); });
        return new Navigation;
    }();
    return *navigation;
}

Navigation::~Navigation() = default;

QStackedWidget* Navigation::host() const
{
    return host_;
}

void Navigation::attach(QStackedWidget* host)
{
    host_ = host;
    // Screens stacked before any host was attached are added now. Entries whose screen is already
    // gone, which the QPointer reports as null, are skipped.
    for (const Entry& entry : stack_) {
        if (entry.screen)
            host_->addWidget(entry.screen);
    }
    if (!stack_.empty() && stack_.back().screen)
        host_->setCurrentWidget(stack_.back().screen);
}

void Navigation::registerRoute(const QString& name, ScreenFactory factory)
{
    routes_[name] = std::move(factory);
}

bool Navigation::hasRoute(const QString& name) const
{
    return routes_.contains(name);
}

bool Navigation::replaceAll(const QString& name)
{
    const auto route = routes_.find(name);
    if (route == routes_.end()) {
        qDebug() << "Route inconnue :" << name;
        return false;
    }
    // Newest first, so that a pushed screen's controllers close before those of its route.
    while (!stack_.empty()) {
        dropEntry(stack_.back());
        stack_.pop_back();
    }
    // The scope is made active before the factory runs, so controllers the new screen creates
    // register under it.
    const RouteScope scope = nextScope();
    registry().setActiveScope(scope);
    QWidget* screen = route->second();
    stack_.push_back(Entry{name, screen, scope});
    show(screen);
    emit currentChanged(name);
    return true;
}

void Navigation::push(QWidget* screen, const QString& name)
{
    const RouteScope scope = nextScope();
    registry().setActiveScope(scope);
    stack_.push_back(Entry{name, screen, scope});
    show(screen);
    emit currentChanged(name);
}

bool Navigation::pop()
{
    // The bottom entry is never popped, so a stack of one or zero is left unchanged and pop
    // returns false.
    if (stack_.size() < 2)
        return false;
    dropEntry(stack_.back());
    stack_.pop_back();
    const Entry& top = stack_.back();
    registry().setActiveScope(top.scope);
    if (host_ && top.screen)
        host_->setCurrentWidget(top.screen);
    emit currentChanged(top.name);
    return true;
}

QString Navigation::currentRoute() const
{
    return stack_.empty() ? QString() : stack_.back().name;
}

QWidget* Navigation::currentScreen() const
{
    return stack_.empty() ? nullptr : stack_.back().screen.data();
}

QStringList Navigation::routes() const
{
    QStringList names;
    for (const Entry& entry : stack_)
        names << entry.name;
    return names;
}

void Navigation::clear()
{
    while (!stack_.empty()) {
        // Deleted at once rather than with deleteLater, since this runs at shutdown and in tests.
        delete stack_.back().screen.data();
        registry().releaseScope(stack_.back().scope);
        stack_.pop_back();
    }
    routes_.clear();
    registry().setActiveScope(0);
    // Also runs the deletions that earlier dropEntry calls scheduled and that never reached the
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Navigation::show(QWidget* screen)
{
    if (!host_ || !screen)
        return;
    host_->addWidget(screen);
    host_->setCurrentWidget(screen);
}

void Navigation::dropEntry(Entry& entry)
{
    // The screen may be running the very handler that navigates away (a logout button):
    // it is hidden now and deleted on the next event-loop pass, before its controllers.
    if (entry.screen) {
        if (host_)
            host_->removeWidget(entry.screen);
        entry.screen->hide();
        entry.screen->deleteLater();
    }
    // Released after the deletion is scheduled, matching the order in the comment above.
    registry().releaseScope(entry.scope);
}

} // namespace velorine
