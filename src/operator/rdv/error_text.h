#pragma once

// The text of the exception being handled, for the controllers' catch-all clauses: every failure type of
// the project carries its French text in what().

#include <QString>
#include <exception>

namespace velorine::op {

inline QString currentErrorText()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

} // namespace velorine::op
