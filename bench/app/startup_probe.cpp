// The client's start-up path up to the first painted sign-in window, then exit. With --plain, the floor:
// a bare Qt Widgets window in the same conditions.
#include "app/app_window.h"
#include "app/login_page.h"
#include "app/navigation.h"
#include "app/registry.h"
#include "app/startup.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

using namespace velorine;

namespace {

// Reports the first paint of the watched widget and leaves the event loop.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget* watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // After this paint has been delivered.
            QTimer::singleShot(0, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};

QCoro::Task<> openSignIn(AppWindow* window, std::unique_ptr<FirstPaint>* probe)
{
    const QString route = co_await restoreSession();
    navigation().replaceAll(route);
    *probe = std::make_unique<FirstPaint>(navigation().currentScreen());
    window->show();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--plain"))) {
        QLabel window(QStringLiteral("Velorine"));
        window.resize(1280, 820);
        FirstPaint probe(&window);
        window.show();
        return QApplication::exec();
    }

    configureApplication(app);
    installTheme();
    navigation().registerRoute(QStringLiteral("/login"), [] { return new LoginPage; });
    int status = 0;
    {
        AppWindow window;
        std::unique_ptr<FirstPaint> probe;
        applyServiceAddress();
        openSignIn(&window, &probe);
        status = QApplication::exec();
        navigation().clear();
    }
    registry().clear();
    return status;
}
