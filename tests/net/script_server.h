#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTcpServer>
#include <optional>

class QTcpSocket;

namespace velorine::test {

// One request as the server received it. Header names are lower-cased.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    std::optional<QByteArray> query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray& name) const;
};

// What the server answers to the next request. No Content-Type header at all when `contentType` is empty.
struct ScriptedAnswer
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> extraHeaders;
};

// A tiny HTTP/1.1 server on a loopback port chosen by the system. It records every request and answers
// the scripted answers in order (an empty 200 JSON object when none is left), then closes the connection.
class ScriptServer : public QObject
{
public:
    ScriptServer();

    QString baseUrl() const;
    void answer(ScriptedAnswer next);
    void answerJson(QByteArray body, int status = 200);

    QList<RecordedRequest> requests;

private:
    void accept();
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QQueue<ScriptedAnswer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace velorine::test
