/*
 * A loopback HTTP server whose answers are scripted per path. It listens on a port chosen by the
 * system, buffers each socket's bytes until a whole request has arrived, and records method, path
 * and body. It then answers at once from the path table, or a 404 when the path is unscripted.
 * While holding, requests are parked as guarded socket pointers and answered later by release(); a
 * socket destroyed in the meantime is skipped.
 */
#pragma once

// A loopback HTTP server with scripted answers, for the shapes of answer the real service never gives
// (duplicated links) and for answers held back until a test releases them.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

namespace velorine::testing {

class ScriptedHttp
{
public:
    ScriptedHttp()
    {
        // Port 0 lets the system choose a free port, and baseUrl() reads it back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several pending sockets, so the loop drains
            // them all; the socket is the context of its readyRead lambda, so that connection ends
            // with the socket.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { _read(socket); });
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The JSON body answered with status 200 to every request for `path`.
    void answer(const QByteArray& path, const QByteArray& body, int status = 200)
    {
        // A later call for the same path replaces the earlier answer; paths are matched without
        // their query string, since _read strips it.
        m_answers.insert(path, {status, body});
    }

    // While held, requests are read but not answered until release().
    void hold() { m_holding = true; }
    void release()
    {
        m_holding = false;
        // The held list is emptied before any answer is sent; a QPointer that has gone null means
        // the socket was destroyed while held.
        for (const auto& [socket, path] : std::exchange(m_held, {}))
            if (socket)
                _respond(socket, path);
    }
    // Answers the held requests for `path` only; the others stay held.
    void release(const QByteArray& path)
    {
        // The index only advances past non-matching entries, because takeAt shifts the entries
        // after it down by one.
        for (qsizetype i = 0; i < m_held.size();) {
            if (m_held[i].second != path) {
                ++i;
                continue;
            }
            const auto [socket, heldPath] = m_held.takeAt(i);
            if (socket)
                _respond(socket, heldPath);
        }
    }

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };

    // Every request read, in order.
    QList<Request> requests() const { return m_requests; }
    // Counts by path with any query string removed, so "/a?x=1" and "/a" count together.
    qsizetype count(const QByteArray& path) const
    {
        return std::count_if(m_requests.begin(), m_requests.end(),
                             [&path](const Request& request) { return request.path == path; });
    }

private:
    struct Answer
    {
        int status;
        QByteArray body;
    };

    void _read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // readyRead can deliver a request in pieces, so nothing is parsed until the blank line
        // that ends the headers has arrived.
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        // Header names are compared in lower case; mid(15) skips "content-length:". With no such
        // header the body length stays 0.
        for (const QByteArray& line : buffer.left(headerEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // Example: with headers ending at offset 100 and "Content-Length: 12", the request is
        // complete once the buffer holds 116 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        // "POST /api/x?y=1 HTTP/1.1" gives method "POST" and path "/api/x".
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const QByteArray path = requestLine.value(1).split('?').first();
        m_requests.append({requestLine.value(0), path, buffer.mid(headerEnd + 4, length)});
        // The buffer is dropped once a request is taken, along with any bytes past its body.
        m_buffers.remove(socket);
        if (m_holding)
            m_held.append({QPointer<QTcpSocket>(socket), path});
        else
            _respond(socket, path);
    }

    void _respond(QTcpSocket* socket, const QByteArray& path)
    {
        // An unscripted path gets status 404 with a fixed JSON message.
        const Answer answer = m_answers.value(path, {404, R"({"message":"Introuvable"})"});
        // The Content-Length and Connection: close headers tell the client where the body ends;
        // the reason phrase is a fixed placeholder.
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status) +
                      " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_held;
    QList<Request> m_requests;
    bool m_holding = false;
};

} // namespace velorine::testing
