/*
 * Waits a fixed 350 ms, past the longest animation, creates the screenshot folder if it is missing
 * and saves the widget's grab in it.
 */
#include "screenshots.h"

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace velorine::testing {

bool saveScreenshot(QWidget* widget, const QString& name)
{
    constexpr int longestAnimationMs = 250;
    QTest::qWait(longestAnimationMs + 100);
    const QString folder = QStringLiteral(VELORINE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return widget->grab().save(folder + QLatin1Char('/') + name);
}

} // namespace velorine::testing
