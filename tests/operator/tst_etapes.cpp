// Every step code as the journal carries it: kind, label, data members in order and identifiers.

#include "operator/etapes.h"
#include "operator/total_controller.h"
#include "wire/json.h"

#include <QtTest>

using namespace velorine;
using namespace velorine::op;

namespace {
// Swaps every backtick for a double quote so the expected JSON can be written without escaping.
QString js(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('`'), QLatin1Char('"'));
}
} // namespace

// Registering EtapeSpec as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(velorine::op::EtapeSpec)

class EtapesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a step factory with its exact serialized text, so member order matters:
    // ordre, type, label, data, actionKey, then any id member. Every row has ordre 1 because the
    // step is the first one logged into a fresh controller.
    void stepsAreWrittenAsJournaled_data()
    {
        QTest::addColumn<EtapeSpec>("etape");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CALL_START") << etapes::callStart()
                                    << js("{`ordre`:1,`type`:`ACTION`,`label`:`Début de l'appel`,`data`:{},"
                                          "`actionKey`:`CALL_START`}");
        QTest::newRow("CALL_END") << etapes::callEnd()
                                  << js("{`ordre`:1,`type`:`ACTION`,`label`:`Fin de l'appel`,`data`:{},"
                                        "`actionKey`:`CALL_END`}");
        // Passing false yields the "Patient existant" label with `patient existant` set to true.
        QTest::newRow("existing patient")
            << etapes::rdvPatientType(false)
            << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Patient existant`,`data`:{`patient existant`:true},"
                  "`actionKey`:`RDV_PATIENT_TYPE`}");
        // The birth date is written as a local date-time at midnight with milliseconds. The age is
        // the given 35; it is not recomputed from the date. The boolean picks one of two sentences
        // for `accepted`.
        QTest::newRow("age accepted") << etapes::rdvAgeValidation(QDate(1990, 3, 5), 35, true)
                                      << js("{`ordre`:1,`type`:`QUESTION`,`label`:`Âge du patient renseigné`,"
                                            "`data`:{`dateNaissance`:`1990-03-05T00:00:00.000`,`age`:35,`"
                                            "accepted`:`Tranche d'age accepté`},"
                                            "`actionKey`:`RDV_AGE_VALIDATION`}");
        QTest::newRow("age refused") << etapes::rdvAgeValidation(QDate(2020, 1, 31), 4, false)
                                     << js("{`ordre`:1,`type`:`QUESTION`,`label`:`Âge du patient renseigné`,"
                                           "`data`:{`dateNaissance`:`2020-01-31T00:00:00.000`,`age`:4,"
                                           "`accepted`:`Ce centre n’accepte pas cette tranche "
                                           "d’âge`},`actionKey`:`RDV_AGE_VALIDATION`}");
        QTest::newRow("specialty") << etapes::rdvSelectSpecialite(QStringLiteral("Orthodontie"), 7)
                                   << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Spécialité sélectionnée`,"
                                         "`data`:{`nom`:`Orthodontie`},`actionKey`:`RDV_SELECT_SPECIALITE`,"
                                         "`specialiteId`:7}");
        QTest::newRow("motif")
            << etapes::rdvSelectMotif(QStringLiteral("Détartrage"), 12)
            << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Motif de consultation sélectionné`,"
                  "`data`:{`nom`:`Détartrage`},`actionKey`:`RDV_SELECT_MOTIF`,`motifId`:12}");
        // praticienDisplayName trims " Anne" and, with an empty second part, gives just "Anne".
        QTest::newRow("practitioner")
            << etapes::moveSelectPraticien(etapes::praticienDisplayName(QStringLiteral(" Anne"), QString()),
                                           3)
            << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Praticien concerné`,"
                  "`data`:{`praticien`:`Anne`},`actionKey`:`MOVE_SELECT_PRATICIEN`,"
                  "`praticienId`:3}");
        // With no name the data holds "-", while an id of 0 is still written as praticienId.
        QTest::newRow("link without practitioner")
            << etapes::moveSelectPraticien(std::nullopt, 0)
            << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Praticien concerné`,`data`:{`praticien`:`-`},"
                  "`actionKey`:`MOVE_SELECT_PRATICIEN`,`praticienId`:0}");
        // With both values absent the data holds "-" and the motifId member is left out entirely.
        QTest::newRow("motif not found")
            << etapes::moveSelectMotif(std::nullopt, std::nullopt)
            << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Motif`,`data`:{`motif`:`-`},"
                  "`actionKey`:`MOVE_SELECT_MOTIF`}");
        // A date is written as midnight with milliseconds, the same as the birth date in the age
        // rows.
        QTest::newRow("planned date") << etapes::moveSetDate(QDate(2025, 11, 4))
                                      << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Date prévue de Rendez vous`,"
                                            "`data`:{`date prévue`:`2025-11-04T00:00:00.000`},"
                                            "`actionKey`:`MOVE_SET_DATE`}");
        // A time is written as zero-padded HH:mm, so 9:05 becomes "09:05".
        QTest::newRow("planned time") << etapes::moveSetTime(QTime(9, 5))
                                      << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Heure prévue de Rendez vous`,"
                                            "`data`:{`heure`:`09:05`},`actionKey`:`MOVE_SET_TIME`}");
        QTest::newRow("emergency type")
            << etapes::urgSelectType(QStringLiteral("Douleur"), 2)
            << js("{`ordre`:1,`type`:`CHOIX`,`label`:`Type d'urgence sélectionné`,"
                  "`data`:{`nom`:`Douleur`},`actionKey`:`URG_SELECT_TYPE`,`typeUrgId`:2}");
        // The answer value stays a JSON number (5), and the urgence id is written after actionKey.
        QTest::newRow("answer")
            << etapes::urgQuestionAnswer(QStringLiteral("Âge"), 5, 8)
            << js("{`ordre`:1,`type`:`QUESTION`,`label`:`Réponse à une question`,"
                  "`data`:{`questionText`:`Âge`,`value`:5},`actionKey`:`URG_QUESTION_ANSWER`,"
                  "`urgenceId`:8}");
    }

    // Logs one step into a fresh controller and serializes the first stored step. The string
    // comparison relies on the serializer keeping member order.
    void stepsAreWrittenAsJournaled()
    {
        QFETCH(EtapeSpec, etape);
        QFETCH(QString, expected);
        TotalController total;
        total.logEtape(etape);
        QCOMPARE(QString::fromUtf8(json::serialize(total.etapes().constFirst()->toJson())), expected);
    }

    // startCall logs one step itself, so after two more the orders are 1, 2, 3 and nextOrdre is 4.
    // A second startCall replaces the list with one step numbered 1, and nextOrdre goes back to 2.
    void stepsAreNumberedFromOneInEveryCall()
    {
        TotalController total;
        total.startCall();
        total.logEtape(etapes::rdvPatientType(true));
        total.logEtape(etapes::rdvPatientType(false));
        QCOMPARE(total.nextOrdre(), 4);
        QList<qint64> numbers;
        for (const HistoriqueEtapeDtoPtr& etape : total.etapes())
            numbers.append(etape->ordre);
        QCOMPARE(numbers, (QList<qint64>{1, 2, 3}));

        total.startCall();
        QCOMPARE(total.etapes().size(), 1);
        QCOMPARE(total.etapes().constFirst()->ordre, 1);
        QCOMPARE(total.nextOrdre(), 2);
    }

    // Indexes 0 to 3 map to the four call types. Any other index, whether past the end (7) or
    // negative (-1), falls back to INFO_GENERALE.
    void pageIndexGivesTheCallType_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("type");
        QTest::newRow("0") << 0 << QStringLiteral("URGENCE");
        QTest::newRow("1") << 1 << QStringLiteral("PRISE_RDV");
        QTest::newRow("2") << 2 << QStringLiteral("DEPLACER_RDV");
        QTest::newRow("3") << 3 << QStringLiteral("INFO_GENERALE");
        QTest::newRow("beyond") << 7 << QStringLiteral("INFO_GENERALE");
        QTest::newRow("negative") << -1 << QStringLiteral("INFO_GENERALE");
    }

    void pageIndexGivesTheCallType()
    {
        QFETCH(int, index);
        QFETCH(QString, type);
        QCOMPARE(calltype::forPageIndex(index), type);
    }
};


// No widgets are built, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(EtapesTest)
#include "tst_etapes.moc"
