#pragma once

#include "test_service.h"

#include <QList>
#include <QTest>
#include <boost/json.hpp>
#include <memory>
#include <stdexcept>

// Decoding answers with the client's own records: a decoding failure throws, which fails the test.
namespace velorine::testing {

template <typename Record>
QList<std::shared_ptr<Record>> decodeList(const HttpReply& reply)
{
    const auto value = reply.json();
    if (!value.is_array()) {
        throw std::runtime_error("expected an array: " + reply.body.toStdString());
    }
    QList<std::shared_ptr<Record>> records;
    for (const auto& element : value.get_array()) {
        records.append(Record::fromJson(element));
    }
    return records;
}

template <typename Record>
std::shared_ptr<Record> decodeOne(const HttpReply& reply)
{
    return Record::fromJson(reply.json());
}

inline boost::json::value parseJson(const char* text)
{
    return boost::json::parse(text);
}

} // namespace velorine::testing
