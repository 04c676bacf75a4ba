#pragma once

// Field checks of the forms. Each check is a pure function of the field's text (absent counts as empty)
// giving nothing when the value is accepted, or the French message to show under the field.

#include <QString>
#include <functional>
#include <optional>

namespace velorine {

using ValidationResult = std::optional<QString>;
// Any check that a text field can carry.
using Validator = std::function<ValidationResult(const std::optional<QString>& text)>;

ValidationResult emailValidator(const std::optional<QString>& text);
ValidationResult passwordValidator(const std::optional<QString>& text);
ValidationResult phoneValidator(const std::optional<QString>& text);
ValidationResult numsiretValidator(const std::optional<QString>& text);
ValidationResult requiredValidator(const std::optional<QString>& text);

// Both ages are mandatory whole numbers and the minimum must be strictly below the maximum.
ValidationResult ageRangeValidator(const std::optional<QString>& minText,
                                   const std::optional<QString>& maxText);

} // namespace velorine
