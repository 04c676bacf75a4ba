#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <type_traits>
#include <utility>

class QNetworkReply;
class QNetworkRequest;

namespace velorine {

// Query parameters, sent in the order given.
using QueryParameters = QList<std::pair<QString, QString>>;
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// What a caller makes of a decoded answer (null for an empty body).
template <typename Convert>
using ConvertedType = std::invoke_result_t<Convert&, const boost::json::value&>;

// The single gateway to the reception service. Every operation builds the URL from the service address
// (see api_url.h) and the path, sends JSON and turns any status outside 200 to 299 into ServiceError.
// Other failures propagate unchanged: NetworkError, ResponseEncodingError, the JSON reader's JsonSyntaxError,
// ApiUrlError while no address is accepted, and whatever the converter throws. No retry, no time-out.
// Arguments are taken by value: the coroutines outlive their callers' temporaries.
class HttpReq
{
public:
    template <typename Convert>
    static QCoro::Task<ConvertedType<Convert>>
    get(QString path, Convert convert, std::optional<QueryParameters> queryParameters = std::nullopt)
    {
        HeaderList headers = _headers(true);
        const boost::json::value answer = co_await exchange(
            Method::Get, std::move(path), std::move(queryParameters), std::nullopt, std::move(headers));
        co_return convert(answer);
    }

    // Only the requests that ask for it (`auth`) carry the bearer token.
    template <typename Convert>
    static QCoro::Task<ConvertedType<Convert>> post(QString path, boost::json::object body, Convert convert,
                                                    bool auth = false)
    {
        HeaderList headers = _headers(auth);
        const boost::json::value answer = co_await exchange(Method::Post, std::move(path), std::nullopt,
                                                            std::move(body), std::move(headers));
        co_return convert(answer);
    }

    template <typename Convert>
    static QCoro::Task<ConvertedType<Convert>> put(QString path, boost::json::object body, Convert convert)
    {
        HeaderList headers = _headers(true);
        const boost::json::value answer = co_await exchange(Method::Put, std::move(path), std::nullopt,
                                                            std::move(body), std::move(headers));
        co_return convert(answer);
    }

    // Sent with "Content-Type" and the bearer token only, without "Accept".
    template <typename Convert>
    static QCoro::Task<ConvertedType<Convert>> patch(QString path, boost::json::object body, Convert convert)
    {
        HeaderList headers = patchHeaders();
        const boost::json::value answer = co_await exchange(Method::Patch, std::move(path), std::nullopt,
                                                            std::move(body), std::move(headers));
        co_return convert(answer);
    }

    // DELETE ("delete" is a C++ keyword). True for 200 or 204, false for any other status; the body is
    // never read. Only a failure to reach the service throws.
    static QCoro::Task<bool> delete_(QString path);

    // Requests sent and not answered yet. A coroutine waiting on one is only freed once it is answered, so
    // whoever tears the program down (tests, mostly) lets them finish first.
    static int requestsInFlight();

    // The standard header set; the bearer token is added when `auth` is set and a token is held.
    static HeaderList _headers(bool auth);

    // Turns an answer into its decoded JSON value, or throws: ResponseEncodingError for bytes the charset
    // refuses, JsonSyntaxError for a body that is not JSON (whatever the status), ServiceError for a status
    // outside 200 to 299. Pure, so that it can be tested and fuzzed without a network.
    static boost::json::value _handleResponse(int status, QByteArrayView contentType, QByteArrayView body);

private:
    enum class Method
    {
        Get,
        Post,
        Put,
        Patch,
        Delete
    };

    static HeaderList patchHeaders();
    static QNetworkReply* startRequest(Method method, const QNetworkRequest& request,
                                       const QByteArray& payload);
    static QCoro::Task<boost::json::value> exchange(Method method, QString path,
                                                    std::optional<QueryParameters> queryParameters,
                                                    std::optional<boost::json::object> body,
                                                    HeaderList headers);
};

} // namespace velorine
