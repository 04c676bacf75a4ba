// The centre information sheet drawn from centres as the service returns them, with missing and mistyped
// members.

#include "app/registry.h"
#include "operator/informations/expandable_section.h"
#include "operator/informations/informations_page.h"
#include "operator/total_controller.h"
#include "operator_fixture.h"
#include "screenshots.h"

#include <QCoroTask>
#include <QLabel>
#include <QLocale>
#include <QtTest>

using namespace velorine;
using namespace velorine::op;
using velorine::testing::OperatorFixture;
using velorine::testing::saveScreenshot;

namespace {
// Swaps backticks for double quotes so the stored JSON columns read without escaping.
QString js(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('`'), QLatin1Char('"'));
}

// The texts of `root`'s labels in the order they were made, those of collapsed sections included; those
// the page has put aside (the other side of a switch) left out.
QStringList textsOf(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // Only labels whose direct parent is a QStackedWidget and that are hidden count as put
        // aside. Labels hidden only because their section is collapsed are still collected.
        const bool putAside = label->parentWidget() && label->parentWidget()->inherits("QStackedWidget") &&
                              !label->isVisibleTo(root);
        // Empty labels, such as blank value cells, are skipped, so expected lists contain only
        // visible wording.
        if (!label->text().isEmpty() && !putAside)
            texts.append(label->text());
    }
    return texts;
}

ExpandableSection* section(const QWidget* root, const QString& title)
{
    // Returns the first section whose title matches exactly, or nullptr when none does.
    for (ExpandableSection* candidate : root->findChildren<ExpandableSection*>())
        if (candidate->title() == title)
            return candidate;
    return nullptr;
}

// The texts below `title` in its section.
QStringList sectionTexts(const QWidget* root, const QString& title)
{
    const ExpandableSection* found = section(root, title);
    // A missing section yields a marker line rather than an empty list. This keeps "section
    // absent" apart from "section present but empty", as in the Horaires check for the minimal
    // centre.
    return found ? textsOf(found) : QStringList{QStringLiteral("(pas de section)")};
}
} // namespace

class InformationsPageTest : public QObject
{
    Q_OBJECT

private:
    // Owns the test service for the whole run and is reset in cleanupTestCase.
    std::unique_ptr<OperatorFixture> fixture;
    // Ids of the three centres inserted once in initTestCase: fully filled, name only, and
    // informations with wrong types.
    qint64 complet = 0;
    qint64 minimal = 0;
    qint64 malType = 0;
    // Taken from the registry in each init and cleared through resetControllers in cleanup.
    TotalController* total = nullptr;
    // Rebuilt in every init because it is bound to that test's controller.
    std::unique_ptr<InformationsPage> page;

    void choose(qint64 centre)
    {
        total->setCentre(centre);
        QVERIFY(total->selectedCentre());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sets the default locale for the whole run before any page is built, so locale-dependent
        // text matches the French expectations.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        fixture = std::make_unique<OperatorFixture>();
        // Fills every member: two ranges on lundi and an empty samedi, booleans of both values,
        // and informations with access, fares and a visit list.
        complet = fixture->service().insert(
            QStringLiteral("centres"),
            {{"nom", QStringLiteral("Centre dentaire des Lilas")},
             {"tel", QStringLiteral("01 23 45 67 89")},
             {"email", QStringLiteral("accueil@lilas.fr")},
             {"responsable", QStringLiteral("Dr Claire Martin")},
             {"numsiret", QStringLiteral("12345678900011")},
             {"horaire", js("{`lundi`:[`08:00-12:30`,`14:00-19:00`],`samedi`:[]}")},
             {"nv_pt", true},
             {"accepte_urgences", false},
             {"age_min_centre", 3},
             {"age_max_centre", 99},
             {"no_show", QStringLiteral("Deux absences : plus de rendez-vous")},
             {"annulation", QStringLiteral("48 h avant")},
             {"informations",
              js("{`acces`:{`adresse`:`12 rue des Lilas, Paris`,`pmr`:true,`etage`:`2e`,`parking`:`Rue`,"
                 "`digicode`:`4521A`,`ascenseur`:false,`transport`:`Métro 11`},"
                 "`tarifs`:{`base_secu`:true,`depassement`:`Non`,`tiers_payant`:`Partiel`},"
                 "`preparer_visite`:[`Carte Vitale`,`Ordonnance`]}")}});
        // Only the name is set, so every other line must use its fallback.
        minimal =
            fixture->service().insert(QStringLiteral("centres"), {{"nom", QStringLiteral("Centre Minimal")}});
        // Wrong types on purpose: pmr as a string, etage as a number, parking as an array,
        // ascenseur as null, tarifs as a string instead of an object, and an empty visit list.
        malType = fixture->service().insert(
            QStringLiteral("centres"),
            {{"nom", QStringLiteral("Centre Mal Rempli")},
             {"informations", js("{`acces`:{`pmr`:`oui`,`etage`:3,`parking`:[`A`],`ascenseur`:null},"
                                 "`tarifs`:`gratuit`,`preparer_visite`:[]}")}});
    }

