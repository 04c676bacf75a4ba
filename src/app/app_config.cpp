#include "app/app_config.h"

#include <QCoreApplication>

namespace velorine {

namespace {

std::unique_ptr<QSettings>& installed()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

} // namespace

QSettings& appConfig()
{
    auto& settings = installed();
    if (!settings)
        settings =
            std::make_unique<QSettings>(QCoreApplication::organizationName(), QStringLiteral("service"));
    return *settings;
}

QString programVersion()
{
    return QStringLiteral(VELORINE_VERSION);
}

void installAppConfig(std::unique_ptr<QSettings> settings)
{
    installed() = std::move(settings);
}

} // namespace velorine
