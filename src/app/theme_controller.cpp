/*
 * Loads and flips the theme mode, storing it under the dark-mode preference key; writing dark_
 * notifies every watcher, such as installTheme's palette binding.
 */
#include "app/theme_controller.h"

#include "app/preferences.h"

namespace velorine {

void ThemeController::loadTheme()
{
    dark_ = preferences().boolValue(Preferences::darkModeKey).value_or(false);
}

void ThemeController::toggleTheme()
{
    const bool dark = !dark_;
    dark_ = dark;
    preferences().setBool(Preferences::darkModeKey, dark);
}

} // namespace velorine
