/*
 * Checks form fields using a private regular-expression helper and a whole-number parser. Each
 * public check tests for emptiness first and returns the first failing message. Text is matched
 * exactly as given, except that phone numbers have their spaces and hyphens removed first and age
 * bounds are trimmed.
 */
#include "widgets/validators.h"

#include <QRegularExpression>

namespace velorine {
namespace {

bool isEmpty(const std::optional<QString>& text)
{
    // Only absent or zero-length text counts as empty, so " " passes this test.
    return !text || text->isEmpty();
}

// The character sets are spelt out: the engine is Unicode-aware, and \w or \d would accept accented
// letters and other scripts' digits. anchoredPattern() also refuses a trailing line break, which "$" allows.
bool matchesWhole(const QString& pattern, const QString& text)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

std::optional<qint64> parseWholeNumber(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    // Surrounding whitespace is removed, so " 18 " parses as 18. The pattern then refuses anything
    // other than an optional sign followed by digits, such as "1e2" or "18.5".
    const QString trimmed = text->trimmed();
    if (!matchesWhole(QStringLiteral("[+-]?[0-9]+"), trimmed)) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // A digit string beyond the qint64 range makes toLongLong report failure, so it is rejected
    // rather than wrapped.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

ValidationResult emailValidator(const std::optional<QString>& text)
{
    if (isEmpty(text)) {
        return QStringLiteral("Email obligatoire");
    }
    if (!matchesWhole(QStringLiteral("[A-Za-z0-9_.-]+@([A-Za-z0-9_-]+\\.)+[A-Za-z0-9_-]{2,4}"), *text)) {
        return QStringLiteral("Format d'email invalide");
    }
    return std::nullopt;
}

ValidationResult passwordValidator(const std::optional<QString>& text)
{
    if (isEmpty(text)) {
        return QStringLiteral("Mot de passe obligatoire");
    }
    // Counted in characters (code points), so a character outside the basic plane counts once.
    if (text->toUcs4().size() < 4) {
        return QStringLiteral("Minimum 4 caractères");
    }
    return std::nullopt;
}

ValidationResult phoneValidator(const std::optional<QString>& text)
{
    if (isEmpty(text)) {
        return QStringLiteral("Numéro de téléphone obligatoire");
    }
    QString digits;
    digits.reserve(text->size());
    // Whitespace and hyphens are dropped before matching, so "06 12-34 56 78" becomes "0612345678"
    // and passes; a "+33" prefix fails.
    for (const QChar c : *text) {
        if (!c.isSpace() && c != u'-') {
            digits.append(c);
        }
    }
    if (!matchesWhole(QStringLiteral("0[1-9][0-9]{8}"), digits)) {
        return QStringLiteral("Numéro de téléphone français invalide");
    }
    return std::nullopt;
}

ValidationResult numsiretValidator(const std::optional<QString>& text)
{
    if (isEmpty(text)) {
        return QStringLiteral("Numéro SIRET obligatoire");
    }
    // Nothing is stripped here, so a SIRET typed with spaces is refused.
    if (!matchesWhole(QStringLiteral("[0-9]{14}"), *text)) {
        return QStringLiteral("Le SIRET doit contenir exactement 14 chiffres");
    }
    return std::nullopt;
}

ValidationResult requiredValidator(const std::optional<QString>& text)
{
    if (isEmpty(text)) {
        return QStringLiteral("Ce champ est obligatoire");
    }
    return std::nullopt;
}

ValidationResult ageRangeValidator(const std::optional<QString>& minText,
                                   const std::optional<QString>& maxText)
{
    const std::optional<qint64> min = parseWholeNumber(minText);
    if (!min) {
        return QStringLiteral("Age min invalide");
    }
    const std::optional<qint64> max = parseWholeNumber(maxText);
    if (!max) {
        return QStringLiteral("Age max invalide");
    }
    // The minimum is checked before the maximum, so when both are bad only the minimum is
    // reported. Equal bounds are refused: "18" and "18" fail, while "18" and "19" pass.
    if (*min >= *max) {
        return QStringLiteral("Age min doit être inférieur à Age max");
    }
    return std::nullopt;
}

} // namespace velorine
