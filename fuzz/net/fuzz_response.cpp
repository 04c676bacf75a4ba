// Feeds arbitrary answers to the response handling and a record decoder. Input layout: byte 0 picks the
// status, byte 1 the Content-Type, byte 2 the decoder; the rest is the body. Only the documented failures
// may come out.
#include "net/errors.h"
#include "net/httpreq.h"
#include "wire/records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velorine;

namespace {

// Fifteen statuses including boundary values (199, 299, 300); byte 0 modulo 15 picks one, e.g. 20
// gives index 5, status 300.
constexpr std::array statuses{200, 201, 204, 299, 199, 300, 302, 400, 401, 404, 409, 422, 500, 502, 503};
// Valid, mixed-case, quoted, non-UTF-8, malformed and empty Content-Type values.
constexpr std::array<std::string_view, 9> contentTypes{
    "application/json",
    "application/json; charset=utf-8",
    "Application/JSON;Charset=\"UTF-8\"",
    "application/json; charset=ISO-8859-1",
    "application/json; charset=us-ascii",
    "application/json; charset=windows-1252",
    "text/plain",
    "text/html; charset",
    "",
};

void decode(std::uint8_t which, const boost::json::value& answer)
{
    // Byte 2 modulo 10 picks the decoder: 9, 19, 29 and so on all reach the default branch.
    switch (which % 10) {
    case 0:
        json::decodeList<Centre>(answer, "Centre");
        break;
    case 1:
        json::decodeList<PraticienCentreLink>(answer, "PraticienCentreLink");
        break;
    case 2:
        json::decodeList<SpecialiteAvecMotifs>(answer, "SpecialiteAvecMotifs");
        break;
    case 3:
        Urgence::fromJson(answer);
        break;
    case 4:
        EvaluationResult::fromJson(answer);
        break;
    case 5:
        RdvDecision::fromJson(answer);
        break;
    case 6:
        json::decodeList<HistoriqueAppel>(answer, "HistoriqueAppel");
        break;
    case 7:
        json::decodeList<CentreStats>(answer, "CentreStats");
        break;
    case 8:
        HistoriqueStats::fromJson(answer);
        break;
    default:
        Stats::fromJson(answer);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Fewer than three bytes cannot fill the three selector bytes.
    if (size < 3)
        return 0;
    const int status = statuses[data[0] % statuses.size()];
    const std::string_view contentType = contentTypes[data[1] % contentTypes.size()];
    const QByteArrayView body(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    try {
        // Only these four exception types are swallowed; any other exception escapes to the
        // fuzzer, which reports it as a crash.
        decode(data[2], HttpReq::_handleResponse(status, QByteArrayView(contentType), body));
    } catch (const ServiceError&) {
    } catch (const ResponseEncodingError&) {
    } catch (const JsonSyntaxError&) {
    } catch (const DecodeError&) {
    }
    return 0;
}
