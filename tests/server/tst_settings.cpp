#include "core/config.h"
#include "core/services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace velorine::server;

// Where the settings come from, what is refused at start, and the signing key kept in the data folder.
class TstSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QProcessEnvironment environment(const QList<std::pair<QString, QString>>& variables) const
    {
        QProcessEnvironment env;
        env.insert("VELORINE_DATA_DIR", m_dir.path());
        for (const auto& [name, value] : variables) {
            env.insert(name, value);
        }
        return env;
    }

private slots:
    void commandLineThenEnvironmentThenFile()
    {
        QFile file(m_dir.filePath("velorine-server.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("port=7001\ntoken-lifetime=30m\npublic-url=https://fichier.example.fr\n");
        file.close();
        const auto config = Config::load(
            {"--port", "7003"}, environment({{"VELORINE_PORT", "7002"}, {"VELORINE_TOKEN_LIFETIME", "2h"}}));
        QCOMPARE(config.port, 7003);
        QCOMPARE(config.tokenLifetime.count(), 2 * 3600);
        QCOMPARE(config.publicUrl, QStringLiteral("https://fichier.example.fr"));
        QCOMPARE(config.listenAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(config.database, QStringLiteral("sqlite"));
        QCOMPARE(Config::load({}, environment({})).tokenLifetime.count(), 30 * 60);
        QFile::remove(m_dir.filePath("velorine-server.ini"));
        QCOMPARE(Config::load({}, environment({})).tokenLifetime.count(), 10 * 3600);
    }

    void unusableSettingsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain HTTP on every interface") << QStringList{"--listen", "0.0.0.0"};
        QTest::newRow("plain HTTP on a public address") << QStringList{"--listen", "192.0.2.10"};
        QTest::newRow("certificate without key") << QStringList{"--tls-cert", "/tmp/c.pem"};
        QTest::newRow("port out of range") << QStringList{"--port", "70000"};
        QTest::newRow("unknown option") << QStringList{"--prot", "80"};
        QTest::newRow("short signing key") << QStringList{"--signing-key", "c2hvcnQ="};
        QTest::newRow("unknown database") << QStringList{"--database", "mysql://x"};
        QTest::newRow("zero lifetime") << QStringList{"--token-lifetime", "0h"};
        QTest::newRow("public URL without scheme") << QStringList{"--public-url", "accueil.fr"};
    }

    void unusableSettingsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QVERIFY_THROWS_EXCEPTION(ConfigError, Config::load(arguments, environment({})));
    }

    void loopbackAddressesServePlainHttp()
    {
        for (const char* address : {"127.0.0.1", "::1", "localhost", "127.8.9.10"}) {
            QVERIFY(isLoopbackAddress(address));
            QCOMPARE(Config::load({"--listen", address}, environment({})).listenAddress, QString(address));
        }
    }

    void signingKeyIsCreatedOnceForTheOwnerOnly()
    {
        QTemporaryDir dir;
        const auto first = loadOrCreateSigningKey(dir.path());
        QCOMPARE(first.size(), 32u);
        struct stat status
        {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("token-signing.key")).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        QCOMPARE(loadOrCreateSigningKey(dir.path()), first);

        ::chmod(QFile::encodeName(dir.filePath("token-signing.key")).constData(), 0644);
        QVERIFY_THROWS_EXCEPTION(ConfigError, loadOrCreateSigningKey(dir.path()));
    }

    void tokensSurviveARestart()
    {
        QTemporaryDir dir;
        Config config;
        config.dataDir = dir.path();
        TokenClaims claims;
        claims.sub = 1;
        claims.role = "ADMIN";
        claims.exp = 4102444800;
        const auto token = Services(config).tokens().sign(claims);
        QVERIFY(Services(config).tokens().verify(token, 1000).has_value());
    }
};

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
