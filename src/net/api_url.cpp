/*
 * Resolves, checks and stores the service base address. resolveApiUrl picks a source by priority,
 * apiUrlProblem checks the text, and setApiBaseUrl stores a normalised form or clears the stored
 * one and throws. The stored value lives in a function-local static read through apiBaseUrl.
 */
#include "net/api_url.h"

#include "net/errors.h"

#include <QHostAddress>
#include <QUrl>

namespace velorine {

namespace {

std::optional<QString>& storedBaseUrl()
{
    static std::optional<QString> url;
    return url;
}

std::optional<QString> fromArguments(const QStringList& arguments)
{
    const QString option = QString::fromLatin1(kApiUrlOption);
    const QString withValue = option + QLatin1Char('=');
    // Index 0 is the program name and the first match wins; a bare --api-url as the last argument
    // has no value and is skipped, while "--api-url=" returns an empty string that is later
    // refused.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(withValue))
            return arguments[i].mid(withValue.size());
    }
    return std::nullopt;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses IPv4 and IPv6 literals; any other host name gives a null address and is
    // not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString withoutTrailingSlashes(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

QString resolveApiUrl(const QStringList& arguments, const QProcessEnvironment& environment,
                      const QSettings& settings)
{
    if (const auto fromCommandLine = fromArguments(arguments))
        return *fromCommandLine;
    // An empty environment or settings value counts as absent, unlike an empty command-line value.
    if (const QString fromEnvironment = environment.value(QString::fromLatin1(kApiUrlEnvironment));
        !fromEnvironment.isEmpty())
        return fromEnvironment;
    if (const QString fromSettings = settings.value(QString::fromLatin1(kApiUrlSettingsKey)).toString();
        !fromSettings.isEmpty())
        return fromSettings;
    return QString::fromLatin1(kDefaultApiUrl);
}

std::optional<QString> apiUrlProblem(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Aucune adresse du service n’est configurée.");
    // Strict mode rejects malformed percent encodings and illegal characters instead of correcting
    // them.
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty())
        return QStringLiteral("L’adresse du service « %1 » n’est pas une adresse web valide.").arg(trimmed);
    if (!parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
        return QStringLiteral("L’adresse du service « %1 » ne doit contenir ni identifiants, ni paramètres, "
                              "ni fragment.")
            .arg(trimmed);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https") ||
        (scheme == QLatin1String("http") && isLoopbackHost(parsed.host())))
        return std::nullopt;
    return QStringLiteral(
               "L’adresse du service « %1 » est refusée : les échanges avec le service doivent être "
               "chiffrés (adresse en https://). Une adresse en http:// n’est acceptée que vers ce "
               "poste (localhost, 127.0.0.0/8 ou [::1]).")
        .arg(trimmed);
}

void setApiBaseUrl(const QString& url)
{
    if (const auto problem = apiUrlProblem(url)) {
        // Cleared before throwing so that no earlier address stays in use after a refusal.
        storedBaseUrl().reset();
        throw ApiUrlError(*problem);
    }
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    storedBaseUrl() = withoutTrailingSlashes(parsed.toString(QUrl::FullyEncoded));
}

const std::optional<QString>& apiBaseUrl()
{
    return storedBaseUrl();
}

} // namespace velorine
