#pragma once

#include <QSettings>
#include <memory>

namespace velorine {

// The program's configuration (the service address "api_url", the terms address "cgu_url"),
// kept apart from the preferences store so that emptying the store at logout keeps it.
QSettings& appConfig();
void installAppConfig(std::unique_ptr<QSettings> settings);

inline const QString cguUrlKey = QStringLiteral("cgu_url");

// The program's version, as built.
QString programVersion();

} // namespace velorine
