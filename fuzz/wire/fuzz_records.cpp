// Feeds arbitrary bytes to the JSON parser and to one record decoder chosen by the first byte.
// Only the two decoding failures may come out. A record that can read its own written form must read it
// back and write it unchanged.
#include "wire/records.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace velorine;

namespace {

struct Decoder
{
    // Decodes and, when the record has a written form, returns it.
    std::function<std::optional<boost::json::object>(const boost::json::value&)> decode;
    // Whether fromJson reads back what toJson writes.
    bool readsItsOwnForm;
};

template <typename T>
Decoder encoding(bool readsItsOwnForm)
{
    return {[](const boost::json::value& value) { return std::optional(T::fromJson(value)->toJson()); },
            readsItsOwnForm};
}

template <typename T>
Decoder decodingOnly()
{
    return {[](const boost::json::value& value) {
                T::fromJson(value);
                return std::optional<boost::json::object>();
            },
            false};
}

const std::vector<Decoder>& decoders()
{
    static const std::vector<Decoder> all{
        encoding<Centre>(true),
        encoding<Praticien>(true),
        decodingOnly<Operatrice>(),
        encoding<Specialite>(false),
        encoding<MotifConsultation>(true),
        encoding<Document>(true),
        encoding<PraticienCentreLink>(true),
        encoding<PraticienSpecialiteLink>(true),
        encoding<PraticienMotifConsultationLink>(true),
        encoding<PraticienDocumentLink>(true),
        encoding<SpecialiteAvecMotifs>(true),
        encoding<TypeUrg>(false),
        encoding<Urgence>(false),
        encoding<UrgenceQuestion>(false),
        encoding<UrgenceQuestionOption>(false),
        encoding<UrgenceRule>(false),
        encoding<UrgenceRuleCondition>(false),
        encoding<UrgenceRuleAction>(false),
        encoding<EvaluationResult>(true),
        encoding<HistoriqueEtapeDto>(true),
        decodingOnly<HistoriqueAppel>(),
        encoding<RdvDecision>(false),
        encoding<PraticienDecision>(true),
        encoding<DocumentDecision>(true),
        encoding<CentreStats>(true),
        decodingOnly<Stats>(),
        decodingOnly<HistoriqueStats>(),
        {[](const boost::json::value& value) {
             json::decodeList<Centre>(value, "Centre");
             return std::optional<boost::json::object>();
         },
         false},
        {[](const boost::json::value& value) { return std::optional(JourMotif::fromJson(value).toJson()); },
         true},
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Decoder& decoder = decoders()[data[0] % decoders().size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<boost::json::object> written;
    try {
        written = decoder.decode(json::parse(text));
    } catch (const JsonSyntaxError&) {
        return 0;
    } catch (const DecodeError&) {
        return 0;
    }
    // A record's own written form must read back without error and write itself unchanged.
    if (written && decoder.readsItsOwnForm &&
        json::serialize(*decoder.decode(*written)) != json::serialize(*written))
        std::abort();
    return 0;
}