    void init()
    {
        // Grants the operator all three centres. The fetch is awaited synchronously, so the page
        // is built with the centre list already loaded.
        fixture->signInOperator({complet, minimal, malType});
        total = registry().ensure<TotalController>(Lifetime::Permanent);
        total->startCall();
        QCoro::waitFor(total->fetchCentres());
        QCOMPARE(total->centres().size(), 3);
        page = std::make_unique<InformationsPage>(*total);
        page->resize(900, 1400);
    }

    void cleanup()
    {
        // The page goes first because it holds a reference to the controller that resetControllers
        // clears.
        page.reset();
        OperatorFixture::resetControllers();
    }

    void cleanupTestCase() { fixture.reset(); }

    // With no centre selected, only the title and the prompt are shown.
    void withoutCentreAsksToChooseOne()
    {
        QCOMPARE(textsOf(page.get()),
                 (QStringList{QStringLiteral("Informations générales du centre"),
                              QStringLiteral("Veuillez sélectionner un centre dans le sidebar.")}));
    }

    void fullCentreShowsEveryLine()
    {
        choose(complet);
        const QStringList texts = textsOf(page.get());
        // The first twelve labels come in this fixed order. A true value reads "Oui" and a false
        // one "Non"; the doubled space after "Telephone :" is part of the expected text.
        const QStringList head{QStringLiteral("Informations générales du centre"),
                               QStringLiteral("Centre dentaire des Lilas"),
                               QStringLiteral("Responsable : Dr Claire Martin"),
                               QStringLiteral("Telephone :  01 23 45 67 89"),
                               QStringLiteral("Email : accueil@lilas.fr"),
                               QStringLiteral("SIRET : 12345678900011"),
                               QStringLiteral("No-show : Deux absences : plus de rendez-vous"),
                               QStringLiteral("Annulation : 48 h avant"),
                               QStringLiteral("Age min : 3"),
                               QStringLiteral("Age max : 99"),
                               QStringLiteral("Accepte urgences : Non"),
                               QStringLiteral("Nouveau patient : Oui")};
        QCOMPARE(texts.mid(0, head.size()), head);

        // Horaires starts expanded while Accès starts collapsed; textsOf still reads the collapsed
        // labels.
        QVERIFY(section(page.get(), QStringLiteral("Horaires"))->isExpanded());
        QStringList horaires = sectionTexts(page.get(), QStringLiteral("Horaires"));
        // Dropping the clock labels leaves days and ranges. The empty samedi shows only its name,
        // with no placeholder line.
        horaires.removeAll(QStringLiteral("🕒"));
        QCOMPARE(horaires, (QStringList{"lundi", "08:00 - 12:30", "14:00 - 19:00", "samedi"}));

        QVERIFY(!section(page.get(), QStringLiteral("Accès"))->isExpanded());
        // Matching joined text fixes the order of each label and its value, with the icon label
        // between pairs.
        QVERIFY(sectionTexts(page.get(), QStringLiteral("Accès"))
                    .join('|')
                    .contains(QStringLiteral("Adresse|12 rue des Lilas, Paris|♿|PMR|Oui|")));
        QVERIFY(sectionTexts(page.get(), QStringLiteral("Accès"))
                    .join('|')
                    .endsWith(QStringLiteral("Ascenseur|Non|🚌|Transport|Métro 11")));
        QCOMPARE(
            sectionTexts(page.get(), QStringLiteral("Tarifs")),
            (QStringList{"Base sécurité sociale", "Oui", "Dépassement", "Non", "Tiers payant", "Partiel"}));
        QCOMPARE(sectionTexts(page.get(), QStringLiteral("Préparer votre visite")),
                 (QStringList{"• Carte Vitale", "• Ordonnance"}));

        // Accès is expanded and the window exposed so the screenshot shows every section.
        section(page.get(), QStringLiteral("Accès"))->setExpanded(true);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(saveScreenshot(page.get(), QStringLiteral("operator_informations.png")));
    }

