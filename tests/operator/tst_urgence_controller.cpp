// The operator's emergency questionnaire controller against the service: what it loads, journals and sends.

#include "app/notices.h"
#include "app/registry.h"
#include "emergency_fixture.h"
#include "operator/total_controller.h"
#include "operator/urgence/urgence_controller.h"
#include "operator_fixture.h"
#include "wire/json.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace velorine;
using namespace velorine::op;
using velorine::testing::EmergencyFixture;
using velorine::testing::OperatorFixture;

namespace {
// JSON text written with ` for its quotes, so that expectations read without escapes.
QString js(const char* text)
{
    // Replaces every backtick with a double quote, so js("{`k`:12}") yields {"k":12}. A literal
    // backtick therefore cannot appear in an expectation written this way.
    return QString::fromUtf8(text).replace(QLatin1Char('`'), QLatin1Char('"'));
}

// Serializes a value with the wire JSON serializer so it can be compared with js() text. The
// expectations are written without spaces, so these comparisons rely on compact output and on the
// serializer's key order.
QString text(const boost::json::value& value)
{
    return QString::fromUtf8(json::serialize(value));
}
} // namespace

class UrgenceControllerTest : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test, so the service data built there is
    // seen by all of them.
    std::unique_ptr<OperatorFixture> fixture;
    // Ids handed back by the service in initTestCase. They stay zero until then, and the
    // expectations are built from them rather than from fixed numbers.
    qint64 centre = 0;
    qint64 douleur = 0;
    qint64 trauma = 0;
    qint64 abces = 0;
    qint64 sansQuestions = 0;
    qint64 chute = 0;
    qint64 qAge = 0;
    qint64 qFievre = 0;
    qint64 qGonflement = 0;
    qint64 optionFort = 0;
    // Fetched again from the registry in each init, after the previous cleanup has reset the
    // controllers.
    TotalController* total = nullptr;
    UrgenceController* urgence = nullptr;

    // Linear search over the types the controller has loaded. It returns nullptr when the id is
    // not among them, and setType then receives that null.
    TypeUrgPtr type(qint64 id) const
    {
        for (const TypeUrgPtr& candidate : urgence->types())
            if (candidate->idType == id)
                return candidate;
        return nullptr;
    }

    // Searches only urgences(), which holds the protocols loaded for the current type. A protocol
    // of another type is not found and yields nullptr.
    UrgencePtr protocol(qint64 id) const
    {
        for (const UrgencePtr& candidate : urgence->urgences())
            if (candidate->idUrg == id)
                return candidate;
        return nullptr;
    }

    // Waits for setType to finish so the protocol list is filled before the lookup. On failure
    // QVERIFY returns from this helper only, and the calling test goes on.
    void chooseProtocol(qint64 typeId, qint64 protocolId)
    {
        QCoro::waitFor(urgence->setType(type(typeId)));
        QVERIFY(protocol(protocolId));
        urgence->setSelectedUrgence(protocol(protocolId));
    }

    // Request bodies the relay recorded for /decision. init clears the relay, so only the current
    // test's evaluations are counted.
    QList<QByteArray> evaluations() const { return fixture->relay().bodiesTo(QStringLiteral("/decision")); }

    // Keeps the journal steps of the current call whose actionKey matches, in journal order, so
    // index 0 is the earliest.
    QList<HistoriqueEtapeDtoPtr> stepsWithKey(const QString& key) const
    {
        QList<HistoriqueEtapeDtoPtr> found;
        for (const HistoriqueEtapeDtoPtr& etape : total->etapes())
            if (etape->actionKey == key)
                found.append(etape);
        return found;
    }

