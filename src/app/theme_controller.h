#pragma once

#include "app/controller.h"

#include <QProperty>

namespace velorine {

// The theme mode, light or dark, registered permanently at start-up. The application window
// watches `dark` and repaints everything when it changes.
class ThemeController : public Controller
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged BINDABLE bindableDark)
public:
    using Controller::Controller;

    void onInit() override { loadTheme(); }

    bool isDark() const { return dark_; }
    QBindable<bool> bindableDark() { return &dark_; }

    // Reads "isDarkMode" (absent counts as false).
    void loadTheme();
    // Flips the mode at once, then stores "isDarkMode".
    void toggleTheme();

signals:
    void darkChanged(bool dark);

private:
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ThemeController, bool, dark_, false, &ThemeController::darkChanged)
};

} // namespace velorine
