#pragma once

class QWidget;
class QString;

namespace velorine::testing {

// Saves `widget` as `name` under the build folder's screenshots/, once its short animations (switches,
// floating labels, page slides) have come to rest; they expose no state a test could wait on.
bool saveScreenshot(QWidget* widget, const QString& name);

} // namespace velorine::testing
