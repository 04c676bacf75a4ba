/*
 * Carries every exchange with the service: requestUrl joins the accepted base address and the path
 * and percent-encodes the query, buildRequest sets the headers and refuses redirects, and
 * startRequest launches the verb on one process-wide manager. exchange awaits the reply inside a
 * ReplyGuard that counts it and frees it afterwards; statusOf then separates transport failures
 * from HTTP statuses, and _handleResponse decodes the body in the charset its Content-Type names,
 * parses it as JSON and returns it or throws ServiceError. delete_ takes the same path but reads
 * only the status.
 */
#include "net/httpreq.h"

#include "net/access_token.h"
#include "net/api_url.h"
#include "net/errors.h"
#include "wire/json.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

namespace velorine {

namespace {

const QByteArray kJsonType = QByteArrayLiteral("application/json");

// One manager for the whole process: a reply must never outlive its manager, and connections are reused.
// It belongs to the application object so that it goes away before Qt does.
QNetworkAccessManager& manager()
{
    // QPointer clears itself if the application object deletes the manager, so a later call builds
    // a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> instance;
    if (!instance)
        instance = new QNetworkAccessManager(QCoreApplication::instance());
    return *instance;
}

// Incremented when a reply is wrapped and decremented when its guard dies, so it counts the
// exchanges whose coroutine frame still holds a reply.
int exchangesInFlight = 0;

// Hands the reply back to Qt for deletion once the exchange is over, unless Qt already destroyed it, and
// counts the exchanges still waiting for their answer.
class ReplyGuard
{
public:
    explicit ReplyGuard(QNetworkReply* reply)
        : m_reply(reply)
    {
        ++exchangesInFlight;
    }
    ReplyGuard(const ReplyGuard&) = delete;
    ReplyGuard& operator=(const ReplyGuard&) = delete;
    ~ReplyGuard()
    {
        --exchangesInFlight;
        if (m_reply)
            m_reply->deleteLater();
    }