    void missingValuesShowADash()
    {
        choose(minimal);
        const QStringList texts = textsOf(page.get());
        // Each missing scalar, including the booleans and ages, is shown as "-".
        for (const char* line : {"Responsable : -", "SIRET : -", "No-show : -", "Annulation : -",
                                 "Age min : -", "Age max : -", "Accepte urgences : -", "Nouveau patient : -"})
            QVERIFY2(texts.contains(QString::fromUtf8(line)), line);
        QCOMPARE(sectionTexts(page.get(), QStringLiteral("Tarifs")),
                 (QStringList{"Base sécurité sociale", "-", "Dépassement", "-", "Tiers payant", "-"}));
        // A centre with no visit list gets no section at all, while Horaires exists with no
        // labels.
        QVERIFY(!section(page.get(), QStringLiteral("Préparer votre visite")));
        QCOMPARE(sectionTexts(page.get(), QStringLiteral("Horaires")), QStringList());
    }

    // A value of the wrong type shows "-", except etage, where the number 3 is shown as "3". A
    // tarifs string instead of an object gives dashes everywhere, and an empty visit list gives no
    // section.
    void mistypedMembersStillShow()
    {
        choose(malType);
        const QString acces = sectionTexts(page.get(), QStringLiteral("Accès")).join('|');
        QVERIFY2(acces.contains(QStringLiteral("Adresse|-|")), qPrintable(acces));
        QVERIFY2(acces.contains(QStringLiteral("PMR|-|")), qPrintable(acces));
        QVERIFY2(acces.contains(QStringLiteral("Étage|3|")), qPrintable(acces));
        QVERIFY2(acces.contains(QStringLiteral("Parking|-|")), qPrintable(acces));
        QVERIFY2(acces.contains(QStringLiteral("Ascenseur|-|")), qPrintable(acces));
        QCOMPARE(sectionTexts(page.get(), QStringLiteral("Tarifs")),
                 (QStringList{"Base sécurité sociale", "-", "Dépassement", "-", "Tiers payant", "-"}));
        QVERIFY(!section(page.get(), QStringLiteral("Préparer votre visite")));
    }

    void followsTheCentreOfTheCall()
    {
        choose(complet);
        QVERIFY(textsOf(page.get()).contains(QStringLiteral("Centre dentaire des Lilas")));
        // Changing the centre redraws the same page: the old name disappears without a rebuild.
        choose(minimal);
        QVERIFY(textsOf(page.get()).contains(QStringLiteral("Centre Minimal")));
        QVERIFY(!textsOf(page.get()).contains(QStringLiteral("Centre dentaire des Lilas")));

        // Ending the call clears the centre, and the page falls back to the prompt.
        QCoro::waitFor(total->endCall());

        QCOMPARE(textsOf(page.get()),
                 (QStringList{QStringLiteral("Informations générales du centre"),
                              QStringLiteral("Veuillez sélectionner un centre dans le sidebar.")}));
    }
};

QTEST_MAIN(InformationsPageTest)
#include "tst_informations_page.moc"
