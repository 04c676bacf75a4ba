#pragma once

#include "wire/json.h"

#include <boost/json/value.hpp>

// Converters handed to HttpReq by the endpoint functions.
namespace velorine::convert {

// One JSON object decoded with T::fromJson.
template <typename T>
auto record()
{
    return [](const boost::json::value& answer) { return T::fromJson(answer); };
}

// A JSON array of objects, each decoded with T::fromJson; `name` names T in a decoding failure.
template <typename T>
auto listOf(const char* name)
{
    return [name](const boost::json::value& answer) { return json::decodeList<T>(answer, name); };
}

// The answer as decoded, for callers that read it themselves.
inline boost::json::value unchanged(const boost::json::value& answer)
{
    return answer;
}

// The answer's body does not matter once the status said success.
inline bool accepted(const boost::json::value&)
{
    return true;
}

inline void ignored(const boost::json::value&) {}

} // namespace velorine::convert
