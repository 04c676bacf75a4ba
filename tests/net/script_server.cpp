/*
 * A scripted HTTP/1.1 server for the network tests. It listens on a loopback port chosen by the
 * system and accepts every pending connection. It gathers each socket's bytes in m_pending until
 * parseRequest finds a complete head and a body as long as Content-Length. Then it records the
 * request and answers with the next queued ScriptedAnswer, or with an empty JSON object and status
 * 200 when the queue is empty. Each response carries Content-Length and "Connection: close", and
 * the server then closes the socket, so every request needs its own connection. On disconnection
 * the socket's buffer is dropped and the socket is deleted later.
 */
#include "script_server.h"

#include <QTcpSocket>

namespace velorine::test {

namespace {

// Only the text after the code on the status line; codes not listed here, such as 403 or 503, get
// the generic word "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// Parses one complete request from the start of `buffer`, or gives nothing while bytes are missing.
std::optional<RecordedRequest> parseRequest(const QByteArray& buffer)
{
    // The head ends at the first blank line; until it has arrived, nothing can be parsed.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    // Lines are split on '\n' alone, so each keeps its '\r', which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    // For example, "/historique?centreId=4" gives the path "/historique" and the query
    // "centreId=4"; a target without '?' leaves the query empty.
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    if (question >= 0)
        request.query = target.mid(question + 1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        // Only Content-Length sets the body size; without that header the body is empty.
        if (name == "content-length")
            contentLength = value.toLongLong();
    }
    // For example, a head ending at offset 100 with Content-Length 20 needs 124 bytes (100 + 4 for
    // the blank line + 20); with fewer, the caller keeps buffering.
    if (buffer.size() < headEnd + 4 + contentLength)
        return std::nullopt;
    // Bytes past the declared body are not kept as a second request; the caller clears the buffer
    // after one request.
    request.body = buffer.mid(headEnd + 4, contentLength);
    return request;
}

} // namespace

std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const
{
    // Stored names are already lower-case, so lowering the asked name makes the lookup ignore
    // case; with repeated headers, the first one wins.
    for (const auto& [key, value] : headers)
        if (key == name.toLower())
            return value;
    return std::nullopt;
}

ScriptServer::ScriptServer()
{
    // Port 0 lets the system pick a free port; baseUrl() reads back the one actually bound.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptServer::accept);
}

QString ScriptServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void ScriptServer::answer(ScriptedAnswer next)
{
    m_answers.enqueue(std::move(next));
}

void ScriptServer::answerJson(QByteArray body, int status)
{
    answer({status, "application/json", std::move(body), {}});
}

void ScriptServer::accept()
{
    // One newConnection signal can stand for several connections, so the loop drains them all.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting to the server means sockets that never disconnect are still deleted with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptServer::serve(QTcpSocket* socket)
{
    // operator[] creates an empty buffer on a socket's first read; the reference lets new bytes
    // accumulate across readyRead calls.
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    const std::optional<RecordedRequest> request = parseRequest(buffer);
    if (!request)
        return;
    buffer.clear();
    requests.append(*request);

    // The answers are used in the order they were queued, one per complete request.
    const ScriptedAnswer reply =
        m_answers.isEmpty() ? ScriptedAnswer{200, "application/json", "{}", {}} : m_answers.dequeue();
    QByteArray response =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        response += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.extraHeaders)
        response += name + ": " + value + "\r\n";
    // An exact Content-Length and "Connection: close" tell the client where the body ends and that
    // the connection will not be reused.
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    response += reply.body;
    socket->write(response);
    // disconnectFromHost lets queued data be written before the socket closes, so the response is
    // not cut off.
    socket->disconnectFromHost();
}

} // namespace velorine::test
