// The emergency questionnaire page under the offscreen platform, driven as the operator drives it.

#include "app/notices.h"
#include "app/registry.h"
#include "emergency_fixture.h"
#include "operator/total_controller.h"
#include "operator/urgence/question_widget.h"
#include "operator/urgence/questionnaire_urgence_page.h"
#include "operator/urgence/selectable_card.h"
#include "operator/urgence/urgence_controller.h"
#include "operator_fixture.h"
#include "screenshots.h"
#include "widgets/custom_button.h"
#include "widgets/custom_card.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/toggle_switch.h"
#include "wire/json.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

using namespace velorine;
using namespace velorine::op;
using velorine::testing::EmergencyFixture;
using velorine::testing::OperatorFixture;
using velorine::testing::saveScreenshot;

namespace {
// Same backtick-to-quote helper: js("{`a`:1}") yields {"a":1}.
QString js(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('`'), QLatin1Char('"'));
}

// Labels may hold rich text. Parsing it with QTextDocument gives the text as shown, so comparisons
// ignore markup.
QString plain(const QLabel* label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Returns the first card with that exact title, or nullptr. Callers poll it while the cards are
// rebuilt after loading.
SelectableCard* cardTitled(const QList<SelectableCard*>& cards, const QString& title)
{
    for (SelectableCard* card : cards)
        if (card->title() == title)
            return card;
    return nullptr;
}
} // namespace

class UrgencePageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OperatorFixture> fixture;
    qint64 centre = 0;
    qint64 abces = 0;
    // Maps each rule priority to the protocol created for it under the Priorités type.
    QMap<int, qint64> byPriority;
    TotalController* total = nullptr;
    UrgenceController* urgence = nullptr;
    // The page takes the controllers by reference, so cleanup destroys it before resetting them.
    std::unique_ptr<QuestionnaireUrgencePage> page;

    // Finds the question widget by its question's label among all of the page's descendants, or
    // returns nullptr.
    QuestionWidget* question(const QString& label) const
    {
        for (QuestionWidget* widget : page->findChildren<QuestionWidget*>())
            if (widget->question().label == label)
                return widget;
        return nullptr;
    }

    // Protocol cards appear only after the type's protocols load, hence the poll between the two
    // clicks. A failed check returns from this helper only.
    void openProtocol(const QString& type, const QString& protocol)
    {
        QTRY_VERIFY(cardTitled(page->typeCards(), type));
        QTest::mouseClick(cardTitled(page->typeCards(), type), Qt::LeftButton);
        QTRY_VERIFY(cardTitled(page->urgenceCards(), protocol));
        QTest::mouseClick(cardTitled(page->urgenceCards(), protocol), Qt::LeftButton);
        QVERIFY(page->form());
    }

    // Polls until the controller reports that the evaluation has finished, whether it was sent or
    // blocked.
    void pressEvaluate()
    {
        QTest::mouseClick(page->evaluateButton(), Qt::LeftButton);
        QTRY_VERIFY(!urgence->isEvaluating());
    }

    // Plain text of every label in the result card, in findChildren order. The list is empty when
    // no result card exists.
    QStringList resultLines() const
    {
        QStringList lines;
        if (page->resultCard())
            for (const QLabel* label : page->resultCard()->findChildren<QLabel*>())
                lines.append(plain(label));
        return lines;
    }