    QNetworkReply* get() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

QUrl requestUrl(const QString& path, const std::optional<QueryParameters>& queryParameters)
{
    const std::optional<QString>& base = apiBaseUrl();
    if (!base)
        throw ApiUrlError(
            QStringLiteral("Aucune adresse du service acceptée : la requête n’a pas été envoyée."));
    QUrl url(*base + path);
    if (queryParameters) {
        QByteArray query;
        for (const auto& [name, value] : *queryParameters) {
            if (!query.isEmpty())
                query += '&';
            // Names and values are percent-encoded separately and then joined with '=' and '&', so
            // a value "a b&c" becomes "a%20b%26c" and cannot split the query.
            query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        // StrictMode keeps the already-encoded text as given; an empty list clears the query
        // rather than leaving a trailing "?".
        url.setQuery(query.isEmpty() ? QString() : QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

QNetworkRequest buildRequest(const QUrl& url, const HeaderList& headers)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // A redirection is answered as a failure rather than followed: following it would hand the bearer
    // token to whatever address the answer names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Failures of the exchange itself, as opposed to an HTTP status the service chose to answer. Qt files a
// 400 answer under ProtocolInvalidOperationError: that one is the service's refusal, not a failure.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // The range covers Qt's connection, TLS and proxy codes; the codes Qt gives to HTTP error
    // statuses lie above it, so those answers go on to the status check instead of being thrown
    // here.
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownProxyError) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// The HTTP status of a finished reply; throws NetworkError when the service was not reached.
int statusOf(const QNetworkReply* reply)
{
    if (!reply)
        throw NetworkError(QStringLiteral("La requête a été interrompue avant la réponse du service."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status attribute no HTTP answer arrived, so Qt's error text is thrown even when
    // the error code lies outside the transport range.
    if (!status.isValid() || isTransportFailure(reply->error()))
        throw NetworkError(reply->errorString());
    return status.toInt();
}

enum class Charset
{
    Utf8,
    Latin1,
    Ascii
};

struct ContentType
{
    QByteArray mediaType;
    std::optional<QByteArray> charset;
};

ContentType parseContentType(QByteArrayView header)
{
    const QList<QByteArray> parts = header.toByteArray().split(';');
    // The media type is trimmed and lower-cased, so "Application/JSON; charset=\"UTF-8\"" yields
    // "application/json" with charset "utf-8".
    ContentType result{parts.first().trimmed().toLower(), std::nullopt};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf('=');
        if (equals < 0 || parts[i].left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parts[i].mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // A later charset parameter overwrites an earlier one, so the last one wins.
        result.charset = value.toLower();
    }
    return result;
}

std::optional<Charset> knownCharset(const QByteArray& name)
{
    static const QList<QByteArray> utf8{"utf-8", "utf8"};
    static const QList<QByteArray> latin1{"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987",
                                          "latin1",     "latin-1",   "l1",         "iso-ir-100",
                                          "cp819",      "ibm819",    "csisolatin1"};
    static const QList<QByteArray> ascii{"us-ascii",       "ascii",           "us",
                                         "iso646-us",      "cp367",           "ibm367",
                                         "csascii",        "iso-ir-6",        "ansi_x3.4-1968",
                                         "ansi_x3.4-1986", "iso_646.irv:1991"};
    if (utf8.contains(name))
        return Charset::Utf8;
    if (latin1.contains(name))
        return Charset::Latin1;
    if (ascii.contains(name))
        return Charset::Ascii;
    return std::nullopt;
}

Charset charsetFor(QByteArrayView contentTypeHeader)
{
    const ContentType type = parseContentType(contentTypeHeader);
    if (type.charset)
        return knownCharset(*type.charset).value_or(Charset::Latin1);
    // Without a charset, only the exact media type application/json means UTF-8; "text/plain" or
    // "application/problem+json" decode as Latin-1.
    return type.mediaType == kJsonType ? Charset::Utf8 : Charset::Latin1;
}

QString decodeText(QByteArrayView body, Charset charset)
{
    switch (charset) {
    case Charset::Utf8: {
        // Stateless decoding of the whole body at once, so any malformed or truncated sequence
        // sets hasError.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(body);
        if (decoder.hasError())
            throw ResponseEncodingError(QStringLiteral("UTF-8"));
        return text;
    }
    case Charset::Ascii:
        // Bytes above 0x7F are refused rather than mapped, so an ASCII body accepts only the 7-bit
        // range.
        for (const char byte : body)
            if (static_cast<unsigned char>(byte) > 0x7F)
                throw ResponseEncodingError(QStringLiteral("US-ASCII"));
        return QString::fromLatin1(body);
    case Charset::Latin1:
        break;
    }
    return QString::fromLatin1(body);
}

ServiceError::Message messageOf(const boost::json::value& answer)
{
    const boost::json::object* object = answer.if_object();
    const boost::json::value* message = object ? object->if_contains("message") : nullptr;
    // A body that is not an object, that lacks "message" or that holds it as null gives the fixed
    // "Erreur serveur"; an empty error body decodes to null and lands here too.
    if (!message || message->is_null())
        return QStringLiteral("Erreur serveur");
    // An array keeps one text per item, in order; any other value is rendered by json::textForm.
    if (const boost::json::array* items = message->if_array()) {
        QStringList texts;
        texts.reserve(qsizetype(items->size()));
        for (const boost::json::value& item : *items)
            texts.append(json::textForm(item));
        return texts;
    }
    return json::textForm(*message);
}

} // namespace

HeaderList HttpReq::_headers(bool auth)
{
    HeaderList headers{{"Content-Type", kJsonType}, {"Accept", kJsonType}};
    // The token is fetched even when auth is false, but it is appended only when both hold; its
    // UTF-8 bytes follow "Bearer ".
    if (const std::optional<QString>& token = accessToken(); auth && token)
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    return headers;
}

HeaderList HttpReq::patchHeaders()
{
    HeaderList headers{{"Content-Type", kJsonType}};
    if (const std::optional<QString>& token = accessToken())
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    return headers;
}

boost::json::value HttpReq::_handleResponse(int status, QByteArrayView contentType, QByteArrayView body)
{
    const QString text = decodeText(body, charsetFor(contentType));
    // The decoded text is re-encoded to UTF-8 for the parser; an empty body, as with a 204,
    // becomes a null value instead of a parse error.
    const boost::json::value answer = text.isEmpty() ? boost::json::value() : json::parse(text.toUtf8());
    // Parsing comes before the status check, so a non-JSON error page throws JsonSyntaxError
    // rather than ServiceError; a 302, never followed, throws ServiceError when its body is empty
    // or JSON.
    if (status >= 200 && status <= 299)
        return answer;
    throw ServiceError(messageOf(answer), status);
}

QNetworkReply* HttpReq::startRequest(Method method, const QNetworkRequest& request, const QByteArray& payload)
{
    QNetworkAccessManager& network = manager();
    switch (method) {
    case Method::Get:
        return network.get(request);
    case Method::Post:
        return network.post(request, payload);
    case Method::Put:
        return network.put(request, payload);
    case Method::Patch:
        return network.sendCustomRequest(request, "PATCH", payload);
    case Method::Delete:
        // Delete leaves the switch and is sent with deleteResource, which takes no payload; PATCH
        // goes out as a custom verb.
        break;
    }
    return network.deleteResource(request);
}

QCoro::Task<boost::json::value> HttpReq::exchange(Method method, QString path,
                                                  std::optional<QueryParameters> queryParameters,
                                                  std::optional<boost::json::object> body, HeaderList headers)
{
    // The URL is built before any reply exists, so an ApiUrlError leaves the in-flight count
    // untouched.
    const QNetworkRequest request = buildRequest(requestUrl(path, queryParameters), headers);
    const QByteArray payload = body ? json::serialize(*body) : QByteArray();
    const ReplyGuard reply(startRequest(method, request, payload));
    co_await qCoro(reply.get()).waitForFinished();
    const int status = statusOf(reply.get());
    co_return _handleResponse(status, reply.get()->rawHeader("Content-Type"), reply.get()->readAll());
}

int HttpReq::requestsInFlight()
{
    return exchangesInFlight;
}

QCoro::Task<bool> HttpReq::delete_(QString path)
{
    const QNetworkRequest request = buildRequest(requestUrl(path, std::nullopt), _headers(true));
    // No body and no Content-Type parsing: only the status decides the result, so a 404 yields
    // false instead of a ServiceError.
    const ReplyGuard reply(startRequest(Method::Delete, request, {}));
    co_await qCoro(reply.get()).waitForFinished();
    const int status = statusOf(reply.get());
    co_return status == 200 || status == 204;
}

} // namespace velorine
