// The demonstration data: what it holds, that the client reads all of it, that its accounts sign in with the
// passwords shown once, and that it never lands on a database already in use.
#include "test_service.h"
#include "wire/directory.h"
#include "wire/emergency.h"
#include "wire/journal.h"
#include "wire/json.h"

#include <QSet>
#include <QTest>

using namespace velorine::testing;
using velorine::Centre;
using velorine::EvaluationResult;
using velorine::HistoriqueAppel;
using velorine::Praticien;
using velorine::QuestionType;
using velorine::RdvDecision;
using velorine::TypeUrg;
using velorine::Urgence;
using velorine::json::decodeList;
namespace bj = boost::json;

class TstDemoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void accountsSignInWithTheirShownPasswords()
    {
        TestService service;
        // seedDemo returns the created accounts with their plain passwords. This is the only place
        // the test can learn them.
        const QList<DemoAccount> accounts = service.seedDemo();
        QSet<QString> passwords;
        int admins = 0;
        for (const DemoAccount& account : accounts) {
            QVERIFY(account.password.size() >= 12);
            passwords << account.password;
            admins += account.role == "ADMIN";
            QVERIFY2(!service.signIn(account.email, account.password).isEmpty(), qPrintable(account.email));
            const QString hash =
                service.scalar("SELECT password_hash FROM users WHERE email = ?", {account.email}).toString();
            // The stored hash must not embed the password text.
            QVERIFY(!hash.contains(account.password));
        }
        QCOMPARE(admins, 1);
        QVERIFY(accounts.size() >= 4);
        // The set drops duplicates, so equal sizes mean no two accounts share a password.
        QCOMPARE(passwords.size(), accounts.size());

        // Another database gets other passwords: none is built in.
        TestService other;
        // A second fresh database is seeded separately; its first password must differ from all of
        // the first seeding's, so passwords are generated per seeding.
        QVERIFY(!passwords.contains(other.seedDemo().first().password));
    }

    void directoryIsCompleteAndReadable()
    {
        TestService service;
        service.seedDemo();
        const QString admin = service.adminToken();

        const auto centres =
            decodeList<Centre>(service.call("GET", "/centre", QByteArray(), admin).json(), "Centre");
        QVERIFY(centres.size() >= 5);
        for (const auto& centre : centres) {
            QVERIFY(centre->horaire.size() >= 5);
            // `informations` is dereferenced directly, so every demo centre is expected to carry
            // it, with these three sections.
            const auto& informations = *centre->informations;
            QVERIFY(informations.at("acces").as_object().contains("adresse"));
            QVERIFY(informations.at("tarifs").as_object().contains("tiers_payant"));
            QVERIFY(!informations.at("preparer_visite").as_array().empty());
        }

        const auto praticiens =
            decodeList<Praticien>(service.call("GET", "/praticien", QByteArray(), admin).json(), "Praticien");
        QVERIFY(praticiens.size() >= 15);
        for (const auto& praticien : praticiens) {
            QVERIFY(!praticien->specialites.isEmpty());
            QVERIFY(!praticien->documents.isEmpty());
        }
        // Every practitioner works somewhere with hours, and has settings for motifs.
        QCOMPARE(service
                     .scalar("SELECT COUNT(*) FROM praticiens WHERE id_praticien NOT IN "
                             "(SELECT praticien_id FROM praticien_centres WHERE horaire_prat <> '{}')")
                     .toLongLong(),
                 0);
        QCOMPARE(service
                     .scalar("SELECT COUNT(*) FROM praticiens WHERE id_praticien NOT IN "
                             "(SELECT praticien_id FROM praticien_motifs)")
                     .toLongLong(),
                 0);
        // LIKE matches the stored JSON text, so the pattern assumes the flags are serialised
        // without spaces, as `"ConeBeam":true`.
        QVERIFY(service.scalar("SELECT COUNT(*) FROM motifs WHERE prerequis LIKE '%\"ConeBeam\":true%'")
                    .toLongLong() > 0);
        QVERIFY(service.scalar("SELECT COUNT(*) FROM motifs WHERE prerequis LIKE '%\"Pano\":true%'")
                    .toLongLong() > 0);
    }

    void protocolsUseEveryQuestionKind()
    {
        TestService service;
        service.seedDemo();
        const QString admin = service.adminToken();
        const auto types = decodeList<TypeUrg>(
            service.call("GET", "/admin/type-urg", QByteArray(), admin).json(), "TypeUrg");
        QVERIFY(types.size() >= 2);
        const auto centres = decodeList<Centre>(
            service.call("GET", "/admin/centres-urgences", QByteArray(), admin).json(), "Centre");
        QVERIFY(!centres.isEmpty());

        // Gathered over the protocols of every type at the first centre. The comparison below
        // needs the four kinds together, not in each protocol.
        QSet<QuestionType> kinds;
        for (const auto& type : types) {
            const auto protocols = decodeList<Urgence>(service
                                                           .call("GET",
                                                                 QString("/admin/centres-urgences/%1/type/%2")
                                                                     .arg(centres[0]->idCentre)
                                                                     .arg(type->idType),
                                                                 QByteArray(), admin)
                                                           .json(),
                                                       "Urgence");
            // Exactly one protocol per type at that centre, each with at least two rules, and
            // every rule doing something.
            QCOMPARE(protocols.size(), 1);
            for (const auto& question : protocols[0]->questions)
                kinds << question->type;
            QVERIFY(protocols[0]->rules.size() >= 2);
            for (const auto& rule : protocols[0]->rules)
                QVERIFY(!rule->actions.isEmpty());
        }
        QCOMPARE(kinds, QSet<QuestionType>({QuestionType::BOOL, QuestionType::INT, QuestionType::STRING,
                                            QuestionType::SELECT}));
    }

    void operatorsCanWorkOnTheDemo()
    {
        TestService service;
        const QList<DemoAccount> accounts = service.seedDemo();
        // Picks the first account with the OPERATRICE role and signs in with its shown password.
        // This checks the non-admin path end to end.
        const auto op = std::find_if(accounts.begin(), accounts.end(),
                                     [](const auto& a) { return a.role == "OPERATRICE"; });
        const QString token = service.signIn(op->email, op->password);
        const auto centres = decodeList<Centre>(
            service.call("GET", "/centre/my-centres", QByteArray(), token).json(), "Centre");
        QVERIFY(!centres.isEmpty());

        // With null criteria, the operator's first centre must still propose at least one
        // practitioner.
        const HttpReply decision = service.call(
            "POST", "/moteur/decision",
            QString(R"({"centreId": %1, "agePatient": 40, "specialiteId": null, "motifId": null})")
                .arg(centres[0]->idCentre)
                .toUtf8(),
            token);
        QCOMPARE(decision.status, 200);
        QVERIFY(!RdvDecision::fromJson(decision.json())->praticiens.isEmpty());
    }

    void journaledCallsAreReadable()
    {
        TestService service;
        service.seedDemo();
        const auto calls = decodeList<HistoriqueAppel>(
            service.call("GET", "/historique", QByteArray(), service.adminToken()).json(), "HistoriqueAppel");
        QVERIFY(calls.size() >= 10);
        QSet<QString> types;
        for (const auto& call : calls) {
            types << call->type;
            QVERIFY(call->user);
            QVERIFY(call->centre);
            // Every journaled call opens with a CALL_START step and closes with a CALL_END step.
            QCOMPARE(call->etapes.first()->actionKey, "CALL_START");
            QCOMPARE(call->etapes.last()->actionKey, "CALL_END");
        }
        // Set equality requires all four call kinds to appear and no other kind.
        QCOMPARE(types, QSet<QString>({"URGENCE", "PRISE_RDV", "DEPLACER_RDV", "INFO_GENERALE"}));

        // An emergency call's decision is the evaluation result the console would have received.
        const bj::array raw =
            service.call("GET", "/historique", QByteArray(), service.adminToken()).json().as_array();
        for (const bj::value& call : raw) {
            if (call.at("type") == "URGENCE")
                QVERIFY(EvaluationResult::fromJson(call.at("decision").at("resultat")));
        }
    }

    void databaseInUseIsLeftAlone()
    {
        TestService service;
        service.addCentre("Centre existant");
        // A database that already holds a centre counts as in use. Seeding returns no accounts and
        // writes nothing: one centre remains and the users table stays empty.
        QVERIFY(service.seedDemo().isEmpty());
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM centres").toLongLong(), 1);
        QCOMPARE(service.scalar("SELECT COUNT(*) FROM users").toLongLong(), 0);
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstDemoData)
#include "tst_demo_data.moc"
