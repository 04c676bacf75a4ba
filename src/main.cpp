#include "admin/admin_shell.h"
#include "app/app_window.h"
#include "app/login_page.h"
#include "app/navigation.h"
#include "app/registry.h"
#include "app/startup.h"
#include "operator/operatrice_shell.h"

#include <QApplication>
#include <QPointer>

using namespace velorine;

namespace {

void registerRoutes()
{
    navigation().registerRoute(QStringLiteral("/login"), [] { return new LoginPage; });
    navigation().registerRoute(QStringLiteral("/admin"), [] { return new admin::AdminShell; });
    navigation().registerRoute(QStringLiteral("/operatrice"), [] { return new op::OperatriceShell; });
}

// Chooses the first screen once the stored token has been read from the credential store (the window
// is already up: a slow credential store never leaves the user without one).
QCoro::Task<> openFirstScreen(QPointer<AppWindow> window)
{
    const QString route = co_await restoreSession();
    if (!window)
        co_return;
    navigation().replaceAll(route);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    configureApplication(app);
    installTheme();
    registerRoutes();

    int status = 0;
    {
        AppWindow window;
        window.show();
        if (const auto refusal = applyServiceAddress())
            navigation().push(new RefusedAddressPage(*refusal), QStringLiteral("/adresse-refusee"));
        else
            openFirstScreen(&window);
        status = QApplication::exec();
        navigation().clear();
    }
    registry().clear();
    return status;
}
