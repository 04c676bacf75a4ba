#pragma once

#include <QString>
#include <stdexcept>

namespace velorine {

// A JSON value that does not have the shape a record expects. what() is the French text shown to the user:
// it always names the record and the key concerned.
class DecodeError : public std::runtime_error
{
public:
    DecodeError(const QString& record, const QString& key, const QString& problem);

    QString record() const { return m_record; }
    QString key() const { return m_key; }

private:
    QString m_record;
    QString m_key;
};

// Text that is not well-formed JSON. what() is a French text giving the position of the fault.
class JsonSyntaxError : public std::runtime_error
{
public:
    explicit JsonSyntaxError(const QString& message);
};

} // namespace velorine
