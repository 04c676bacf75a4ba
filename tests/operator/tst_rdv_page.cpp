// The booking page as the operator sees it: what shows in each state, the practitioners' cards, and a
// centre without specialties asked for its list once.

#include "booking_world.h"
#include "operator/rdv/decision_view.h"
#include "operator/rdv/french_pickers.h"
#include "operator/rdv/prerequis_container.h"
#include "operator/rdv/rdv_page.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "page_helpers.h"
#include "screenshots.h"
#include "scripted_http.h"
#include "widgets/busy_indicator.h"
#include "widgets/custom_text_field.h"

#include <QPushButton>
#include <QTest>

using namespace velorine;
using namespace velorine::op;
using namespace velorine::testing;

// Tests the RDVpage widget and its parts against a TestService with a default booking world and
// one that takes no new patients. showPage builds a shown 1100x760 page. Page helpers find labels,
// buttons and dropdowns by their visible text, and pickBirthDate goes through the birth date
// field's tap, the French date picker and its accept. Two tests build cards and a decision view
// straight from JSON; the others drive the page through call start, centre, patient kind, birth
// date, specialty and motif up to the decision, saving screenshots of key states. The last test
// uses ScriptedHttp to serve a centre with an empty specialty list.
class TestRdvPage : public QObject
{
    Q_OBJECT

private:
    TestService* m_service = nullptr;
    QString m_token;
    BookingWorld m_world;
    BookingWorld m_noNewPatients;

    static std::unique_ptr<RDVpage> showPage()
    {
        // Returned by unique_ptr, so each test owns and destroys its own page.
        auto page = std::make_unique<RDVpage>();
        page->resize(1100, 760);
        page->show();
        return page;
    }

    static void pickBirthDate(RDVpage& page, const QDate& date)
    {
        auto* field = page.findChild<CustomTextField*>(QStringLiteral("birthDateField"));
        // Emitting tapped opens a FrenchDatePicker as a child of the page. The helper sets the
        // date and accepts the picker, as the operator would.
        emit field->tapped();
        auto* picker = page.findChild<FrenchDatePicker*>();
        QVERIFY(picker);
        picker->setSelectedDate(date);
        picker->accept();
    }

private slots:
    void initTestCase()
    {
        m_service = new TestService;
        m_world = BookingWorld::create(*m_service, {});
        m_noNewPatients = BookingWorld::create(*m_service, {.nom = QStringLiteral("Complet"), .nvPt = false});
        m_token = m_service->operatorToken({m_world.centre, m_noNewPatients.centre});
    }

    void init() { signInClient(m_service->baseUrl(), m_token); }
    void cleanup() { registry().clear(); }
    void cleanupTestCase() { delete m_service; }

    void cardLines_data()
    {
        QTest::addColumn<QByteArray>("praticien");
        QTest::addColumn<QStringList>("lines");
        // Days keep their JSON order, with periods joined by ", ", and an empty day still shows "•
        // jeudi : ". Required documents end with "(obligatoire)".
        QTest::newRow("days and documents")
            << QByteArray(
                   R"({"idPraticien":1,"nom":"Martin","prenom":"Claire","dureeMotif":30,)"
                   R"("joursMotif":{"lundi":[{"periode":"matin"},{"periode":"après-midi"}],"jeudi":[]},)"
                   R"("documents":[{"idDocument":1,"libelle":"Carte Vitale","obligatoire":true},)"
                   R"({"idDocument":2,"libelle":"Radio"}]})")
            << QStringList{"👨⚕️ Claire Martin",
                           "⏱ Durée motif : 30 min",
                           "📅 Jours acceptés :",
                           "• lundi : matin, après-midi",
                           "• jeudi : ",
                           "📄 Documents requis :",
                           "• Carte Vitale (obligatoire)",
                           "• Radio"};
        // Without days or documents those sections vanish entirely, and a missing duration shows
        // as 0 min.
        QTest::newRow("neither days nor documents")
            << QByteArray(R"({"idPraticien":2,"nom":"Roux","prenom":"Léa"})")
            << QStringList{"👨⚕️ Léa Roux", "⏱ Durée motif : 0 min"};
    }

