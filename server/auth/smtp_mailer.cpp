#include "auth/mailer.h"
#include "core/config.h"

#include <QDateTime>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslSocket>
#include <QUrl>
#include <stdexcept>

namespace velorine::server {

namespace {

constexpr int stepTimeoutMs = 15000;

class SmtpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The bare address of "Name <address>" or "address"; refuses line breaks, which would forge commands.
QString envelopeAddress(const QString& text)
{
    static const QRegularExpression angle(QStringLiteral("<([^<>]+)>\\s*$"));
    const auto match = angle.match(text);
    const QString address = (match.hasMatch() ? match.captured(1) : text).trimmed();
    if (address.isEmpty() || address.contains('\r') || address.contains('\n') || address.contains('<') ||
        address.contains('>')) {
        throw SmtpError("Adresse de messagerie invalide");
    }
    return address;
}

class SmtpSession
{
public:
    SmtpSession(const QUrl& url, bool implicitTls)
        : m_url(url)
    {
        const quint16 port = quint16(url.port(implicitTls ? 465 : 587));
        if (implicitTls) {
            m_socket.connectToHostEncrypted(url.host(), port);
            if (!m_socket.waitForEncrypted(stepTimeoutMs)) {
                fail("connexion TLS");
            }
        } else {
            m_socket.connectToHost(url.host(), port);
            if (!m_socket.waitForConnected(stepTimeoutMs)) {
                fail("connexion");
            }
        }
        expect(220);
        const bool local = url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
        auto features = hello();
        if (!implicitTls) {
            if (features.contains(QLatin1String("STARTTLS"), Qt::CaseInsensitive)) {
                command("STARTTLS", 220);
                m_socket.startClientEncryption();
                if (!m_socket.waitForEncrypted(stepTimeoutMs)) {
                    fail("STARTTLS");
                }
                features = hello();
            } else if (!local) {
                // Credentials and reset links never cross the network in clear.
                throw SmtpError("Le serveur SMTP ne propose pas STARTTLS");
            }
        }
        if (!url.userName().isEmpty()) {
            const QByteArray plain = '\0' + url.userName(QUrl::FullyDecoded).toUtf8() + '\0' +
                                     url.password(QUrl::FullyDecoded).toUtf8();
            command("AUTH PLAIN " + plain.toBase64(), 235);
        }
    }

    void send(const QString& from, const MailMessage& message)
    {
        command("MAIL FROM:<" + envelopeAddress(from).toUtf8() + ">", 250);
        command("RCPT TO:<" + envelopeAddress(message.to).toUtf8() + ">", 250);
        command("DATA", 354);
        QByteArray data = mailText(from, message).toUtf8();
        data.replace("\r\n.", "\r\n..");
        if (data.startsWith('.')) {
            data.prepend('.');
        }
        write(data + "\r\n.\r\n");
        expect(250);
        command("QUIT", 221);
    }

private:
    [[noreturn]] void fail(const char* step)
    {
        throw SmtpError(std::string("Envoi SMTP impossible (") + step +
                        ") : " + m_socket.errorString().toStdString());
    }

    void write(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0) {
            if (!m_socket.waitForBytesWritten(stepTimeoutMs)) {
                fail("écriture");
            }
        }
    }

    // Reads one reply (possibly several lines) and returns its text; throws unless its code is the expected
    // one.
    QString expect(int code)
    {
        QString text;
        for (;;) {
            while (!m_socket.canReadLine()) {
                if (!m_socket.waitForReadyRead(stepTimeoutMs)) {
                    fail("lecture");
                }
            }
            const QString line = QString::fromUtf8(m_socket.readLine()).trimmed();
            text += line + '\n';
            if (line.size() < 4 || line[3] != '-') {
                if (line.left(3).toInt() != code && !(code == 250 && line.left(3).toInt() == 251)) {
                    throw SmtpError("Réponse SMTP inattendue : " + line.toStdString());
                }
                return text;
            }
        }
    }

    QString command(const QByteArray& line, int code)
    {
        write(line + "\r\n");
        return expect(code);
    }

    QString hello() { return command("EHLO velorine", 250); }

    QUrl m_url;
    QSslSocket m_socket;
};

class SmtpMailer : public Mailer
{
public:
    SmtpMailer(QUrl url, QString from)
        : m_url(std::move(url))
        , m_from(std::move(from))
    {}

    void send(const MailMessage& message) override
    {
        SmtpSession session(m_url, m_url.scheme() == QLatin1String("smtps"));
        session.send(m_from, message);
    }

private:
    QUrl m_url;
    QString m_from;
};

} // namespace

std::unique_ptr<Mailer> makeSmtpMailer(const QString& text, const QString& from)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("smtp") && url.scheme() != QLatin1String("smtps")) ||
        url.host().isEmpty()) {
        throw ConfigError("Adresse SMTP invalide (smtp://hôte:port ou smtps://…)");
    }
    envelopeAddress(from);
    return std::make_unique<SmtpMailer>(url, from);
}

} // namespace velorine::server
