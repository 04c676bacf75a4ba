#include "core/config.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace velorine::server {

namespace {

// Each setting: its name on the command line (--name) and in the settings file, and its environment variable.
struct Setting
{
    const char* name;
    const char* environment;
};

constexpr Setting settings[] = {
    {"listen", "VELORINE_LISTEN"},
    {"port", "VELORINE_PORT"},
    {"data-dir", "VELORINE_DATA_DIR"},
    {"database", "VELORINE_DATABASE"},
    {"tls-cert", "VELORINE_TLS_CERT"},
    {"tls-key", "VELORINE_TLS_KEY"},
    {"token-lifetime", "VELORINE_TOKEN_LIFETIME"},
    {"signing-key", "VELORINE_SIGNING_KEY"},
    {"public-url", "VELORINE_PUBLIC_URL"},
    {"smtp-url", "VELORINE_SMTP_URL"},
    {"mail-from", "VELORINE_MAIL_FROM"},
    {"workers", "VELORINE_WORKERS"},
};

class Sources
{
public:
    Sources(const QStringList& arguments, const QProcessEnvironment& environment)
        : m_environment(environment)
    {
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            if (!argument.startsWith(QStringLiteral("--"))) {
                throw ConfigError("Argument inattendu : " + argument.toStdString());
            }
            QString name = argument.mid(2);
            QString value;
            if (const auto equals = name.indexOf('='); equals >= 0) {
                value = name.mid(equals + 1);
                name.truncate(equals);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                throw ConfigError("Valeur manquante pour --" + name.toStdString());
            }
            if (name != QLatin1String("config") && !known(name)) {
                throw ConfigError("Option inconnue : --" + name.toStdString());
            }
            m_commandLine.insert(name, value);
        }
    }

    std::optional<QString> early(const char* name, const char* environment) const
    {
        if (m_commandLine.contains(QLatin1String(name))) {
            return m_commandLine.value(QLatin1String(name));
        }
        if (m_environment.contains(QLatin1String(environment))) {
            return m_environment.value(QLatin1String(environment));
        }
        return std::nullopt;
    }

    void openFile(const QString& path)
    {
        if (!QFileInfo::exists(path)) {
            return;
        }
        m_file.emplace(path, QSettings::IniFormat);
        if (m_file->status() != QSettings::NoError) {
            throw ConfigError("Fichier de réglages illisible : " + path.toStdString());
        }
    }

    std::optional<QString> value(const Setting& setting) const
    {
        if (auto value = early(setting.name, setting.environment)) {
            return value;
        }
        if (m_file && m_file->contains(QLatin1String(setting.name))) {
            return m_file->value(QLatin1String(setting.name)).toString();
        }
        return std::nullopt;
    }

private:
    static bool known(const QString& name)
    {
        for (const auto& setting : settings) {
            if (name == QLatin1String(setting.name)) {
                return true;
            }
        }
        return false;
    }

    QMap<QString, QString> m_commandLine;
    QProcessEnvironment m_environment;
    std::optional<QSettings> m_file;
};

const Setting& settingNamed(const char* name)
{
    for (const auto& setting : settings) {
        if (qstrcmp(setting.name, name) == 0) {
            return setting;
        }
    }
    throw std::logic_error(name);
}

int parseNumber(const QString& text, const char* name, int minimum, int maximum)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < minimum || number > maximum) {
        throw ConfigError(std::string("Valeur invalide pour ") + name + " : " + text.toStdString());
    }
    return number;
}

} // namespace

std::chrono::seconds parseDuration(const QString& text)
{
    static const std::pair<QChar, qint64> units[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
    QString number = text.trimmed();
    qint64 factor = 1;
    for (const auto& [unit, seconds] : units) {
        if (number.endsWith(unit)) {
            factor = seconds;
            number.chop(1);
            break;
        }
    }
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    if (!ok || value <= 0 || value > 365 * 86400 / factor) {
        throw ConfigError("Durée invalide : " + text.toStdString());
    }
    return std::chrono::seconds(value * factor);
}

bool isLoopbackAddress(const QString& address)
{
    if (address == QLatin1String("localhost")) {
        return true;
    }
    const QHostAddress host(address);
    return !host.isNull() && host.isLoopback();
}

QString Config::effectivePublicUrl(quint16 boundPort) const
{
    if (!publicUrl.isEmpty()) {
        return publicUrl.endsWith('/') ? publicUrl.chopped(1) : publicUrl;
    }
    QString host = listenAddress;
    if (QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol) {
        host = '[' + host + ']';
    }
    return QStringLiteral("%1://%2:%3").arg(usesTls() ? "https" : "http", host).arg(boundPort);
}

Config Config::load(const QStringList& arguments, const QProcessEnvironment& environment)
{
    Sources sources(arguments, environment);
    Config config;
    const auto& dataDir = settingNamed("data-dir");
    config.dataDir = sources.early(dataDir.name, dataDir.environment)
                         .value_or(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (config.dataDir.isEmpty()) {
        config.dataDir = QDir::home().filePath(QStringLiteral(".local/share/velorine-server"));
    }
    sources.openFile(sources.early("config", "VELORINE_CONFIG")
                         .value_or(QDir(config.dataDir).filePath(QStringLiteral("velorine-server.ini"))));

    auto read = [&](const char* name) { return sources.value(settingNamed(name)); };
    if (auto v = read("data-dir")) {
        config.dataDir = *v;
    }
    if (auto v = read("listen")) {
        config.listenAddress = *v;
    }
    if (auto v = read("port")) {
        config.port = quint16(parseNumber(*v, "port", 0, 65535));
    }
    if (auto v = read("database")) {
        config.database = *v;
    }
    if (auto v = read("tls-cert")) {
        config.tlsCertificate = *v;
    }
    if (auto v = read("tls-key")) {
        config.tlsKey = *v;
    }
    if (auto v = read("token-lifetime")) {
        config.tokenLifetime = parseDuration(*v);
    }
    if (auto v = read("signing-key")) {
        config.signingKey = QByteArray::fromBase64(v->toLatin1());
        if (config.signingKey.size() < 32) {
            throw ConfigError("La clé de signature doit être donnée en base64 et compter au moins 32 octets");
        }
    }
    if (auto v = read("public-url")) {
        config.publicUrl = *v;
    }
    if (auto v = read("smtp-url")) {
        config.smtpUrl = *v;
    }
    if (auto v = read("mail-from")) {
        config.mailFrom = *v;
    }
    if (auto v = read("workers")) {
        config.workerThreads = parseNumber(*v, "workers", 1, 1024);
    }
    config.check();
    return config;
}

void Config::check() const
{
    if (tlsCertificate.isEmpty() != tlsKey.isEmpty()) {
        throw ConfigError("Le certificat TLS et sa clé doivent être donnés ensemble");
    }
    if (!usesTls() && !isLoopbackAddress(listenAddress)) {
        throw ConfigError(
            "Sans certificat TLS, le service n’écoute que sur une adresse locale (127.0.0.1, ::1)");
    }
    if (database != QLatin1String("sqlite") && !database.startsWith(QLatin1String("postgresql://")) &&
        !database.startsWith(QLatin1String("postgres://"))) {
        throw ConfigError("Base de données inconnue : « sqlite » ou une adresse postgresql://");
    }
    if (!publicUrl.isEmpty()) {
        const QUrl url(publicUrl, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http") || url.host().isEmpty()) {
            throw ConfigError("Adresse publique invalide : " + publicUrl.toStdString());
        }
    }
}

} // namespace velorine::server
