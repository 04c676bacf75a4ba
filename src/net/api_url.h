#pragma once

#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace velorine {

inline constexpr auto kDefaultApiUrl = "http://127.0.0.1:8080";
inline constexpr auto kApiUrlOption = "--api-url";
inline constexpr auto kApiUrlEnvironment = "VELORINE_API_URL";
inline constexpr auto kApiUrlSettingsKey = "api_url";

// Where the service address comes from, first found wins: "--api-url URL" or "--api-url=URL" among the
// program arguments, the VELORINE_API_URL environment variable, the "api_url" settings value, the default.
QString resolveApiUrl(const QStringList& arguments, const QProcessEnvironment& environment,
                      const QSettings& settings);

// Why the address is refused, in French, or nothing when it is acceptable: the exchanges carry
// credentials and patient data, so they must be encrypted (https://) unless they never leave the
// machine (http:// to localhost, 127.0.0.0/8 or [::1]).
std::optional<QString> apiUrlProblem(const QString& url);

// Makes `url` the service address of every later request (a trailing "/" is dropped).
// Throws ApiUrlError with the refusal text when the address is refused; the previous address is then cleared,
// so that nothing is sent to an address nobody accepted.
void setApiBaseUrl(const QString& url);

// The accepted address, or nothing while none is accepted.
const std::optional<QString>& apiBaseUrl();

} // namespace velorine
