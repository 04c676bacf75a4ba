// The operator window: the call button, the centre choice, the page entries and the sliding page area, as an
// operator uses them.

#include "app/paged_area.h"
#include "app/registry.h"
#include "app/sidebar_parts.h"
#include "net/access_token.h"
#include "operator/operatrice_shell.h"
#include "operator/operatrice_shell_controller.h"
#include "operator/sidebar_operatrice.h"
#include "operator/total_controller.h"
#include "operator_fixture.h"
#include "screenshots.h"
#include "widgets/custom_dropdown.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace velorine;
using namespace velorine::op;
using velorine::testing::OperatorFixture;
using velorine::testing::saveScreenshot;

// Drives the operator shell by simulated mouse clicks, against a fixture with two centres, Alpha
// and Beta, both assigned to the signed-in operator. Each test gets a freshly shown 1600x900
// shell, and init expects the registry to then hold a TotalController and an
// OperatriceShellController. Cleanup destroys the shell before resetting those controllers.
// Helpers press the call button and page entries, and pick a centre by clicking its row in the
// dropdown's list; startCallOnAlpha starts a call and chooses the first of the two centres. The
// tests follow the idle state, a whole call with its journal, the sliding page area, controllers
// outliving a replaced shell, and logout from the settings section.
class OperatriceShellTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OperatorFixture> fixture;
    qint64 alpha = 0;
    qint64 beta = 0;
    // Held by unique_ptr so cleanup can destroy it first, and so aNewShellFindsTheSameControllers
    // can replace it mid-test.
    std::unique_ptr<OperatriceShell> shell;
    TotalController* total = nullptr;
    OperatriceShellController* pages = nullptr;

    // Read through the current shell on every use, so after the shell is replaced the helpers act
    // on the new sidebar.
    SidebarOperatrice* sidebar() const { return shell->sidebar(); }

    void pressCallButton() { QTest::mouseClick(sidebar()->callButton(), Qt::LeftButton); }

    void pressEntry(int index) { QTest::mouseClick(sidebar()->pageEntries().at(index), Qt::LeftButton); }

    void chooseCentre(int position)
    {
        CustomDropdown<qint64>* dropdown = sidebar()->centreDropdown();
        // The dropdown only appears once a call is active, so the helper waits for it before
        // opening the menu.
        QTRY_VERIFY(dropdown->isVisible());
        dropdown->openMenu();
        // The click lands on the centre of row `position` in the menu's list viewport; rows count
        // from 0 in the dropdown's entry order.
        auto* list = dropdown->menu()->findChild<QListWidget*>();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(position)).center());
    }

    void startCallOnAlpha()
    {
        pressCallButton();
        // Both centres must have loaded before row 0 is clicked; otherwise the row may not exist
        // yet.
        QTRY_COMPARE(sidebar()->centreDropdown()->entryTexts().size(), 2);
        chooseCentre(0);
        QCOMPARE(total->selectedCentreId(), alpha);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<OperatorFixture>();
        alpha = fixture->service().addCentre(QStringLiteral("Centre Alpha"));
        beta = fixture->service().addCentre(QStringLiteral("Centre Bêta"));
    }

    void init()
    {
        // Both centres are assigned, so the dropdown lists two entries in the order they were
        // added.
        fixture->signInOperator({alpha, beta});
        fixture->relay().clear();
        shell = std::make_unique<OperatriceShell>();
        shell->resize(1600, 900);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
        total = registry().find<TotalController>();
        pages = registry().find<OperatriceShellController>();
        QVERIFY(total && pages);
    }

    void cleanup()
    {
        shell.reset();
        OperatorFixture::resetControllers();
    }

    void cleanupTestCase() { fixture.reset(); }

    void idleShellInvitesToStartACall()
    {
        QCOMPARE(sidebar()->width(), SidebarOperatrice::sidebarWidth);
        QCOMPARE(sidebar()->callButton()->text(), QStringLiteral("Lancer"));
        // In the idle state the call button's style sheet carries the colour #4ab178.
        QVERIFY(sidebar()->callButton()->styleSheet().contains(QStringLiteral("#4ab178")));
        QVERIFY(sidebar()->centreInvitation()->isVisible());
        QVERIFY(!sidebar()->centreInvitation()->isEnabled());
        QCOMPARE(sidebar()->centreInvitation()->text(),
                 QStringLiteral("Lancez un appel pour accéder aux centres"));
        QStringList labels;
        for (SidebarItem* entry : sidebar()->pageEntries()) {
            labels.append(entry->text());
            QVERIFY(!entry->isEnabled());
        }
        QCOMPARE(labels,
                 (QStringList{"Urgence", "Rendez_vous", "Déplacer/annuler", "Informations générales"}));
        // The first entry is selected even though every entry is disabled.
        QVERIFY(sidebar()->pageEntries().at(0)->isSelected());

        // While idle, neither a click on a disabled entry nor a direct choosePage(3) moves the
        // page or sets a call type.
        pressEntry(3);
        sidebar()->choosePage(3);
        QCOMPARE(pages->pageIndex(), 0);
        QCOMPARE(total->callType(), std::nullopt);
        QVERIFY(saveScreenshot(shell.get(), QStringLiteral("operator_shell_idle.png")));
    }

    void aCallFromLancerToFinDAppel()
    {
        pressCallButton();
        QVERIFY(total->isCallActive());
        QCOMPARE(sidebar()->callButton()->text(), QStringLiteral("Fin d’appel"));
        // Starting the call records exactly one step.
        QCOMPARE(total->etapes().size(), 1);
        QTRY_COMPARE(sidebar()->centreDropdown()->entryTexts(), (QStringList{"Centre Alpha", "Centre Bêta"}));
        QVERIFY(!sidebar()->centreInvitation()->isVisible());
        for (SidebarItem* entry : sidebar()->pageEntries())
            QVERIFY(entry->isEnabled());

        chooseCentre(1);
        QCOMPARE(total->selectedCentreId(), beta);
        pressEntry(3);
        // During a call, the fourth entry sets the call type INFO_GENERALE. The page area reaches
        // index 3 only through an animation, hence the QTRY checks.
        QCOMPARE(total->callType(), QStringLiteral("INFO_GENERALE"));
        QTRY_COMPARE(shell->pageArea()->currentIndex(), 3);
        QTRY_VERIFY(!shell->pageArea()->isAnimating());
        QCOMPARE(pages->pageIndex(), 3);
        QVERIFY(sidebar()->pageEntries().at(3)->isSelected());
        QVERIFY(!sidebar()->pageEntries().at(0)->isSelected());
        QVERIFY(saveScreenshot(shell.get(), QStringLiteral("operator_shell_call.png")));

        // A second press ends the call. Its single journal begins with the chosen centre's id
        // followed by the type.
        pressCallButton();
        QTRY_VERIFY(!total->isCallActive());
        QCOMPARE(fixture->journals().size(), 1);
        QVERIFY(fixture->journals().constFirst().startsWith(
            QStringLiteral("{\"centreId\":%1,\"type\":\"INFO_GENERALE\"").arg(beta).toUtf8()));
        QCOMPARE(sidebar()->callButton()->text(), QStringLiteral("Lancer"));
        QVERIFY(sidebar()->centreInvitation()->isVisible());
        for (SidebarItem* entry : sidebar()->pageEntries())
            QVERIFY(!entry->isEnabled());
        // Ending the call does not move the page: it stays at index 3 both in the controller and
        // in the area.
        QCOMPARE(pages->pageIndex(), 3);
        QCOMPARE(shell->pageArea()->currentIndex(), 3);
    }

    void choosingAPageSlidesThroughTheOthers()
    {
        startCallOnAlpha();
        QList<int> reported;
        // Records the page index every time the change signal fires.
        connect(pages, &OperatriceShellController::pageIndexChanged, this,
                [this, &reported] { reported.append(pages->pageIndex()); });
        pressEntry(2);
        // The slide starts at once, so the animation is checked before waiting for it to end.
        QVERIFY(shell->pageArea()->isAnimating());
        QTRY_VERIFY(!shell->pageArea()->isAnimating());
        // Both the first and the last reported index are 2. The controller reports only the target
        // page, never the pages the slide passes through.
        QCOMPARE(reported.constFirst(), 2);
        QCOMPARE(reported.constLast(), 2);
        QCOMPARE(shell->pageArea()->currentIndex(), 2);
        // Entry 2 maps to the call type DEPLACER_RDV.
        QCOMPARE(total->callType(), QStringLiteral("DEPLACER_RDV"));
    }

    void aNewShellFindsTheSameControllers()
    {
        startCallOnAlpha();
        pressEntry(1);
        QTRY_COMPARE(shell->pageArea()->currentIndex(), 1);

        // A new shell picks up the existing controllers: the same TotalController, the call still
        // active, page 1, the end-of-call label and the first centre selected.
        shell = std::make_unique<OperatriceShell>();
        QCOMPARE(registry().find<TotalController>(), total);
        QVERIFY(total->isCallActive());
        QCOMPARE(shell->pageArea()->currentIndex(), 1);
        QCOMPARE(sidebar()->callButton()->text(), QStringLiteral("Fin d’appel"));
        QCOMPARE(sidebar()->centreDropdown()->selectedIndex(), 0);
    }

    void logoutFromTheSidebarSendsTheRunningCall()
    {
        startCallOnAlpha();
        pressEntry(3);
        // Clicking the footer opens the settings section. The logout item grows to its size hint,
        // and the test waits for that so the click lands on it.
        QTest::mouseClick(sidebar()->footer(), Qt::LeftButton);
        QVERIFY(sidebar()->settingsSection()->isOpen());
        SidebarItem* logout = sidebar()->settingsSection()->logoutItem();
        QTRY_COMPARE(logout->height(), logout->sizeHint().height());

        QTest::mouseClick(logout, Qt::LeftButton);

        // Logout clears the token and sends the running call's journal; that request carries the
        // token the fixture signed in with.
        QTRY_VERIFY(!accessToken());
        QTRY_COMPARE(fixture->journals().size(), 1);
        QVERIFY(!total->isCallActive());
        QCOMPARE(fixture->relay().requests().constLast().authorization,
                 "Bearer " + fixture->token().toUtf8());
    }
};

QTEST_MAIN(OperatriceShellTest)
#include "tst_operatrice_shell.moc"
