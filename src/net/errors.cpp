/*
 * Builds the failure types the network layer throws, each carrying its user-facing French text in
 * what(), and turns any captured exception back into such a text for display.
 */
#include "net/errors.h"

namespace velorine {

namespace {

QString textOf(const ServiceError::Message& message)
{
    // A list is bracketed and comma-joined, so two texts "a" and "b" give "[a, b]"; otherwise the
    // variant holds a QString.
    if (const auto* items = std::get_if<QStringList>(&message))
        return QLatin1Char('[') + items->join(QStringLiteral(", ")) + QLatin1Char(']');
    return std::get<QString>(message);
}

} // namespace

ServiceError::ServiceError(Message message_, int status_)
    : std::runtime_error(("Exception: " + textOf(message_)).toStdString())
    , message(std::move(message_))
    , status(status_)
{}

QString ServiceError::messageText() const
{
    return textOf(message);
}

NetworkError::NetworkError(const QString& text)
    : std::runtime_error(text.toStdString())
{}

ResponseEncodingError::ResponseEncodingError(const QString& charsetName)
    : std::runtime_error(
          QStringLiteral("Réponse du service illisible : elle contient des octets invalides pour le jeu de "
                         "caractères %1.")
              .arg(charsetName)
              .toStdString())
{}

QString failureText(std::exception_ptr failure)
{
    try {
        // The pointer must hold an exception; a std::exception gives its what() read as UTF-8,
        // anything else the fixed text below.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

ApiUrlError::ApiUrlError(const QString& text)
    : std::runtime_error(text.toStdString())
{}

} // namespace velorine
