// The whole road of one booking call through the operator window: "Lancer", the centre, the booking page,
// patient type, birth date, specialty, motif, the decision, "Fin d’appel", and the call as the service
// stored it, read back from the history. A screenshot of each stage goes to the build folder.

#include "app/paged_area.h"
#include "app/sidebar_parts.h"
#include "booking_world.h"
#include "operator/operatrice_shell.h"
#include "operator/rdv/french_pickers.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "operator/sidebar_operatrice.h"
#include "page_helpers.h"
#include "screenshots.h"
#include "widgets/custom_text_field.h"

#include <QPushButton>
#include <QTest>

using namespace velorine;
using namespace velorine::op;
using namespace velorine::testing;

class TestBookingRoad : public QObject
{
    Q_OBJECT

private slots:
    // Clearing the registry makes the next test build fresh controllers.
    void cleanup() { registry().clear(); }

    void bookingCall()
    {
        TestService service;
        const BookingWorld world = BookingWorld::create(service, {});
        // The client talks to the service directly, signed in as an operator of world.centre only.
        signInClient(service.baseUrl(), service.operatorToken({world.centre}));

        OperatriceShell shell;
        // A fixed size keeps every screenshot of the road at the same dimensions.
        shell.resize(1500, 900);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        SidebarOperatrice* sidebar = shell.sidebar();
        QVERIFY(saveScreenshot(&shell, QStringLiteral("road_1_idle.png")));

        // 1. "Lancer" opens the call and loads the operator's centres.
        QCOMPARE(sidebar->callButton()->text(), QStringLiteral("Lancer"));
        sidebar->callButton()->click();
        // Centres arrive asynchronously after "Lancer", hence QTRY; one entry is expected because
        // the operator belongs to world.centre alone.
        QTRY_COMPARE(sidebar->centreDropdown()->entryTexts(),
                     QStringList{QStringLiteral("Centre dentaire Bellecour")});
        QTRY_VERIFY(sidebar->centreDropdown()->isVisibleTo(&shell));

        // 2. The centre, then 3. the booking page.
        QVERIFY(chooseEntry(sidebar->centreDropdown(), QStringLiteral("Centre dentaire Bellecour")));
        // Sidebar entry 1 opens the booking page, which sits at index 1 of the page area.
        sidebar->pageEntries().at(1)->click();
        QTRY_COMPARE(shell.pageArea()->currentIndex(), 1);
        // Reading the page before the slide ends could find it only partly shown.
        QTRY_VERIFY(!shell.pageArea()->isAnimating());
        QWidget* page = shell.pageArea()->page(1);
        QTRY_VERIFY(showsLabel(page, QStringLiteral("Type de patient")));
        QVERIFY(saveScreenshot(&shell, QStringLiteral("road_2_booking_page.png")));

        // 4. Patient type, birth date, specialty and motif.
        buttonLabelled<QPushButton>(page, QStringLiteral("Nouveau patient"))->click();
        QTRY_VERIFY(page->findChild<CustomTextField*>(QStringLiteral("birthDateField"))->isVisibleTo(page));
        // Emitting tapped opens the date picker as a tap on the field would.
        emit page->findChild<CustomTextField*>(QStringLiteral("birthDateField"))->tapped();
        auto* picker = page->findChild<FrenchDatePicker*>();
        QVERIFY(picker);
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        QVERIFY(saveScreenshot(picker, QStringLiteral("road_3_birth_date_picker.png")));
        picker->setSelectedDate(QDate(1984, 11, 23));
        picker->accept();
        DropdownBase* specialites = dropdownLabelled(page, QStringLiteral("Choisir une spécialité"));
        // Each dropdown appears only after the previous choice, so each one is awaited before it
        // is used.
        QTRY_VERIFY(specialites->isVisibleTo(page));
        QVERIFY(chooseEntry(specialites, QStringLiteral("Soins dentaires")));
        DropdownBase* motifs = dropdownLabelled(page, QStringLiteral("Choisir un motif"));
        QTRY_VERIFY(motifs->isVisibleTo(page));
        QVERIFY(chooseEntry(motifs, QStringLiteral("Détartrage")));

        // 5. The decision.
        QAbstractButton* search = buttonLabelled(page, QStringLiteral("Lancer la recherche"));
        QTRY_VERIFY(search->isVisibleTo(page));
        search->click();
        // The practitioner label shows once the search answer has arrived and the decision is
        // displayed.
        QTRY_VERIFY(showsLabel(page, QStringLiteral("👨⚕️ Claire Martin")));
        QVERIFY(saveScreenshot(&shell, QStringLiteral("road_4_decision.png")));
        // The decision is captured before the call ends, to be compared with what the service
        // stored.
        const QByteArray decision = jsonText(registry().find<RendezVousController>()->decision()->toJson());

        // 6. "Fin d’appel" sends the journal and returns to the idle state.
        QCOMPARE(sidebar->callButton()->text(), QStringLiteral("Fin d’appel"));
        sidebar->callButton()->click();
        QTRY_COMPARE(sidebar->callButton()->text(), QStringLiteral("Lancer"));
        QTRY_VERIFY(showsLabel(sidebar, QStringLiteral("Lancez un appel pour accéder aux centres")));
        QVERIFY(saveScreenshot(&shell, QStringLiteral("road_5_call_ended.png")));

        // 7. The call as the history gives it back.
        const HttpReply history =
            service.call("GET", QStringLiteral("/historique"), QByteArray(), service.adminToken());
        QCOMPARE(history.status, 200);
        const boost::json::array calls = history.json().as_array();
        // Exactly one call is expected, since this test's service was created empty.
        QCOMPARE(calls.size(), std::size_t(1));
        const boost::json::object& call = calls.front().as_object();
        QCOMPARE(json::toQString(call.at("type").as_string()), QStringLiteral("PRISE_RDV"));
        QCOMPARE(call.at("centreId").as_int64(), world.centre);
        QStringList codes;
        for (const boost::json::value& etape : call.at("etapes").as_array())
            codes << json::toQString(etape.at("actionKey").as_string());
        // Each choice adds one step between CALL_START and CALL_END, in the order it was made.
        QCOMPARE(codes, QStringList({"CALL_START", "RDV_PATIENT_TYPE", "RDV_AGE_VALIDATION",
                                     "RDV_SELECT_SPECIALITE", "RDV_SELECT_MOTIF", "CALL_END"}));
        // The stored decision result must be the same JSON text the controller held when the call
        // ended.
        QCOMPARE(jsonText(call.at("decision").at("resultat")), decision);
        // Only a prefix is checked because the practitioner id depends on the created world.
        QVERIFY(decision.startsWith(R"({"prerequis":["Pano"],"praticiens":[{"idPraticien":)"));
    }
};

QTEST_MAIN(TestBookingRoad)
#include "tst_booking_road.moc"
