// The form checks: each row gives the field's text and the message expected (empty when accepted).

#include "widgets/validators.h"

#include <QTest>
#include <map>

using namespace velorine;

namespace {

using Check = ValidationResult (*)(const std::optional<QString>&);

// Maps each check name used in the rows to its function; the function-local static builds the map
// once, on first call. at() throws std::out_of_range on an unknown name, so a mistyped row fails
// instead of passing.
const std::map<QString, Check>& checks()
{
    static const std::map<QString, Check> all{
        {"email", &emailValidator},    {"password", &passwordValidator}, {"phone", &phoneValidator},
        {"siret", &numsiretValidator}, {"required", &requiredValidator},
    };
    return all;
}

} // namespace

class TestValidators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleField_data();
    void singleField();
    void absentText_data();
    void absentText();
    void ageRange_data();
    void ageRange();
};

// Each row names a check, the text to check and the expected message; an empty expected message
// means the text is accepted.
void TestValidators::singleField_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString badEmail = "Format d'email invalide";
    QTest::newRow("email empty") << "email"
                                 << ""
                                 << "Email obligatoire";
    QTest::newRow("email dotted local part") << "email"
                                             << "jean.dupont@clinique.fr"
                                             << "";
    // Upper case, underscore, hyphen and several dot-separated domain labels are all accepted.
    QTest::newRow("email several labels, upper case") << "email"
                                                      << "J_B-2@Sub.Cabinet-Dentaire.COM"
                                                      << "";
    QTest::newRow("email no dot after @") << "email"
                                          << "jean@cliniquefr" << badEmail;
    // The final label's length is bounded: "fr" and "COM" (two and three letters) pass, while one
    // letter and five letters fail.
    QTest::newRow("email five-letter final label") << "email"
                                                   << "jean@clinique.franc" << badEmail;
    QTest::newRow("email one-letter final label") << "email"
                                                  << "jean@clinique.f" << badEmail;
    // Surrounding white space is not trimmed: a leading space or a trailing line break fails the
    // format.
    QTest::newRow("email leading space") << "email"
                                         << " jean@clinique.fr" << badEmail;
    QTest::newRow("email trailing line break") << "email"
                                               << "jean@clinique.fr\n"
                                               << badEmail;
    // Only ASCII letters and digits count: an accented letter or digits from another script fail.
    QTest::newRow("email accented letter") << "email"
                                           << "jérôme@clinique.fr" << badEmail;
    QTest::newRow("email other script's digits") << "email"
                                                 << "jean@clinique.\u0663\u0664" << badEmail;
    QTest::newRow("email empty label") << "email"
                                       << "jean@clinique..fr" << badEmail;
    QTest::newRow("email two @") << "email"
                                 << "jean@@clinique.fr" << badEmail;

    // Empty text gets the "obligatoire" message rather than the format message; the same holds for
    // every check here.
    QTest::newRow("password empty") << "password"
                                    << ""
                                    << "Mot de passe obligatoire";
    QTest::newRow("password three") << "password"
                                    << "abc"
                                    << "Minimum 4 caractères";
    QTest::newRow("password four") << "password"
                                   << "abcd"
                                   << "";
    // Length counts characters of any kind, so four spaces pass.
    QTest::newRow("password four spaces") << "password"
                                          << "    "
                                          << "";
    // Length is counted in characters, not UTF-16 code units: as the row name says, the text has
    // four code units but three characters, so it is below the minimum of four.
    QTest::newRow("password three characters, four code units")
        << "password" << QString::fromUtf8("ab\xF0\x9F\x98\x80") << "Minimum 4 caractères";

    const QString badPhone = "Numéro de téléphone français invalide";
    QTest::newRow("phone empty") << "phone"
                                 << ""
                                 << "Numéro de téléphone obligatoire";
    // Ten digits, starting with 0 followed by a digit other than 0; pairs may be separated by
    // spaces or hyphens.
    QTest::newRow("phone plain") << "phone"
                                 << "0612345678"
                                 << "";
    QTest::newRow("phone pairs with spaces") << "phone"
                                             << "06 12 34 56 78"
                                             << "";
    QTest::newRow("phone pairs with hyphens") << "phone"
                                              << "01-42-34-56-78"
                                              << "";
    // Non-breaking and narrow spaces, a tab and a line break are accepted as separators too, while
    // dots are not.
    QTest::newRow("phone other white space") << "phone"
                                             << "06\u00A012\t34\u202F56\n78"
                                             << "";
    QTest::newRow("phone two zeros") << "phone"
                                     << "0012345678" << badPhone;
    QTest::newRow("phone no leading zero") << "phone"
                                           << "6123456789" << badPhone;
    // The international +33 form is rejected; only the ten-digit national form passes.
    QTest::newRow("phone international") << "phone"
                                         << "+33612345678" << badPhone;
    QTest::newRow("phone dots") << "phone"
                                << "06.12.34.56.78" << badPhone;
    QTest::newRow("phone nine digits") << "phone"
                                       << "061234567" << badPhone;
    QTest::newRow("phone eleven digits") << "phone"
                                         << "06123456789" << badPhone;
    // White space alone gets the format message, not the required one: only the empty text counts
    // as missing.
    QTest::newRow("phone only spaces") << "phone"
                                       << "   " << badPhone;
    // The adjacent literals form one text in which the ninth character is a digit from another
    // script, so the number fails.
    QTest::newRow("phone other script's digit") << "phone"
                                                << "06123456\u0667"
                                                   "8"
                                                << badPhone;

    const QString badSiret = "Le SIRET doit contenir exactement 14 chiffres";
    QTest::newRow("siret empty") << "siret"
                                 << ""
                                 << "Numéro SIRET obligatoire";
    // Exactly fourteen ASCII digits pass; thirteen, fifteen, spaced groups and fourteen full-width
    // digits fail.
    QTest::newRow("siret fourteen") << "siret"
                                    << "12345678901234"
                                    << "";
    QTest::newRow("siret thirteen") << "siret"
                                    << "1234567890123" << badSiret;
    QTest::newRow("siret fifteen") << "siret"
                                   << "123456789012345" << badSiret;
    QTest::newRow("siret spaced") << "siret"
                                  << "123 456 789 01234" << badSiret;
    QTest::newRow("siret full-width digits") << "siret" << QString(14, QChar(0xFF11)) << badSiret;

    QTest::newRow("required empty") << "required"
                                    << ""
                                    << "Ce champ est obligatoire";
    // The required check rejects only empty text; spaces pass, unlike the phone check.
    QTest::newRow("required spaces") << "required"
                                     << "   "
                                     << "";
    QTest::newRow("required text") << "required"
                                   << "Dr Martin"
                                   << "";
}