private Q_SLOTS:
    // Builds the service data once: one centre, two types and three protocols. Abcès has four
    // ordered questions: age (INT), fievre (required BOOL), gonflement (SELECT with two options)
    // and note (STRING), plus an integer rule on age. Sans questions has only a rule with priority
    // 40, delay 30 and a message. Chute's rule has a message but no priority or delay.
    void initTestCase()
    {
        fixture = std::make_unique<OperatorFixture>();
        EmergencyFixture emergencies(fixture->service());
        centre = fixture->service().addCentre(QStringLiteral("Centre Alpha"));
        douleur = emergencies.addType(QStringLiteral("Douleur dentaire"), QStringLiteral("Dent, gencive"));
        trauma = emergencies.addType(QStringLiteral("Traumatisme"));

        abces = emergencies.addProtocol(centre, douleur, QStringLiteral("Abcès"));
        qAge = emergencies.addQuestion(abces, {"age", "Âge", "INT"}, 1);
        qFievre = emergencies.addQuestion(abces, {"fievre", "Fièvre ?", "BOOL", true}, 2);
        qGonflement = emergencies.addQuestion(abces, {"gonflement", "Gonflement", "SELECT"}, 3);
        emergencies.addOption(qGonflement, QStringLiteral("leger"), QStringLiteral("Léger"), 1);
        optionFort = emergencies.addOption(qGonflement, QStringLiteral("fort"), QStringLiteral("Fort"), 2);
        emergencies.addQuestion(abces, {"note", "Remarque", "STRING"}, 4);
        // The tests below expect an age of 12 to yield priority 100 and an age of 5 to yield no
        // priority.
        emergencies.addIntRule(abces, QStringLiteral("age"), 10, 100);

        sansQuestions = emergencies.addProtocol(centre, douleur, QStringLiteral("Sans questions"));
        emergencies.addRule(sansQuestions, 40, 30, QStringLiteral("Rappeler dans la journée"));

        chute = emergencies.addProtocol(centre, trauma, QStringLiteral("Chute"));
        emergencies.addRule(chute, QVariant(), QVariant(), QStringLiteral("Appeler le 15"));
    }

    // Signs in with the centre and gets the controllers. It waits for both types to load, starts a
    // call and sets the centre. The relay is cleared last, so requests made during setup are not
    // counted by the tests.
    void init()
    {
        fixture->signInOperator({centre});
        total = registry().ensure<TotalController>(Lifetime::Permanent);
        urgence = registry().ensure<UrgenceController>(Lifetime::Permanent, *total);
        // Polls, because the types list is filled asynchronously after the controller is created.
        QTRY_COMPARE(urgence->types().size(), 2);
        QVERIFY(!urgence->isLoadingTypes());
        total->startCall();
        total->setCentre(centre);
        fixture->relay().clear();
    }

    void cleanup() { OperatorFixture::resetControllers(); }

    void cleanupTestCase() { fixture.reset(); }

    // Each row gives the protocol's questions, the answers keyed by question id as JSON object
    // keys, and the expected result. That result is either the reponses object keyed by question
    // key or "manque " followed by the label of the missing required question.
    void answersAreConvertedByQuestionType_data()
    {
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("expected");
        const QString integer = js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`Nombre`,`type`:`INT`}]");
        const QString text = js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`Texte`,`type`:`STRING`}]");
        const QString requiredText =
            js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`Texte`,`type`:`STRING`,`required`:true}]");
        const QString choice = js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`Choix`,`type`:`SELECT`,"
                                  "`options`:[{`id`:5,`questionId`:1,`value`:`v5`,`label`:`Cinq`}]}]");
        const QString flag = js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`Oui ?`,`type`:`BOOL`}]");
        const QString requiredFlag =
            js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`Oui ?`,`type`:`BOOL`,`required`:true}]");

        QTest::newRow("INT read without surrounding blanks")
            << integer << js("{`1`:` 12 `}") << js("{`k`:12}");
        // A non-numeric INT answer and an unanswered INT both convert to 0, not to null.
        QTest::newRow("INT that is a word") << integer << js("{`1`:`douze`}") << js("{`k`:0}");
        QTest::newRow("INT unanswered") << integer << js("{}") << js("{`k`:0}");
        QTest::newRow("STRING trimmed") << text << js("{`1`:`  carie  `}") << js("{`k`:`carie`}");
        QTest::newRow("STRING of blanks") << text << js("{`1`:`   `}") << js("{`k`:``}");
        // An unanswered STRING is sent as null, while one made of blanks becomes an empty string.
        QTest::newRow("STRING unanswered") << text << js("{}") << js("{`k`:null}");
        QTest::newRow("required STRING of blanks")
            << requiredText << js("{`1`:`   `}") << QStringLiteral("manque Texte");
        QTest::newRow("SELECT sends the option's value") << choice << js("{`1`:5}") << js("{`k`:`v5`}");
        QTest::newRow("SELECT of an unknown option") << choice << js("{`1`:99}") << js("{`k`:null}");
        QTest::newRow("SELECT unanswered") << choice << js("{}") << js("{`k`:null}");
        // An unanswered BOOL is false when optional but reported missing when required. An
        // explicit false passes, so the check looks for an answer, not for true.
        QTest::newRow("BOOL unanswered") << flag << js("{}") << js("{`k`:false}");
        QTest::newRow("required BOOL unanswered")
            << requiredFlag << js("{}") << QStringLiteral("manque Oui ?");
        QTest::newRow("required BOOL answered no") << requiredFlag << js("{`1`:false}") << js("{`k`:false}");
        // Both questions write key k. The second question's INT conversion of "3" replaces the
        // first one's string.
        QTest::newRow("same key twice: the later wins")
            << js("[{`id`:1,`urgenceId`:9,`key`:`k`,`label`:`A`,`type`:`STRING`},"
                  "{`id`:2,`urgenceId`:9,`key`:`k`,`label`:`B`,`type`:`INT`}]")
            << js("{`1`:`premier`,`2`:`3`}") << js("{`k`:3}");
        // Only the first missing required question, in question order, is reported.
        QTest::newRow("first missing required answer is reported")
            << js("[{`id`:1,`urgenceId`:9,`key`:`a`,`label`:`A`,`type`:`STRING`,`required`:true},"
                  "{`id`:2,`urgenceId`:9,`key`:`b`,`label`:`B`,`type`:`STRING`,`required`:true}]")
            << js("{}") << QStringLiteral("manque A");
    }

    // Builds an Urgence directly from JSON, with id_urg 9 matching each question's urgenceId. It
    // then calls buildReponses on the class without any network. Answer keys such as "1" are
    // turned into question id 1 with toLongLong.
    void answersAreConvertedByQuestionType()
    {
        QFETCH(QString, questions);
        QFETCH(QString, answers);
        QFETCH(QString, expected);
        boost::json::object protocol{{"id_urg", 9}, {"typeId", 1}, {"centreId", 1}};
        protocol["questions"] = json::parse(questions.toUtf8());
        const UrgencePtr urgence = Urgence::fromJson(protocol);
        UrgenceController::Answers given;
        const boost::json::value parsedAnswers = json::parse(answers.toUtf8());
        for (const auto& [id, value] : parsedAnswers.as_object())
            given.insert(QByteArray(id.data(), qsizetype(id.size())).toLongLong(), value);

        const UrgenceController::Reponses reponses = UrgenceController::buildReponses(*urgence, given);

        // The expected column decides which branch is checked: a "manque" row must produce
        // missingRequired, and any other row must produce values.
        if (reponses.missingRequired)
            QCOMPARE(QStringLiteral("manque ") + *reponses.missingRequired, expected);
        else
            QCOMPARE(text(reponses.values), expected);
    }

    // Answers are given as the page gives them: a bool, an option id, and the age as a JSON string
    // " 12 ". The body carries each question's key and converted form: age 12, gonflement as its
    // option value "fort", and the unanswered note as null.
    void answersAreSentByKeyInTheFormOfTheirQuestion()
    {
        chooseProtocol(douleur, abces);
        urgence->setAnswer(qFievre, true);
        urgence->setAnswer(qGonflement, optionFort);
        urgence->setAnswer(qAge, json::toJsonString(QStringLiteral(" 12 ")));

        // waitFor runs the event loop until the evaluation coroutine completes.
        const EvaluationResultPtr result = QCoro::waitFor(urgence->evaluateUrgence());

        QCOMPARE(evaluations().size(), 1);
        QCOMPARE(QString::fromUtf8(evaluations().constFirst()),
                 js("{`urgenceId`:%1,`reponses`:{`age`:12,`fievre`:true,`gonflement`:`fort`,`note`:null}}")
                     .arg(abces));
        QVERIFY(result);
        QCOMPARE(result->priorityValue, 100);
        QCOMPARE(urgence->evaluation(), result);
        QVERIFY(!urgence->isEvaluating());
    }

    // Each setAnswer journals one step with the question's label and the raw value before
    // conversion: the option id rather than "fort", and "abc" unconverted. ordre 3 on the first
    // answer means two steps were journaled earlier in this call.
    void everyAnswerIsJournaledAsGiven()
    {
        chooseProtocol(douleur, abces);
        urgence->setAnswer(qFievre, true);
        urgence->setAnswer(qGonflement, optionFort);
        urgence->setAnswer(qAge, json::toJsonString(QStringLiteral("abc")));

        const QList<HistoriqueEtapeDtoPtr> steps = stepsWithKey(QStringLiteral("URG_QUESTION_ANSWER"));
        QCOMPARE(steps.size(), 3);
        QCOMPARE(text(steps[0]->toJson()),
                 js("{`ordre`:3,`type`:`QUESTION`,`label`:`Réponse à une question`,"
                    "`data`:{`questionText`:`Fièvre "
                    "?`,`value`:true},`actionKey`:`URG_QUESTION_ANSWER`,`urgenceId`:%1}")
                     .arg(abces));
        QCOMPARE(text(steps[1]->data), js("{`questionText`:`Gonflement`,`value`:%1}").arg(optionFort));
        QCOMPARE(text(steps[2]->data), js("{`questionText`:`Âge`,`value`:`abc`}"));
    }

    // Without a chosen protocol the answer is still journaled, with an empty questionText and no
    // urgenceId.
    void answerWithoutProtocolIsJournaledWithoutQuestion()
    {
        urgence->setAnswer(qAge, json::toJsonString(QStringLiteral("7")));
        const QList<HistoriqueEtapeDtoPtr> steps = stepsWithKey(QStringLiteral("URG_QUESTION_ANSWER"));
        QCOMPARE(steps.size(), 1);
        QCOMPARE(text(steps[0]->data), js("{`questionText`:``,`value`:`7`}"));
        QCOMPARE(steps[0]->urgenceId, std::nullopt);
    }

    void requiredAnswerMissingBlocksTheEvaluation_data()
    {
        QTest::addColumn<bool>("touchTwice");
        QTest::newRow("switch never touched") << false;
        QTest::newRow("switch turned on then off") << true;
    }

    // An untouched required switch blocks evaluation: no request is sent, and one Validation
    // notice names the question. Turning the switch on then off records false as a real answer, so
    // the request goes out with fievre false and no notice appears.
    void requiredAnswerMissingBlocksTheEvaluation()
    {
        QFETCH(bool, touchTwice);
        chooseProtocol(douleur, abces);
        if (touchTwice) {
            urgence->setAnswer(qFievre, true);
            urgence->setAnswer(qFievre, false);
        }
        // The spy starts after chooseProtocol, so it counts only notices raised by the evaluation.
        QSignalSpy noticesSeen(&notices(), &Notices::noticeRequested);

        const EvaluationResultPtr result = QCoro::waitFor(urgence->evaluateUrgence());

        QVERIFY(!urgence->isEvaluating());
        if (touchTwice) {
            QVERIFY(result);
            QVERIFY(evaluations().constFirst().contains("\"fievre\":false"));
            QCOMPARE(noticesSeen.size(), 0);
        } else {
            QVERIFY(!result);
            QVERIFY(evaluations().isEmpty());
            QCOMPARE(noticesSeen.size(), 1);
            QCOMPARE(noticesSeen[0][0].toString(), QStringLiteral("Validation"));
            QCOMPARE(noticesSeen[0][1].toString(), QStringLiteral("La question 'Fièvre ?' est obligatoire"));
        }
    }

    // With no questions, reponses is an empty object. The decision carries the rule's messages,
    // priority 40 and delay 30, and getDelaisPropose gives that delay as the text "30".
    void protocolWithoutQuestionsIsEvaluatedAtOnce()
    {
        chooseProtocol(douleur, sansQuestions);
        QCoro::waitFor(urgence->evaluateUrgence());

        QCOMPARE(QString::fromUtf8(evaluations().constFirst()),
                 js("{`urgenceId`:%1,`reponses`:{}}").arg(sansQuestions));
        QCOMPARE(text(urgence->getDecision()),
                 js("{`messages`:[`Rappeler dans la journée`],`priorityValue`:40,`delaisValue`:30}"));
        QCOMPARE(urgence->getDelaisPropose(), QStringLiteral("30"));
        QCOMPARE(urgence->getUrgenceId(), sansQuestions);
    }

    // The call type is set before the protocol is chosen. The journal sent by endCall then ends
    // with the decision and the protocol id. Chute's rule has no priority or delay, so the
    // decision holds only messages.
    void emergencyCallJournalCarriesResultAndProtocol()
    {
        total->setCallType(calltype::urgence);
        chooseProtocol(trauma, chute);
        QCoro::waitFor(urgence->evaluateUrgence());
        QCoro::waitFor(total->endCall());

        const QString journal = QString::fromUtf8(fixture->journals().constFirst());
        QVERIFY2(
            journal.endsWith(js("],`decision`:{`messages`:[`Appeler le 15`]},`urgenceId`:%1}").arg(chute)),
            qPrintable(journal));
    }

    // Without an evaluation, the journal ends with the protocol id and has no decision key at all.
    void callWithoutEvaluationSendsTheProtocolOnly()
    {
        total->setCallType(calltype::urgence);
        chooseProtocol(trauma, chute);
        QCoro::waitFor(total->endCall());

        const QString journal = QString::fromUtf8(fixture->journals().constFirst());
        QVERIFY2(journal.endsWith(js("],`urgenceId`:%1}").arg(chute)), qPrintable(journal));
        QVERIFY(!journal.contains(QStringLiteral("decision")));
    }

    // Selecting the type that is already selected adds no journal step and keeps the chosen
    // protocol and its answer.
    void choosingTheSameTypeAgainChangesNothing()
    {
        chooseProtocol(douleur, abces);
        urgence->setAnswer(qFievre, true);
        const int steps = total->etapes().size();

        QCoro::waitFor(urgence->setType(type(douleur)));

        QCOMPARE(total->etapes().size(), steps);
        QCOMPARE(urgence->selectedUrgence()->idUrg, abces);
        QCOMPARE(urgence->answers().size(), 1);
    }

    // The answer given for qFievre does not belong to Sans questions, yet it is kept until the
    // type changes. Changing the type then clears the protocol, the answers and the result, and
    // loads only Chute.
    void anotherTypeClearsProtocolAnswersAndResult()
    {
        chooseProtocol(douleur, sansQuestions);
        urgence->setAnswer(qFievre, true);
        QCoro::waitFor(urgence->evaluateUrgence());
        QVERIFY(urgence->evaluation());

        QCoro::waitFor(urgence->setType(type(trauma)));

        QCOMPARE(urgence->selectedUrgence(), nullptr);
        QVERIFY(urgence->answers().isEmpty());
        QCOMPARE(urgence->evaluation(), nullptr);
        QCOMPARE(urgence->urgences().size(), 1);
        QCOMPARE(urgence->urgences().constFirst()->idUrg, chute);
    }

    // A new call is started without a centre, and the relay is cleared after it. setType then
    // journals URG_SELECT_TYPE with the type id but sends no request and loads no protocols.
    void typeChosenBeforeTheCentreIsJournaledWithoutLoading()
    {
        QCoro::waitFor(total->endCall());
        total->startCall();
        fixture->relay().clear();

        QCoro::waitFor(urgence->setType(type(trauma)));

        QCOMPARE(stepsWithKey(QStringLiteral("URG_SELECT_TYPE")).size(), 1);
        QCOMPARE(stepsWithKey(QStringLiteral("URG_SELECT_TYPE")).constFirst()->typeUrgId, trauma);
        QVERIFY(urgence->urgences().isEmpty());
        QVERIFY(fixture->relay().requests().isEmpty());
    }

    // Setting the centre again, even to the same id, resets the type, protocols, answers and
    // search text. Polling covers the filtered list, which returns to both types.
    void choosingACentreResetsThePage()
    {
        chooseProtocol(douleur, abces);
        urgence->setAnswer(qFievre, true);
        urgence->setTypeSearch(QStringLiteral("trau"));
        QTRY_COMPARE(urgence->filteredTypes().size(), 1);

        total->setCentre(centre);

        QCOMPARE(urgence->selectedType(), nullptr);
        QVERIFY(urgence->urgences().isEmpty());
        QVERIFY(urgence->answers().isEmpty());
        QCOMPARE(urgence->typeSearch(), QString());
        QTRY_COMPARE(urgence->filteredTypes().size(), 2);
    }

    // An empty search shows every type. The search is trimmed and compared ignoring case, and the
    // description is not searched.
    void searchFiltersByNameIgnoringCase_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << QString() << QStringList{"Douleur dentaire", "Traumatisme"};
        QTest::newRow("upper case, blanks around")
            << QStringLiteral("  DOULEUR ") << QStringList{"Douleur dentaire"};
        QTest::newRow("description is not searched") << QStringLiteral("gencive") << QStringList{};
    }

    // Setting "x" first makes the row's value a real change even when it equals the current
    // search, for example empty. The lambda rebuilds names on every poll of QTRY_VERIFY.
    void searchFiltersByNameIgnoringCase()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        urgence->setTypeSearch(QStringLiteral("x"));
        urgence->setTypeSearch(search);
        QStringList names;
        QTRY_VERIFY([&] {
            names.clear();
            for (const TypeUrgPtr& candidate : urgence->filteredTypes())
                names.append(candidate->nom);
            return names == shown;
        }());
    }

    // The douleur load is delayed 400 ms, and the trauma load is started only once that request is
    // recorded. The later call finishes first. When the slow load finishes, its result is dropped,
    // so the list stays Chute and the loading flag stays false.
    void anOvertakenProtocolLoadIsDropped()
    {
        fixture->relay().delayNext(
            QStringLiteral("/admin/centres-urgences/%1/type/%2").arg(centre).arg(douleur),
            std::chrono::milliseconds(400));
        QCoro::Task<> slow = urgence->setType(type(douleur));
        QTRY_COMPARE(fixture->relay().requests().size(), 1);
        QCoro::waitFor(urgence->setType(type(trauma)));
        QCOMPARE(urgence->urgences().size(), 1);
        QVERIFY(!urgence->isLoadingUrgences());

        QCoro::waitFor(slow);

        QCOMPARE(urgence->urgences().size(), 1);
        QCOMPARE(urgence->urgences().constFirst()->idUrg, chute);
        QVERIFY(!urgence->isLoadingUrgences());
    }

    // The first evaluation is delayed, and a second one is sent with age 5, which yields no
    // priority. The slow call then returns nullptr, and evaluation() keeps the later result.
    void anOvertakenEvaluationIsDropped()
    {
        chooseProtocol(douleur, abces);
        urgence->setAnswer(qFievre, true);
        urgence->setAnswer(qAge, json::toJsonString(QStringLiteral("50")));
        fixture->relay().delayNext(QStringLiteral("/decision"), std::chrono::milliseconds(400));
        QCoro::Task<EvaluationResultPtr> slow = urgence->evaluateUrgence();
        QTRY_COMPARE(evaluations().size(), 1);

        urgence->setAnswer(qAge, json::toJsonString(QStringLiteral("5")));
        const EvaluationResultPtr latest = QCoro::waitFor(urgence->evaluateUrgence());
        QVERIFY(latest);
        QCOMPARE(latest->priorityValue, std::nullopt);

        QCOMPARE(QCoro::waitFor(slow), nullptr);
        QCOMPARE(urgence->evaluation(), latest);
        QVERIFY(!urgence->isEvaluating());
    }

    // The relay refuses with status 500 and a message. The refusal is lifted right after the wait,
    // before any check can return early, so later tests get normal answers. One "Erreur urgences"
    // notice shows the message with an "Exception: " prefix.
    void failedProtocolLoadShowsANotice()
    {
        fixture->relay().setRefusal(500, QStringLiteral("Base indisponible"));
        QSignalSpy noticesSeen(&notices(), &Notices::noticeRequested);

        QCoro::waitFor(urgence->setType(type(douleur)));
        fixture->relay().setRefusal(0);

        QCOMPARE(noticesSeen.size(), 1);
        QCOMPARE(noticesSeen[0][0].toString(), QStringLiteral("Erreur urgences"));
        QCOMPARE(noticesSeen[0][1].toString(), QStringLiteral("Exception: Base indisponible"));
        QVERIFY(!urgence->isLoadingUrgences());
    }

    // Unlike a failed protocol load, a refused evaluation shows no notice. It returns nullptr and
    // keeps the previous result.
    void failedEvaluationKeepsThePreviousResultSilently()
    {
        chooseProtocol(douleur, sansQuestions);
        const EvaluationResultPtr first = QCoro::waitFor(urgence->evaluateUrgence());
        fixture->relay().setRefusal(500);
        QSignalSpy noticesSeen(&notices(), &Notices::noticeRequested);

        QCOMPARE(QCoro::waitFor(urgence->evaluateUrgence()), nullptr);
        fixture->relay().setRefusal(0);

        QCOMPARE(urgence->evaluation(), first);
        QCOMPARE(noticesSeen.size(), 0);
        QVERIFY(!urgence->isEvaluating());
    }
};

QTEST_MAIN(UrgenceControllerTest)
#include "tst_urgence_controller.moc"
