// The move/cancel page as the operator sees it: practitioners and motifs listed once, the pickers, the
// summary with what practitioner and motif impose, and the opening hours.

#include "booking_world.h"
#include "operator/deplacer/deplacer_controller.h"
#include "operator/deplacer/deplacer_page.h"
#include "operator/deplacer/horaires_view.h"
#include "operator/rdv/french_pickers.h"
#include "operator/rdv/prerequis_container.h"
#include "page_helpers.h"
#include "screenshots.h"
#include "scripted_http.h"
#include "widgets/custom_text_field.h"

#include <QTest>

using namespace velorine;
using namespace velorine::op;
using namespace velorine::testing;

// Each test builds its own page through showPage, and the page is destroyed when the test ends.
// The booking world and the service stay up for the whole run. init signs the client in again
// before every test, and cleanup empties the registry so no controller state carries from one test
// to the next.
class TestDeplacerPage : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and deleted in cleanupTestCase, so it outlives every page built in
    // between.
    TestService* m_service = nullptr;
    // An operator token limited to the world's centre. It is reused by init and by the test
    // against the scripted server.
    QString m_token;
    BookingWorld m_world;

    // The page is resized and shown because the tests query isVisibleTo and click widgets. The
    // unique_ptr deletes the page at the end of the calling test.
    static std::unique_ptr<DeplacerPage> showPage()
    {
        auto page = std::make_unique<DeplacerPage>();
        page->resize(1100, 900);
        page->show();
        return page;
    }

