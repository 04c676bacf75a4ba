#pragma once

#include "wire/json.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <functional>
#include <map>

namespace velorine::test {

inline boost::json::value js(const char* text)
{
    return json::parse(std::string_view(text));
}

inline QByteArray text(const boost::json::object& object)
{
    return json::serialize(object);
}

// What failingKey gives when decoding succeeds, and when the error concerns the value as a whole.
inline const QString decoded = QStringLiteral("(décodé)");
inline const QString wholeValue = QStringLiteral("(valeur entière)");

// Runs a decoder and returns the key named by its DecodeError (after checking that the French text names the
// record and the key), or `decoded`.
inline QString failingKey(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const DecodeError& error) {
        const QString message = QString::fromUtf8(error.what());
        if (error.record().isEmpty() || !message.startsWith(error.record() + QStringLiteral(" : ")))
            return QStringLiteral("<record absent du message : %1>").arg(message);
        if (error.key().isEmpty())
            return wholeValue;
        if (!message.contains(QStringLiteral("la clé \"%1\"").arg(error.key())))
            return QStringLiteral("<clé absente du message : %1>").arg(message);
        return error.key();
    }
    return decoded;
}

} // namespace velorine::test
