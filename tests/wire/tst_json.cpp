/*
 * Tests the JSON layer that the record decoders rely on: strict parsing with a French error
 * prefix, key order kept on output, which numbers count as integers, the text form of any value,
 * and how `json::Reader` treats required, optional and defaulted members. It also checks the
 * French wording of a decode error, that a non-object is refused when a reader is built, and that
 * awkward texts survive the whole round trip.
 */
#include "wire/json.h"
#include "wire_test_support.h"

using namespace velorine;
using velorine::test::decoded;
using velorine::test::failingKey;
using velorine::test::js;

class TestJson : public QObject
{
    Q_OBJECT

private slots:
    // Each input must be refused by `json::parse`. The last row is 200 opening brackets with no
    // closers.
    void malformedTextIsASyntaxError_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("unterminated object") << QByteArray(R"({"nom": "A")");
        QTest::newRow("trailing data") << QByteArray("[1, 2] x");
        QTest::newRow("two values") << QByteArray("{} {}");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("lone surrogate") << QByteArray(R"("\ud800")");
        QTest::newRow("single quotes") << QByteArray("{'a': 1}");
        QTest::newRow("nested too deep") << QByteArray(200, '[');
    }

    // Only `JsonSyntaxError` is caught. Any other exception escapes and fails the test, and a
    // parse that succeeds reaches `QFAIL`.
    void malformedTextIsASyntaxError()
    {
        QFETCH(QByteArray, input);
        try {
            json::parse(input);
            QFAIL("accepted");
        } catch (const JsonSyntaxError& error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Texte JSON invalide : ")));
        }
    }

    // Blanks around the value are accepted. Output is compact and keeps the written key order `z`,
    // `a`, `m` rather than sorting the keys.
    void parseKeepsKeyOrder()
    {
        const boost::json::value value =
            json::parse(QByteArray(R"( {"z": 1, "a": [true, null], "m": "é"} )"));
        QCOMPARE(json::serialize(value), QByteArray(R"({"z":1,"a":[true,null],"m":"é"})"));
    }

    // Only numbers written without fraction or exponent that fit in 64 signed bits are integers.
    void integerRule_data()
    {
        // `expected` is read only when `isInteger` is true, and is `0` filler otherwise.
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("isInteger");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("zero") << QByteArray("0") << true << qint64(0);
        // `-0` counts as the integer `0`, not as a real.
        QTest::newRow("minus zero") << QByteArray("-0") << true << qint64(0);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << true
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true
                                  << std::numeric_limits<qint64>::min();
        // 2^63 is one past the largest `qint64`, so it overflows and is not an integer. The same
        // applies one below the smallest.
        QTest::newRow("one above largest") << QByteArray("9223372036854775808") << false << qint64(0);
        QTest::newRow("one below smallest") << QByteArray("-9223372036854775809") << false << qint64(0);
        QTest::newRow("fraction") << QByteArray("1.0") << false << qint64(0);
        QTest::newRow("exponent") << QByteArray("1e2") << false << qint64(0);
        QTest::newRow("text") << QByteArray(R"("1")") << false << qint64(0);
        QTest::newRow("boolean") << QByteArray("true") << false << qint64(0);
    }

    void integerRule()
    {
        QFETCH(QByteArray, number);
        QFETCH(bool, isInteger);
        QFETCH(qint64, expected);
        const std::optional<qint64> integer = json::toInteger(json::parse(number));
        QCOMPARE(integer.has_value(), isInteger);
        if (isInteger)
            QCOMPARE(*integer, expected);

        // The same rule applies to every integer member of a record.
        const QByteArray object = "{\"n\": " + number + "}";
        // Builds a reader named "Essai" and calls `requiredInt` on the same number. It must fail
        // with key `n` exactly when `toInteger` gave nothing.
        const QString key = failingKey([&] { json::Reader(json::parse(object), "Essai").requiredInt("n"); });
        QCOMPARE(key, isInteger ? decoded : QStringLiteral("n"));
    }

    // A text gives its own content without quotes. Every other value gives its compact JSON text,
    // and a real such as `2.0` keeps its fraction.
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text is itself") << QByteArray(R"("après-midi")") << QStringLiteral("après-midi");
        QTest::newRow("integer") << QByteArray("12") << QStringLiteral("12");
        QTest::newRow("negative") << QByteArray("-3") << QStringLiteral("-3");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("false") << QByteArray("false") << QStringLiteral("false");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("null");
        QTest::newRow("real") << QByteArray("1.5") << QStringLiteral("1.5");
        QTest::newRow("whole real keeps its fraction") << QByteArray("2.0") << QStringLiteral("2.0");
        QTest::newRow("array") << QByteArray(R"([1, "a"])") << QStringLiteral(R"([1,"a"])");
        QTest::newRow("object") << QByteArray(R"({"a": null})") << QStringLiteral(R"({"a":null})");
    }

    void textForm()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(json::textForm(json::parse(input)), expected);
    }

    // required: present, not null, right type; optional: absent or null gives nothing; default: absent or
    // null gives the default. In every rule a present value of another type fails.
    void readingRules_data()
    {
        // `member` is the text placed between braces. An empty array stands for a member that is
        // absent.
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("optional");
        QTest::addColumn<QString>("withDefault");
        const QString bad = QStringLiteral("k");
        QTest::newRow("absent") << QByteArray() << bad << QStringLiteral("-") << QStringLiteral("défaut");
        QTest::newRow("null") << QByteArray(R"("k": null)") << bad << QStringLiteral("-")
                              << QStringLiteral("défaut");
        QTest::newRow("text") << QByteArray(R"("k": "Léa")") << QStringLiteral("Léa") << QStringLiteral("Léa")
                              << QStringLiteral("Léa");
        // An empty text is a present value, so all three rules return it instead of treating it as
        // absent.
        QTest::newRow("empty text") << QByteArray(R"("k": "")") << QString("") << QString("") << QString("");
        QTest::newRow("number") << QByteArray(R"("k": 3)") << bad << bad << bad;
        QTest::newRow("array") << QByteArray(R"("k": ["a"])") << bad << bad << bad;
    }

    void readingRules()
    {
        QFETCH(QByteArray, member);
        QFETCH(QString, required);
        QFETCH(QString, optional);
        QFETCH(QString, withDefault);
        const boost::json::value value = json::parse("{" + member + "}");
        const json::Reader reader(value, "Essai");
        // Turns a `DecodeError` into its key so that values and failures share one column. Every
        // failure here reports `k`, and `-` marks `optionalText` giving nothing.
        const auto outcome = [](const std::function<QString()>& read) {
            try {
                return read();
            } catch (const DecodeError& error) {
                return error.key();
            }
        };
        QCOMPARE(outcome([&] { return reader.requiredText("k"); }), required);
        QCOMPARE(outcome([&] { return reader.optionalText("k").value_or(QStringLiteral("-")); }), optional);
        QCOMPARE(outcome([&] { return reader.textOr("k", QStringLiteral("défaut")); }), withDefault);
    }

    void decodeErrorNamesRecordAndKeyInFrench()
    {
        const boost::json::value value = js(R"({"nom": 5})");
        try {
            // `textOr` is called without a default, so only the wrong type can make it fail here.
            json::Reader(value, "Centre").textOr("nom");
            QFAIL("accepted");
        } catch (const DecodeError& error) {
            // The message is built as the record name, then " : ", then the key and the expected
            // type in French.
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Centre : la clé \"nom\" n’est pas un texte"));
        }
    }

    void readerRefusesNonObjects()
    {
        // Building a `Reader` on an array or `null` throws at once, with the whole-value marker as
        // its key.
        QCOMPARE(failingKey([] { json::Reader(js("[1]"), "Centre"); }), velorine::test::wholeValue);
        QCOMPARE(failingKey([] { json::Reader(js("null"), "Centre"); }), velorine::test::wholeValue);
    }

    void textsSurviveTheRoundTrip()
    {
        // Holds guillemets, accented letters, an emoji outside the Basic Multilingual Plane,
        // quotes and a newline. Each must come back unchanged through `toJsonString`, `serialize`,
        // `parse` and `toQString`.
        const QString original = QStringLiteral("Clinique « Saint-Éloi » 🦷 \"quai\"\n");
        boost::json::object object;
        object["t"] = json::toJsonString(original);
        const boost::json::value back = json::parse(json::serialize(object));
        QCOMPARE(json::toQString(back.at("t").get_string()), original);
    }
};

QTEST_APPLESS_MAIN(TestJson)
#include "tst_json.moc"