    void cardLines()
    {
        QFETCH(QByteArray, praticien);
        QFETCH(QStringList, lines);
        QCOMPARE(praticienCardLines(*PraticienDecision::fromJson(json::parse(praticien))), lines);
    }

    void decisionWithoutPrerequisitesHasNoBox()
    {
        const RdvDecisionPtr decision = RdvDecision::fromJson(json::parse(
            R"({"praticiens":{"prerequis":[],"praticiens":[{"idPraticien":2,"nom":"Roux","prenom":"Léa"}]}})"));
        DecisionView view(*decision);
        // An empty prerequisite list means no prerequisite box, while the practitioner card still
        // shows.
        QVERIFY(!view.findChild<PrerequisContainer*>());
        QVERIFY(showsLabel(&view, QStringLiteral("👨⚕️ Léa Roux")));
    }

    void whatShowsBeforeChoices()
    {
        auto page = showPage();
        auto* total = registry().find<TotalController>();
        // Before any call, the page shows no text at all.
        QVERIFY(visibleTexts(page.get(), page.get()).isEmpty());

        total->startCall();
        // Once the call has started and the centres have loaded, the page asks for a centre.
        QCoro::waitFor(total->fetchCentres());
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("Veuillez sélectionner un centre")));

        // For a centre taking no new patients, only "Patient déjà suivi" is offered, and the
        // refusal text replaces the centre prompt.
        total->setCentre(m_noNewPatients.centre);
        QTRY_VERIFY(
            buttonLabelled(page.get(), QStringLiteral("Patient déjà suivi"))->isVisibleTo(page.get()));
        QVERIFY(!buttonLabelled(page.get(), QStringLiteral("Nouveau patient"))->isVisibleTo(page.get()));
        QVERIFY(showsLabel(page.get(), RendezVousController::noNewPatients));
        QVERIFY(!showsLabel(page.get(), QStringLiteral("Veuillez sélectionner un centre")));
        QVERIFY(saveScreenshot(page.get(), QStringLiteral("rdv_page_no_new_patients.png")));
    }

    void refusedAgeHidesSpecialties()
    {
        auto page = showPage();
        startCallOn(m_world.centre);
        QTRY_VERIFY(buttonLabelled(page.get(), QStringLiteral("Nouveau patient"))->isVisibleTo(page.get()));
        buttonLabelled(page.get(), QStringLiteral("Nouveau patient"))->click();
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("👉 Vous avez choisi : Nouveau patient")));
        // A 1930 birth date is above the default world's upper bound of 65, so the age is refused.
        pickBirthDate(*page, QDate(1930, 1, 2));

        QTRY_VERIFY(showsLabel(page.get(), RendezVousController::ageRefused));
        // After the refusal the specialty dropdown stays hidden.
        QVERIFY(
            !dropdownLabelled(page.get(), QStringLiteral("Choisir une spécialité"))->isVisibleTo(page.get()));
        // The field shows day/month/year without zero padding: 2 January 1930 reads "2/1/1930".
        QCOMPARE(page->findChild<CustomTextField*>(QStringLiteral("birthDateField"))->text(),
                 QStringLiteral("2/1/1930"));
    }

    // The operator's road through the page, against the real decision engine.
    void bookingThroughThePage()
    {
        auto page = showPage();
        startCallOn(m_world.centre);
        QTRY_VERIFY(buttonLabelled(page.get(), QStringLiteral("Nouveau patient"))->isVisibleTo(page.get()));
        buttonLabelled(page.get(), QStringLiteral("Nouveau patient"))->click();
        QTRY_VERIFY(
            page->findChild<CustomTextField*>(QStringLiteral("birthDateField"))->isVisibleTo(page.get()));
        pickBirthDate(*page, QDate(1990, 3, 5));

        DropdownBase* specialites = dropdownLabelled(page.get(), QStringLiteral("Choisir une spécialité"));
        QTRY_VERIFY(specialites->isVisibleTo(page.get()));
        QCOMPARE(specialites->entryTexts(), QStringList({"Soins dentaires", "Orthodontie"}));
        QVERIFY(chooseEntry(specialites, QStringLiteral("Soins dentaires")));
        DropdownBase* motifs = dropdownLabelled(page.get(), QStringLiteral("Choisir un motif"));
        QTRY_VERIFY(motifs->isVisibleTo(page.get()));
        QCOMPARE(motifs->entryTexts(), QStringList({"Détartrage", "Carie"}));
        // The search button stays hidden until a motif is chosen.
        QVERIFY(!buttonLabelled(page.get(), QStringLiteral("Lancer la recherche"))->isVisibleTo(page.get()));
        QVERIFY(chooseEntry(motifs, QStringLiteral("Détartrage")));

        QAbstractButton* search = buttonLabelled(page.get(), QStringLiteral("Lancer la recherche"));
        QTRY_VERIFY(search->isVisibleTo(page.get()));
        // Before the search, the page says no practitioner was found.
        QVERIFY(showsLabel(page.get(), QStringLiteral("Aucun praticien trouvé")));
        search->click();
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("👨⚕️ Claire Martin")));

        auto* prerequis = page->findChild<PrerequisContainer*>();
        QVERIFY(prerequis);
        QCOMPARE(prerequis->items(), QStringList{QStringLiteral("Pano")});
        const QStringList texts = visibleTexts(page->findChild<DecisionView*>(), page.get());
        // Each expected line is checked on its own, and QVERIFY2 names the missing one on failure.
        for (const QString& line :
             {"👨⚕️ Claire Martin", "⏱ Durée motif : 30 min", "📅 Jours acceptés :", "• lundi : matin",
              "📄 Documents requis :", "• Carte Vitale (obligatoire)", "• Pano", "Prérequis nécessaires :"})
            QVERIFY2(texts.contains(line), qPrintable(line));
        QVERIFY(saveScreenshot(page.get(), QStringLiteral("rdv_page_decision.png")));
    }

    // A centre without specialties shows the indicator and is asked for its list once, however often the page
    // redraws.
    void centreWithoutSpecialtiesAskedOnce()
    {
        ScriptedHttp http;
        http.answer("/centre/my-centres", R"([{"id_centre":7,"nom":"Vide","nv_pt":true,"age_min_centre":0,)"
                                          R"("age_max_centre":120}])");
        // Centre 7 has no specialties at all.
        http.answer("/centre/7/specialites", "[]");
        signInClient(http.baseUrl(), m_token);
        auto page = showPage();
        startCallOn(7);
        auto* rdv = page->controller();
        rdv->chooseExistingPatient();
        // An existing patient of accepted age makes the page wait for specialties, so the loading
        // indicator shows while the list is empty.
        rdv->setDateNaissance(QDate(1990, 3, 5));
        QTRY_VERIFY(
            page->findChild<BusyIndicator*>(QStringLiteral("specialitesLoading"))->isVisibleTo(page.get()));
        // Five rounds of patient kind and birth date, with events processed after each, make the
        // page redraw repeatedly. The empty answer must not trigger another request: the count
        // stays 1 and the indicator stays visible.
        for (int i = 0; i < 5; ++i) {
            rdv->chooseNewPatient();
            rdv->setDateNaissance(QDate(1991 + i, 3, 5));
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(showsLabel(page.get(), QStringLiteral("👉 Vous avez choisi : Nouveau patient")));
        QCOMPARE(http.count("/centre/7/specialites"), 1);
        QVERIFY(
            page->findChild<BusyIndicator*>(QStringLiteral("specialitesLoading"))->isVisibleTo(page.get()));
    }
};

QTEST_MAIN(TestRdvPage)
#include "tst_rdv_page.moc"