private slots:
    void initTestCase()
    {
        m_service = new TestService;
        m_world = BookingWorld::create(*m_service, {});
        // The organisation list holds a padded entry and an empty one. The summary test expects
        // "Organisation : Salle 2, Badge", so the page trims entries, drops empty ones and joins
        // the rest with commas.
        m_service->exec(QStringLiteral("UPDATE praticiens SET restriction = ? WHERE id_praticien = ?"),
                        {QStringLiteral(R"({"retard":"10 minutes","organisation":[" Salle 2 ","","Badge"],)"
                                        R"("notesurgences":"Prévenir le secrétariat"})"),
                         m_world.praticien});
        m_token = m_service->operatorToken({m_world.centre});
    }

    // Points the client at the test service; duplicatesListedOnce signs in again against its
    // scripted server.
    void init() { signInClient(m_service->baseUrl(), m_token); }
    // Clearing the registry means each page gets fresh controllers.
    void cleanup() { registry().clear(); }
    void cleanupTestCase() { delete m_service; }

    // An empty object gives the single "Aucun horaire disponible" line. A day gets a capitalised
    // title and one bullet per range with a spaced dash ("08:00-12:00" becomes "• 08:00 - 12:00").
    // A day with an empty list gets "— Aucun créneau" instead.
    void buildHoraires_data()
    {
        QTest::addColumn<QByteArray>("horaire");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no day") << QByteArray("{}") << QStringList{"Aucun horaire disponible"};
        QTest::newRow("a day without range")
            << QByteArray(R"({"lundi":["08:00-12:00","14:05-18:30"],"mardi":[]})")
            << QStringList{"Lundi", "• 08:00 - 12:00", "• 14:05 - 18:30", "Mardi", "— Aucun créneau"};
    }

    void buildHoraires()
    {
        QFETCH(QByteArray, horaire);
        QFETCH(QStringList, lines);
        // The raw JSON goes through _parseHorairePrat before buildHoraires, so this checks parsing
        // and layout together. The unique_ptr deletes the view at the end.
        std::unique_ptr<QWidget> view(op::buildHoraires(_parseHorairePrat(json::parse(horaire))));
        QStringList texts;
        // findChildren returns labels in creation order, so the comparison also fixes the order of
        // the lines.
        for (const QLabel* label : view->findChildren<QLabel*>())
            texts << label->text();
        QCOMPARE(texts, lines);
    }

    // An end time opens one hour after the start; in the last hour of the day it opens at 23:59.
    void endTimePickerStart_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::newRow("morning") << QTime(8, 30) << QTime(9, 30);
        // 22:59 is the last start that still gets exactly one hour. From 23:00 on, start plus one
        // hour would pass midnight, so the result stays at 23:59.
        QTest::newRow("22:59") << QTime(22, 59) << QTime(23, 59);
        QTest::newRow("23:00") << QTime(23, 0) << QTime(23, 59);
        QTest::newRow("23:45") << QTime(23, 45) << QTime(23, 59);
    }

    void endTimePickerStart()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QCOMPARE(op::endTimePickerStart(start), end);
    }

    // The scripted practitioners list id 12 twice (once with a nested record, once bare) and id 13
    // with no record. The page must list each id once and fall back to "Praticien #13" when no
    // name is known. The motifs repeat the same pattern: 40 twice, and 41 shown as "Motif #41".
    void duplicatesListedOnce()
    {
        ScriptedHttp http;
        http.answer("/centre/my-centres", R"([{"id_centre":5,"nom":"Centre Saxe"}])");
        http.answer(
            "/centre/5/praticiens",
            R"([{"praticienId":12,"centreId":5,"praticien":{"id_praticien":12,"nom_pratic":"Durand",)"
            R"("prenom_pratic":"Paul"}},{"praticienId":12,"centreId":5},{"praticienId":13,"centreId":5}])");
        http.answer(
            "/praticien-motifs/praticien/12",
            R"([{"motifId":40,"motif":{"id_motif":40,"nom":"Contrôle"}},{"motifId":40},{"motifId":41}])");
        // Overrides the sign-in done by init so the page talks to the scripted server.
        signInClient(http.baseUrl(), m_token);
        auto page = showPage();
        // Starts a call on centre 5 so the page loads that centre's practitioners.
        startCallOn(5);

        DropdownBase* praticiens = dropdownLabelled(page.get(), QStringLiteral("Choisir un praticien"));
        QTRY_VERIFY(praticiens->isVisibleTo(page.get()));
        QCOMPARE(praticiens->entryTexts(), QStringList({"Paul Durand", "Praticien #13"}));
        // Until a practitioner is picked, the motif area shows only the empty-list message.
        QVERIFY(showsLabel(page.get(), QStringLiteral("Aucun motif disponible")));
        QVERIFY(chooseEntry(praticiens, QStringLiteral("Paul Durand")));
        DropdownBase* motifs = dropdownLabelled(page.get(), QStringLiteral("Choisir un motif"));
        QTRY_VERIFY(motifs->isVisibleTo(page.get()));
        QCOMPARE(motifs->entryTexts(), QStringList({"Contrôle", "Motif #41"}));
    }

    // Drives the whole move flow: date, time, practitioner and motif, then the button. The summary
    // is checked against the world's data and the restriction set in initTestCase.
    void summaryThroughThePage()
    {
        auto page = showPage();
        startCallOn(m_world.centre);
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("Le résultat s'affichera après validation")));

        // Tapping the field opens the date picker, which starts on today.
        emit page->findChild<CustomTextField*>(QStringLiteral("dateRdvField"))->tapped();
        auto* datePicker = page->findChild<FrenchDatePicker*>();
        QCOMPARE(datePicker->selectedDate(), QDate::currentDate());
        const QDate date = QDate::currentDate().addDays(10);
        datePicker->setSelectedDate(date);
        datePicker->accept();
        emit page->findChild<CustomTextField*>(QStringLiteral("heureRdvField"))->tapped();
        auto* timePicker = page->findChild<FrenchTimePicker*>();
        // 9:05 checks zero padding: the field must read "09:05", not "9:05".
        timePicker->setSelectedTime(QTime(9, 5));
        timePicker->accept();

        DropdownBase* praticiens = dropdownLabelled(page.get(), QStringLiteral("Choisir un praticien"));
        QTRY_VERIFY(praticiens->isVisibleTo(page.get()));
        QVERIFY(chooseEntry(praticiens, QStringLiteral("Claire Martin")));
        DropdownBase* motifs = dropdownLabelled(page.get(), QStringLiteral("Choisir un motif"));
        QTRY_VERIFY(motifs->isVisibleTo(page.get()));
        QVERIFY(chooseEntry(motifs, QStringLiteral("Détartrage")));

        QAbstractButton* deplacer = buttonLabelled(page.get(), QStringLiteral("Déplacer / Annuler"));
        // QTRY is needed because the button becomes enabled only after every choice has been made
        // and the related data has loaded.
        QTRY_VERIFY(deplacer->isEnabled());
        QCOMPARE(page->findChild<CustomTextField*>(QStringLiteral("heureRdvField"))->text(),
                 QStringLiteral("09:05"));
        QCOMPARE(page->findChild<CustomTextField*>(QStringLiteral("dateRdvField"))->text(),
                 date.toString(QStringLiteral("dd/MM/yyyy")));
        deplacer->click();
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("Résumé")));

        const QStringList texts = visibleTexts(page.get(), page.get());
        // Besides the choices, the summary must show the motif's allowed slots, its duration, the
        // three restriction lines built from initTestCase's JSON, and the practitioner's hours in
        // the same format as buildHoraires.
        for (const QString& line :
             {QStringLiteral("Centre: Centre dentaire Bellecour"), QStringLiteral("Praticien: Claire Martin"),
              QStringLiteral("Motif: Détartrage"),
              QStringLiteral("Date: ") + date.toString(QStringLiteral("dd/MM/yyyy")),
              QStringLiteral("Heure: 09:05"), QStringLiteral("Ce motif n'est permis que :"),
              QStringLiteral("• lundi : matin"), QStringLiteral("Durée : 30"),
              QStringLiteral("Retard : 10 minutes"), QStringLiteral("Organisation : Salle 2, Badge"),
              QStringLiteral("Notes d'urgence : Prévenir le secrétariat"),
              QStringLiteral("Horaires du praticien"), QStringLiteral("Lundi"),
              QStringLiteral("• 08:00 - 12:00"), QStringLiteral("Mardi"), QStringLiteral("— Aucun créneau")})
            QVERIFY2(texts.contains(line), qPrintable(line + " in " + texts.join(" / ")));
        // Of {"Pano": true, "ConeBeam": false}, only the true prerequisite is listed.
        QList<PrerequisContainer*> boxes = page->findChildren<PrerequisContainer*>();
        // The first prerequisites box must hold only the entry whose value is true.
        QCOMPARE(boxes.first()->items(), QStringList{QStringLiteral("Pano")});
        QVERIFY(texts.contains(QStringLiteral("• Pano")));
        QVERIFY(!texts.contains(QStringLiteral("• ConeBeam")));
        QVERIFY(saveScreenshot(page.get(), QStringLiteral("deplacer_page_summary.png")));

        // Choosing another time hides the summary again.
        emit page->findChild<CustomTextField*>(QStringLiteral("heureRdvField"))->tapped();
        timePicker = page->findChild<FrenchTimePicker*>();
        // The time picker reopens on the time chosen before.
        QCOMPARE(timePicker->selectedTime(), QTime(9, 5));
        timePicker->setSelectedTime(QTime(10, 0));
        timePicker->accept();
        // Any new time brings the placeholder back, so a shown summary always matches the current
        // choices.
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("Le résultat s'affichera après validation")));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestDeplacerPage)
#include "tst_deplacer_page.moc"
