#pragma once

#include "app/registry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class QStackedWidget;
class QWidget;

namespace velorine {

// Builds the screen of a named route. The screen is handed to the navigation, which owns it.
using ScreenFactory = std::function<QWidget*()>;

// The navigation stack of the main window: named routes that replace the whole stack, and
// screens pushed on top of the current one. Screens are shown in an attached QStackedWidget.
class Navigation : public QObject
{
    Q_OBJECT
public:
    static Navigation& instance();

    // The widget that shows the top screen; screens become its pages.
    void attach(QStackedWidget* host);
    QStackedWidget* host() const;

    void registerRoute(const QString& name, ScreenFactory factory);
    bool hasRoute(const QString& name) const;

    // Removes every screen (closing the route controllers they registered), then builds the
    // route's screen as the only one. An unknown route changes nothing and returns false.
    bool replaceAll(const QString& name);

    // Shows `screen` on top of the current one; pop() returns to the screen below.
    void push(QWidget* screen, const QString& name = {});
    // Removes the top screen unless it is the only one.
    bool pop();

    QString currentRoute() const;
    QWidget* currentScreen() const;
    QStringList routes() const; // bottom first
    int depth() const { return static_cast<int>(stack_.size()); }

    // Deletes every screen at once and forgets the routes (end of process, tests).
    void clear();

signals:
    void currentChanged(const QString& route);

private:
    Navigation() = default;
    ~Navigation() override;

    struct Entry
    {
        QString name;
        QPointer<QWidget> screen;
        RouteScope scope;
    };

    void show(QWidget* screen);
    void dropEntry(Entry& entry);
    RouteScope nextScope() { return ++lastScope_; }

    QPointer<QStackedWidget> host_;
    std::map<QString, ScreenFactory> routes_;
    std::vector<Entry> stack_;
    RouteScope lastScope_ = 0;
};

inline Navigation& navigation()
{
    return Navigation::instance();
}

} // namespace velorine