void TestValidators::singleField()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // A Check receives a std::optional, so the QString row value is wrapped as a present text.
    const ValidationResult result = checks().at(check)(text);
    QCOMPARE(result.value_or(QString()), expected);
    // The second comparison also requires nullopt for accepted texts, so returning an empty
    // message for an accepted text would fail.
    QCOMPARE(result.has_value(), !expected.isEmpty());
}

// nullopt, a text that is absent rather than empty, must get the same required message as empty
// text for every check.
void TestValidators::absentText_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::newRow("email") << "email"
                           << "Email obligatoire";
    QTest::newRow("password") << "password"
                              << "Mot de passe obligatoire";
    QTest::newRow("phone") << "phone"
                           << "Numéro de téléphone obligatoire";
    QTest::newRow("siret") << "siret"
                           << "Numéro SIRET obligatoire";
    QTest::newRow("required") << "required"
                              << "Ce champ est obligatoire";
}

void TestValidators::absentText()
{
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QCOMPARE(checks().at(check)(std::nullopt), std::optional<QString>(expected));
}

// ageRangeValidator takes the two texts; min is validated first, and the order is compared only
// when both parse.
void TestValidators::ageRange_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("expected");

    const QString order = "Age min doit être inférieur à Age max";
    QTest::newRow("ordered") << "18"
                             << "65"
                             << "";
    // The values are compared as integers: 9 < 10 holds, although "9" sorts after "10" as text.
    QTest::newRow("compared as numbers, not text") << "9"
                                                   << "10"
                                                   << "";
    QTest::newRow("negative minimum") << "-5"
                                      << "10"
                                      << "";
    // White space around the number and a leading sign are allowed, while an inner space, a
    // fraction, a lone sign and another script's digit are not.
    QTest::newRow("sign and surrounding spaces") << " 3 "
                                                 << "+7\t"
                                                 << "";
    // The minimum must be strictly smaller, so equal values fail with the order message.
    QTest::newRow("equal") << "10"
                           << "10" << order;
    QTest::newRow("reversed") << "20"
                              << "10" << order;
    QTest::newRow("empty maximum") << "18"
                                   << ""
                                   << "Age max invalide";
    // When both texts fail, the min message wins because min is checked first.
    QTest::newRow("both empty") << ""
                                << ""
                                << "Age min invalide";
    QTest::newRow("invalid minimum wins") << "abc"
                                          << ""
                                          << "Age min invalide";
    QTest::newRow("fraction") << "3.5"
                              << "10"
                              << "Age min invalide";
    QTest::newRow("only a sign") << "-"
                                 << "10"
                                 << "Age min invalide";
    QTest::newRow("inner space") << "1 0"
                                 << "20"
                                 << "Age min invalide";
    QTest::newRow("other script's digits") << "\u0661"
                                           << "20"
                                           << "Age min invalide";
    // A maximum too large for 64 bits is reported as invalid rather than wrapping around.
    QTest::newRow("beyond 64 bits") << "3"
                                    << "99999999999999999999"
                                    << "Age max invalide";
}

void TestValidators::ageRange()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, expected);
    QCOMPARE(ageRangeValidator(min, max).value_or(QString()), expected);
}

// No QApplication is created, because only plain functions are called.
QTEST_APPLESS_MAIN(TestValidators)
#include "tst_validators.moc"
