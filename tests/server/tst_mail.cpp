#include "server_test_helpers.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace velorine;
using namespace velorine::testing;

namespace {

// A one-message SMTP server on a free loopback port, on its own thread: it records the commands and the data.
class FakeSmtp
{
public:
    FakeSmtp()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~FakeSmtp()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    // Everything the client sent, once the session has ended.
    QString transcript()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return QString::fromStdString(m_transcript);
    }

private:
    void serve()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        auto say = [&](const char* line) { ::send(client, line, std::strlen(line), MSG_NOSIGNAL); };
        say("220 fake ESMTP\r\n");
        std::string pending;
        bool inData = false;
        char buffer[4096];
        for (;;) {
            const auto received = ::recv(client, buffer, sizeof buffer, 0);
            if (received <= 0) {
                break;
            }
            pending.append(buffer, std::size_t(received));
            m_transcript.append(buffer, std::size_t(received));
            if (inData) {
                if (pending.find("\r\n.\r\n") == std::string::npos) {
                    continue;
                }
                inData = false;
                pending.clear();
                say("250 queued\r\n");
                continue;
            }
            std::size_t end;
            while ((end = pending.find("\r\n")) != std::string::npos) {
                const auto line = pending.substr(0, end);
                pending.erase(0, end + 2);
                if (line.starts_with("EHLO")) {
                    say("250-fake\r\n250 AUTH PLAIN\r\n");
                } else if (line.starts_with("AUTH")) {
                    say("235 ok\r\n");
                } else if (line == "DATA") {
                    say("354 go\r\n");
                    inData = true;
                } else if (line == "QUIT") {
                    say("221 bye\r\n");
                    ::close(client);
                    return;
                } else {
                    say("250 ok\r\n");
                }
            }
        }
        ::close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_transcript;
};

} // namespace

// The reset link sent through an SMTP server.
class TstMail : public QObject
{
    Q_OBJECT

private slots:
    void resetLinkGoesThroughSmtp()
    {
        FakeSmtp smtp;
        TestService service(Backend::Sqlite, [&](server::Config& config) {
            config.smtpUrl = QStringLiteral("smtp://relais:secret@127.0.0.1:%1").arg(smtp.port());
            config.mailFrom = "Velorine <accueil@velorine.fr>";
            config.publicUrl = "https://accueil.velorine.fr";
        });
        service.createAccount({"ana@test.fr", "un mot de passe long"});
        QCOMPARE(service
                     .call("POST", "/auth/forgot-password", boost::json::object{{"email", "ana@test.fr"}},
                           QString())
                     .status,
                 200);
        const auto transcript = smtp.transcript();
        QVERIFY2(transcript.contains("MAIL FROM:<accueil@velorine.fr>\r\n"), qPrintable(transcript));
        QVERIFY(transcript.contains("RCPT TO:<ana@test.fr>\r\n"));
        QVERIFY(transcript.contains("AUTH PLAIN " + QByteArray("\0relais\0secret", 14).toBase64()));
        QVERIFY(transcript.contains("https://accueil.velorine.fr/auth/reset-password?token="));
        QVERIFY(service.outbox().isEmpty());
    }

    void unusableSmtpSettingsStopTheStart_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("not smtp") << "http://mail.example.fr";
        QTest::newRow("no host") << "smtp://";
    }

    void unusableSmtpSettingsStopTheStart()
    {
        QFETCH(QString, url);
        QVERIFY_THROWS_EXCEPTION(
            server::ConfigError,
            TestService(Backend::Sqlite, [&](server::Config& config) { config.smtpUrl = url; }));
    }
};

QTEST_GUILESS_MAIN(TstMail)
#include "tst_mail.moc"
