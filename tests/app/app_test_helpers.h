#pragma once

// Helpers of the client tests: tokens with chosen claims, an isolated preferences store, and a
// one-answer HTTP stand-in for the rare answers the real service never gives (a token without
// "exp", an unknown role).

#include "app/preferences.h"
#include "app/token_vault.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

namespace velorine::testing {

// A signed HS256 token over `payload`; the client never checks the signature.
inline QString makeToken(const QJsonObject& payload)
{
    const auto encode = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const QByteArray header = encode(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray body = encode(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    const QByteArray signature = encode(QMessageAuthenticationCode::hash(
        header + '.' + body, "test-secret-for-client-tests", QCryptographicHash::Sha256));
    return QString::fromLatin1(header + '.' + body + '.' + signature);
}

inline qint64 inOneHour()
{
    return QDateTime::currentSecsSinceEpoch() + 3600;
}

// A preferences store in a temporary folder, installed as the process-wide one.
class TemporaryPreferences
{
public:
    explicit TemporaryPreferences(std::unique_ptr<TokenVault> vault = std::make_unique<MemoryVault>())
        : path_(dir_.filePath("preferences.ini"))
    {
        Preferences::install(std::make_unique<Preferences>(
            std::make_unique<QSettings>(path_, QSettings::IniFormat), std::move(vault)));
    }
    ~TemporaryPreferences() { Preferences::install(nullptr); }

    QString settingsPath() const { return path_; }
    QByteArray settingsFileBytes() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// Answers every HTTP request on a loopback port with one fixed JSON answer, and remembers the
// bodies it received.
class StubService : public QObject
{
public:
    StubService(int status, QByteArray body)
        : status_(status)
        , body_(std::move(body))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    const QList<QByteArray>& receivedBodies() const { return received_; }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        received_ << buffer.mid(headerEnd + 4, length);
        buffers_.remove(socket);
        socket->write("HTTP/1.1 " + QByteArray::number(status_) +
                      " Stub\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QByteArray> received_;
};

} // namespace velorine::testing
