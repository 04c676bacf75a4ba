/*
 * Tests time ranges and weekly schedules. It checks the two text forms of `TimeRange` and that
 * `parseRange` reads them back. It then checks what `parseRange` returns or throws for odd inputs,
 * and how the centre and practitioner decoders, which share that parser, differ on bad days,
 * reversed ranges and unreadable entries. The last slots check `JourMotif` periods, that reserved
 * days pass through unchanged, and the ordered `Schedule` map.
 */
#include "wire/directory.h"
#include "wire/schedule.h"
#include "wire_test_support.h"

using namespace velorine;
using velorine::test::decoded;
using velorine::test::failingKey;
using velorine::test::js;
using velorine::test::text;

class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // The API form is zero-padded with a bare dash, while the display form puts spaces around the
    // dash.
    void textForms_data()
    {
        QTest::addColumn<TimeRange>("range");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("display");
        QTest::newRow("padded") << TimeRange{{7, 5}, {9, 0}} << QStringLiteral("07:05-09:00")
                                << QStringLiteral("07:05 - 09:00");
        QTest::newRow("two digits") << TimeRange{{8, 0}, {12, 30}} << QStringLiteral("08:00-12:30")
                                    << QStringLiteral("08:00 - 12:30");
        QTest::newRow("midnight") << TimeRange{{0, 0}, {23, 59}} << QStringLiteral("00:00-23:59")
                                  << QStringLiteral("00:00 - 23:59");
        // Hours and minutes are never range-checked. 123:07 and 24:60 are formatted as they are.
        QTest::newRow("not range-checked") << TimeRange{{123, 7}, {24, 60}} << QStringLiteral("123:07-24:60")
                                           << QStringLiteral("123:07 - 24:60");
    }

    // All four views must agree, and `parseRange` must read the API form back to an equal range,
    // even out-of-range values like 123:07.
    void textForms()
    {
        QFETCH(TimeRange, range);
        QFETCH(QString, api);
        QFETCH(QString, display);
        QCOMPARE(range.toApiString(), api);
        QCOMPARE(_timeRangeToString(range), api);
        QCOMPARE(range.toText(), display);
        QCOMPARE(velorine::parseRange(api), std::optional<TimeRange>(range));
    }

    void parsesRangeTexts_data()
    {
        // `outcome` is either the API text of the parsed range, "aucune" when the parser gives
        // nothing, or "erreur" when it throws a `DecodeError`.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("plain") << QStringLiteral("08:00-12:30") << QStringLiteral("08:00-12:30");
        // Single digits are padded, so 8:5 becomes 08:05.
        QTest::newRow("single digits") << QStringLiteral("8:5-9:0") << QStringLiteral("08:05-09:00");
        // Seconds are dropped, not rounded: 08:00:59 becomes 08:00.
        QTest::newRow("seconds ignored")
            << QStringLiteral("08:00:59-09:15:00") << QStringLiteral("08:00-09:15");
        QTest::newRow("blanks around numbers")
            << QStringLiteral("08:00 - 12:30") << QStringLiteral("08:00-12:30");
        // A start later than the end is not rejected by the parser itself.
        QTest::newRow("unordered kept") << QStringLiteral("14:00-12:00") << QStringLiteral("14:00-12:00");
        // Text that does not split into exactly two pieces on the dash gives no range, without an
        // error.
        QTest::newRow("three pieces dropped")
            << QStringLiteral("08:00-12:00-14:00") << QStringLiteral("aucune");
        QTest::newRow("no dash dropped") << QStringLiteral("0800") << QStringLiteral("aucune");
        QTest::newRow("empty dropped") << QString() << QStringLiteral("aucune");
        // Text that splits into two pieces but holds an unreadable number throws. This covers `h`
        // in place of a colon, letters, an empty hour, an empty first piece and an hour too large
        // to hold.
        QTest::newRow("h instead of colon fails")
            << QStringLiteral("08h00-12h00") << QStringLiteral("erreur");
        QTest::newRow("letters fail") << QStringLiteral("08:xx-09:00") << QStringLiteral("erreur");
        QTest::newRow("empty hour fails") << QStringLiteral(":30-09:00") << QStringLiteral("erreur");
        QTest::newRow("leading dash fails") << QStringLiteral("-08:00") << QStringLiteral("erreur");
        QTest::newRow("huge hour fails")
            << QStringLiteral("99999999999:00-09:00") << QStringLiteral("erreur");
    }

    void parsesRangeTexts()
    {
        QFETCH(QString, input);
        QFETCH(QString, outcome);
        try {
            const std::optional<TimeRange> range = velorine::parseRange(input);
            QCOMPARE(range ? range->toApiString() : QStringLiteral("aucune"), outcome);
        } catch (const DecodeError& error) {
            QCOMPARE(QStringLiteral("erreur"), outcome);
            // The error message must quote the input text.
            QVERIFY(QString::fromUtf8(error.what()).contains(input));
        }
    }

    // The centre and the practitioner decoders share the range parser but not their rules for days and order.
    void centreAndPractitionerHours_data()
    {
        // `horaire` is the raw member value, and the two other columns are the schedules each
        // decoder must write back.
        QTest::addColumn<QByteArray>("horaire");
        QTest::addColumn<QByteArray>("centre");
        QTest::addColumn<QByteArray>("praticien");
        QTest::newRow("two days, one empty")
            << QByteArray(R"({"lundi":["08:00-12:00","14:00-18:00"],"mardi":[]})")
            << QByteArray(R"({"lundi":["08:00-12:00","14:00-18:00"],"mardi":[]})")
            << QByteArray(R"({"lundi":["08:00-12:00","14:00-18:00"],"mardi":[]})");
        // A day holding a text instead of a list is dropped by the centre decoder but kept as an
        // empty day by the practitioner decoder.
        QTest::newRow("day holding a text")
            << QByteArray(R"({"lundi":"08:00-12:00","mardi":["09:00-10:00"]})")
            << QByteArray(R"({"mardi":["09:00-10:00"]})")
            << QByteArray(R"({"lundi":[],"mardi":["09:00-10:00"]})");
        // The practitioner decoder keeps only ranges whose start precedes their end, so
        // 14:00-12:00 and 12:00-12:00 go. The centre decoder keeps all three.
        QTest::newRow("unordered and empty ranges")
            << QByteArray(R"({"lundi":["14:00-12:00","12:00-12:00","08:00-09:00"]})")
            << QByteArray(R"({"lundi":["14:00-12:00","12:00-12:00","08:00-09:00"]})")
            << QByteArray(R"({"lundi":["08:00-09:00"]})");
        // Both decoders drop texts that `parseRange` gives nothing for, as well as non-text items,
        // while an unreadable range fails the whole record.
        QTest::newRow("unreadable texts and numbers dropped")
            << QByteArray(R"({"lundi":["08:00-12:00-14:00","0800",7,null,"09:00-10:00"]})")
            << QByteArray(R"({"lundi":["09:00-10:00"]})") << QByteArray(R"({"lundi":["09:00-10:00"]})");
        // Days keep the order they were written in, not calendar order.
        QTest::newRow("day order kept")
            << QByteArray(R"({"samedi":["09:00-12:00"],"lundi":["08:00-09:00"]})")
            << QByteArray(R"({"samedi":["09:00-12:00"],"lundi":["08:00-09:00"]})")
            << QByteArray(R"({"samedi":["09:00-12:00"],"lundi":["08:00-09:00"]})");
        // Day names are neither checked nor normalized, but each range is rewritten in its padded
        // form.
        QTest::newRow("any day name")
            << QByteArray(R"({"Lundi":["8:00-9:30"]})") << QByteArray(R"({"Lundi":["08:00-09:30"]})")
            << QByteArray(R"({"Lundi":["08:00-09:30"]})");
        // Any non-object `horaire` gives an empty schedule instead of an error.
        QTest::newRow("text") << QByteArray(R"("lundi")") << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("array") << QByteArray(R"([["08:00-09:00"]])") << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("null") << QByteArray("null") << QByteArray("{}") << QByteArray("{}");
    }

    void centreAndPractitionerHours()
    {
        QFETCH(QByteArray, horaire);
        QFETCH(QByteArray, centre);
        QFETCH(QByteArray, praticien);
        const CentrePtr decodedCentre =
            Centre::fromJson(json::parse("{\"id_centre\":1,\"horaire\":" + horaire + "}"));
        QCOMPARE(text(encodeSchedule(decodedCentre->horaire)), centre);
        QCOMPARE(text(decodedCentre->toJson()).contains("\"horaire\":" + centre + ","), true);

        const PraticienCentreLinkPtr link =
            PraticienCentreLink::fromJson(json::parse("{\"horaire_prat\":" + horaire + "}"));
        QCOMPARE(text(encodeSchedule(link->horairePrat)), praticien);
        QCOMPARE(text(link->toJson()),
                 "{\"praticienId\":0,\"centreId\":0,\"horaire_prat\":" + praticien + "}");
    }

    // A range text that fails to parse makes the whole record fail, and the key reported is the
    // schedule member, not the day.
    void unreadableRangeFailsTheRecord()
    {
        QCOMPARE(failingKey(
                     [] { Centre::fromJson(js(R"({"id_centre":1,"horaire":{"lundi":["08h00-12h00"]}})")); }),
                 QStringLiteral("horaire"));
        QCOMPARE(
            failingKey([] { PraticienCentreLink::fromJson(js(R"({"horaire_prat":{"lundi":["8-9"]}})")); }),
            QStringLiteral("horaire_prat"));
    }

    // Any text is accepted as a period. Absent or `null` gives `""`, and a number fails with key
    // `periode`.
    void jourMotif_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("period") << QByteArray(R"({"periode":"après-midi"})") << QStringLiteral("après-midi");
        QTest::newRow("any text") << QByteArray(R"({"periode":"soir"})") << QStringLiteral("soir");
        QTest::newRow("absent") << QByteArray("{}") << QString("");
        QTest::newRow("null") << QByteArray(R"({"periode":null})") << QString("");
        QTest::newRow("number") << QByteArray(R"({"periode":1})") << QStringLiteral("erreur");
    }

    void jourMotif()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, outcome);
        try {
            const JourMotif jour = JourMotif::fromJson(json::parse(input));
            QCOMPARE(jour.periode, outcome);
            // `periode` is always written back, even when it is empty.
            QCOMPARE(text(jour.toJson()),
                     "{\"periode\":" + json::serialize(json::toJsonString(outcome)) + "}");
        } catch (const DecodeError& error) {
            QCOMPARE(QStringLiteral("erreur"), outcome);
            QCOMPARE(error.key(), QStringLiteral("periode"));
        }
    }

    // The `jours_motif` value is written back exactly, with its day order and period texts
    // untouched. Missing identifiers and duration are written as `0`.
    void reservedDaysTravelUnchanged()
    {
        const QByteArray jours =
            R"({"lundi":[{"periode":"matin"},{"periode":"après-midi"}],"jeudi":[{"periode":"debut_apres_midi"}]})";
        const auto link =
            PraticienMotifConsultationLink::fromJson(json::parse("{\"jours_motif\":" + jours + "}"));
        QCOMPARE(text(link->toJson()),
                 "{\"praticienId\":0,\"motifId\":0,\"duree\":0,\"jours_motif\":" + jours + "}");
    }

    // Inserting an existing key replaces its ranges but keeps its first position. `remove` reports
    // whether the key was present, so a second remove gives false.
    void orderedMapKeepsFirstPosition()
    {
        Schedule schedule;
        schedule.insert(QStringLiteral("mardi"), {TimeRange{{8, 0}, {9, 0}}});
        schedule.insert(QStringLiteral("lundi"), {});
        schedule.insert(QStringLiteral("mardi"), {TimeRange{{10, 0}, {11, 0}}});
        QCOMPARE(schedule.keys(), QStringList({QStringLiteral("mardi"), QStringLiteral("lundi")}));
        QCOMPARE(text(encodeSchedule(schedule)), QByteArray(R"({"mardi":["10:00-11:00"],"lundi":[]})"));
        QVERIFY(schedule.remove(QStringLiteral("mardi")));
        QVERIFY(!schedule.remove(QStringLiteral("mardi")));
        QCOMPARE(text(encodeSchedule(schedule)), QByteArray(R"({"lundi":[]})"));
    }
};

QTEST_APPLESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