private Q_SLOTS:
    // Three types are created. Abcès mirrors the controller test but with a rule of priority 85,
    // delay 30 and a message. Each Priorités protocol's rule carries only a priority, so its
    // result card shows a single line.
    void initTestCase()
    {
        fixture = std::make_unique<OperatorFixture>();
        EmergencyFixture emergencies(fixture->service());
        centre = fixture->service().addCentre(QStringLiteral("Centre Alpha"));
        const qint64 douleur =
            emergencies.addType(QStringLiteral("Douleur dentaire"), QStringLiteral("Dent, gencive"));
        const qint64 priorites = emergencies.addType(QStringLiteral("Priorités"));
        emergencies.addType(QStringLiteral("Traumatisme"));

        abces = emergencies.addProtocol(centre, douleur, QStringLiteral("Abcès"));
        emergencies.addQuestion(abces, {"age", "Âge", "INT"}, 1);
        emergencies.addQuestion(abces, {"fievre", "Fièvre ?", "BOOL", true}, 2);
        const qint64 gonflement = emergencies.addQuestion(abces, {"gonflement", "Gonflement", "SELECT"}, 3);
        emergencies.addOption(gonflement, QStringLiteral("leger"), QStringLiteral("Léger"), 1);
        emergencies.addOption(gonflement, QStringLiteral("fort"), QStringLiteral("Fort"), 2);
        emergencies.addQuestion(abces, {"note", "Remarque", "STRING"}, 4);
        emergencies.addRule(abces, 85, 30, QStringLiteral("Antalgique et rappel"));

        for (int priority : {85, 100, 120, 10}) {
            const qint64 protocol =
                emergencies.addProtocol(centre, priorites, QStringLiteral("Priorité %1").arg(priority));
            emergencies.addRule(protocol, priority);
            byPriority.insert(priority, protocol);
        }
    }

    // The page is shown at 1200×800 and exposed before checks run. No call is started here; each
    // test starts its own.
    void init()
    {
        fixture->signInOperator({centre});
        total = registry().ensure<TotalController>(Lifetime::Permanent);
        urgence = registry().ensure<UrgenceController>(Lifetime::Permanent, *total);
        page = std::make_unique<QuestionnaireUrgencePage>(*total, *urgence);
        page->resize(1200, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_COMPARE(urgence->types().size(), 3);
        fixture->relay().clear();
    }

    void cleanup()
    {
        page.reset();
        OperatorFixture::resetControllers();
    }

    void cleanupTestCase() { fixture.reset(); }

    // Before a call the search field is hidden. After startCall the three type cards show. The
    // protocol column must be about 1.5 times the width of the type column: 300 and 450 give 900 −
    // 900 = 0, within the 40 px allowed.
    void emptyUntilACallRunsThenThreeColumns()
    {
        QVERIFY(!page->typeSearchField()->isVisible());
        QVERIFY(saveScreenshot(page.get(), QStringLiteral("operator_urgence_idle.png")));

        total->startCall();
        QVERIFY(page->typeSearchField()->isVisible());
        QCOMPARE(page->typeCards().size(), 3);
        QCOMPARE(page->typeSearchField()->placeholderText(), QStringLiteral("Rechercher un type..."));

        const int types = page->typeSearchField()->parentWidget()->width();
        const int urgences = page->urgenceSearchField()->parentWidget()->parentWidget()->width();
        QVERIFY2(qAbs(urgences * 2 - types * 3) < 40,
                 qPrintable(QStringLiteral("%1 : %2").arg(types).arg(urgences)));
    }

    // Each keystroke journals the text so far, "1" then "12", and two toggle clicks journal true
    // then false. The switch turned back off counts as answered, so evaluation sends fievre false.
    void typingDigitsJournalsEachTextAndSendsTheNumber()
    {
        total->startCall();
        total->setCentre(centre);
        openProtocol(QStringLiteral("Douleur dentaire"), QStringLiteral("Abcès"));

        QTest::keyClicks(question(QStringLiteral("Âge"))->textField()->lineEdit(), QStringLiteral("12"));
        QTest::mouseClick(question(QStringLiteral("Fièvre ?"))->toggle(), Qt::LeftButton);
        QTest::mouseClick(question(QStringLiteral("Fièvre ?"))->toggle(), Qt::LeftButton);
        QVERIFY(!question(QStringLiteral("Fièvre ?"))->toggle()->value());

        QStringList values;
        for (const HistoriqueEtapeDtoPtr& etape : total->etapes())
            if (etape->actionKey == QStringLiteral("URG_QUESTION_ANSWER"))
                values.append(QString::fromUtf8(json::serialize(etape->data)));
        QCOMPARE(values, (QStringList{js("{`questionText`:`Âge`,`value`:`1`}"),
                                      js("{`questionText`:`Âge`,`value`:`12`}"),
                                      js("{`questionText`:`Fièvre ?`,`value`:true}"),
                                      js("{`questionText`:`Fièvre ?`,`value`:false}")}));

        pressEvaluate();
        QCOMPARE(QString::fromUtf8(fixture->relay().bodiesTo(QStringLiteral("/decision")).constFirst()),
                 js("{`urgenceId`:%1,`reponses`:{`age`:12,`fievre`:false,`gonflement`:null,`note`:null}}")
                     .arg(abces));
    }

    // The switch shows false but was never touched, so evaluation is blocked. The notice is
    // raised, no request is made and no result card appears.
    void untouchedRequiredSwitchBlocksTheEvaluation()
    {
        total->startCall();
        total->setCentre(centre);
        openProtocol(QStringLiteral("Douleur dentaire"), QStringLiteral("Abcès"));
        QSignalSpy noticesSeen(&notices(), &Notices::noticeRequested);

        QVERIFY(!question(QStringLiteral("Fièvre ?"))->toggle()->value());
        pressEvaluate();

        QCOMPARE(noticesSeen.size(), 1);
        QCOMPARE(noticesSeen[0][1].toString(), QStringLiteral("La question 'Fièvre ?' est obligatoire"));
        QVERIFY(fixture->relay().bodiesTo(QStringLiteral("/decision")).isEmpty());
        QVERIFY(!page->resultCard());
    }

    // The dropdown starts with no selection (-1). Choosing the second entry sends "fort". The
    // unanswered age is sent as 0, and "  nuit " is trimmed. The result card shows the message,
    // the priority label and the delay in minutes.
    void choiceSendsTheOptionsValueAndShowsTheResult()
    {
        total->startCall();
        total->setCentre(centre);
        openProtocol(QStringLiteral("Douleur dentaire"), QStringLiteral("Abcès"));
        QTest::mouseClick(question(QStringLiteral("Fièvre ?"))->toggle(), Qt::LeftButton);

        CustomDropdown<qint64>* dropdown = question(QStringLiteral("Gonflement"))->dropdown();
        QCOMPARE(dropdown->entryTexts(), (QStringList{"Léger", "Fort"}));
        QCOMPARE(dropdown->selectedIndex(), -1);
        dropdown->openMenu();
        auto* list = dropdown->menu()->findChild<QListWidget*>();
        // List items are not widgets, so the click goes to the viewport at the centre of item 1's
        // rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(dropdown->selectedIndex(), 1);

        QTest::keyClicks(question(QStringLiteral("Remarque"))->textField()->lineEdit(),
                         QStringLiteral("  nuit "));
        pressEvaluate();

        QCOMPARE(QString::fromUtf8(fixture->relay().bodiesTo(QStringLiteral("/decision")).constFirst()),
                 js("{`urgenceId`:%1,`reponses`:{`age`:0,`fievre`:true,`gonflement`:`fort`,`note`:`nuit`}}")
                     .arg(abces));
        QCOMPARE(resultLines(), (QStringList{QStringLiteral("Message: Antalgique et rappel"),
                                             QStringLiteral("Priorité: 🟠 Très urgent"),
                                             QStringLiteral("Durée d'intervention: 30 min")}));
        QVERIFY(saveScreenshot(page.get(), QStringLiteral("operator_urgence_result.png")));
    }

    // Both 100 and 120 map to the vital label, 85 to very urgent and 10 to non-urgent.
    void priorityLabelsFollowTheScale_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("label");
        QTest::newRow("85") << 85 << QStringLiteral("Priorité: 🟠 Très urgent");
        QTest::newRow("100") << 100 << QStringLiteral("Priorité: 🔴 Urgence vitale");
        QTest::newRow("120") << 120 << QStringLiteral("Priorité: 🔴 Urgence vitale");
        QTest::newRow("10") << 10 << QStringLiteral("Priorité: ⚪ Non urgent");
    }

    void priorityLabelsFollowTheScale()
    {
        QFETCH(int, priority);
        QFETCH(QString, label);
        total->startCall();
        total->setCentre(centre);
        openProtocol(QStringLiteral("Priorités"), QStringLiteral("Priorité %1").arg(priority));
        pressEvaluate();
        QCOMPARE(resultLines(), QStringList{label});
    }

    // Traumatisme has no protocol for this centre. Its card stays selected and no protocol cards
    // appear. Only visible labels are collected, so the header, the empty message and the form
    // prompt must actually be on screen.
    void protocolCardsShowTheEmptyStateAndTheSelection()
    {
        total->startCall();
        total->setCentre(centre);
        QTRY_VERIFY(cardTitled(page->typeCards(), QStringLiteral("Traumatisme")));
        QTest::mouseClick(cardTitled(page->typeCards(), QStringLiteral("Traumatisme")), Qt::LeftButton);
        QTRY_VERIFY(!urgence->isLoadingUrgences());
        QVERIFY(cardTitled(page->typeCards(), QStringLiteral("Traumatisme"))->isSelected());
        QVERIFY(page->urgenceCards().isEmpty());
        const QStringList shown = [this] {
            QStringList texts;
            for (const QLabel* label : page->findChildren<QLabel*>())
                if (label->isVisible())
                    texts.append(label->text());
            return texts;
        }();
        QVERIFY(shown.contains(QStringLiteral("Urgences : Traumatisme")));
        QVERIFY(shown.contains(QStringLiteral("Aucune urgence pour ce centre et ce type")));
        QVERIFY(shown.contains(QStringLiteral("Sélectionnez une urgence pour voir le formulaire")));
    }
};

QTEST_MAIN(UrgencePageTest)
#include "tst_urgence_page.moc"
