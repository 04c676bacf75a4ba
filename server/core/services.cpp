/*
 * Builds the shared state that request handlers use. It initialises libsodium, checks the
 * configuration, creates the data folder and limits it to its owner, then sets up the token
 * signing key, the database, the mailer and the public address, in that order. The signing key
 * comes from the configuration when one is set, otherwise from a key file in the data folder that
 * is created once and checked on later starts. The public address is the only member guarded by a
 * mutex.
 */
#include "core/services.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorine::server {

namespace {

void initSodium()
{
    // sodium_init must succeed before randombytes_buf can produce a new signing key.
    if (sodium_init() < 0) {
        throw ConfigError("Initialisation de libsodium impossible");
    }
}

std::unique_ptr<Database> openDatabase(const Config& config)
{
    // Only the exact value "sqlite" selects the file velorine.sqlite in the data folder; any other
    // value is parsed as a PostgreSQL location.
    if (config.database == QLatin1String("sqlite")) {
        return std::make_unique<Database>(
            DatabaseLocation::sqlite(QDir(config.dataDir).filePath(QStringLiteral("velorine.sqlite"))));
    }
    try {
        return std::make_unique<Database>(DatabaseLocation::postgres(config.database));
    } catch (const std::invalid_argument& error) {
        throw ConfigError(error.what());
    }
}

} // namespace

std::vector<unsigned char> loadOrCreateSigningKey(const QString& dataDir)
{
    constexpr int keyBytes = 32;
    const QByteArray path = QFile::encodeName(QDir(dataDir).filePath(QStringLiteral("token-signing.key")));
    std::vector<unsigned char> key(keyBytes);
    // O_CREAT with O_EXCL creates the file only if it is absent, so a later start gets EEXIST and
    // reads the existing key rather than replacing it; mode 0600 can only lose bits to the umask,
    // never gain group or other access.
    const int created = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        randombytes_buf(key.data(), key.size());
        const bool written = ::write(created, key.data(), key.size()) == keyBytes;
        ::close(created);
        // A short write deletes the file so the next start creates a fresh key instead of finding
        // a truncated one.
        if (!written) {
            ::unlink(path.constData());
            throw ConfigError("Écriture de la clé de signature impossible");
        }
        return key;
    }
    if (errno != EEXIST) {
        throw ConfigError("Création de la clé de signature impossible dans " + dataDir.toStdString());
    }
    const int existing = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat status
    {};
    if (existing < 0 || ::fstat(existing, &status) != 0) {
        throw ConfigError("Lecture de la clé de signature impossible");
    }
    // Any group or other permission bit (mask 077) rejects the key, and this is reported before a
    // short read.
    const bool secret = (status.st_mode & 077) == 0;
    // Only the first 32 bytes are read, so a longer file is accepted.
    const bool complete = ::read(existing, key.data(), key.size()) == keyBytes;
    ::close(existing);
    if (!secret) {
        throw ConfigError("La clé de signature " + path.toStdString() +
                          " est lisible par d’autres comptes (chmod 600)");
    }
    if (!complete) {
        throw ConfigError("Clé de signature tronquée : " + path.toStdString());
    }
    return key;
}

Services::Services(Config config)
    : m_config(std::move(config))
    , m_throttle(m_config.throttle)
{
    initSodium();
    m_config.check();
    if (!QDir().mkpath(m_config.dataDir)) {
        throw ConfigError("Dossier de données inaccessible : " + m_config.dataDir.toStdString());
    }
    QFile::setPermissions(m_config.dataDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A configured key is used byte for byte, and the key file is then never touched.
    if (m_config.signingKey.isEmpty()) {
        m_tokens = std::make_unique<TokenSigner>(loadOrCreateSigningKey(m_config.dataDir));
    } else {
        m_tokens = std::make_unique<TokenSigner>(
            std::vector<unsigned char>(m_config.signingKey.begin(), m_config.signingKey.end()));
    }
    m_database = openDatabase(m_config);
    m_database->migrate();
    m_mailer = makeMailer(m_config.smtpUrl, QDir(m_config.dataDir).filePath(QStringLiteral("outbox")),
                          m_config.mailFrom);
    // Starts from the configured port; setPublicUrl can replace it later.
    m_publicUrl = m_config.effectivePublicUrl(m_config.port);
}

Services::~Services() = default;

QString Services::publicUrl() const
{
    std::lock_guard lock(m_urlMutex);
    return m_publicUrl;
}

void Services::setPublicUrl(QString url)
{
    std::lock_guard lock(m_urlMutex);
    m_publicUrl = std::move(url);
}

} // namespace velorine::server
