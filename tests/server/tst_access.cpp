/*
 * Checks the server's access rules against a fresh TestService for each test function and each
 * data row. init seeds two centres, each with one linked practitioner, plus an operator account
 * tied to the first centre and a token for it; cleanup drops the service so nothing carries over.
 * path() turns route patterns into concrete URLs from those ids, so data rows can name routes
 * before the ids exist. The bad-token cases build each spoiled token by hand and expect 401 on
 * three routes. The operator cases expect 403 with a fixed message and a stored role left
 * untouched, and the last case changes the stored role between calls made with the same token.
 */
#include "auth/tokens.h"
#include "server_test_helpers.h"
#include "wire/directory.h"

using namespace velorine;
using namespace velorine::testing;

// Who may call what: tokens that must be refused, and the operator's narrow view of the data.
class TstAccess : public QObject
{
    Q_OBJECT

private:
    // Created in init and reset in cleanup, so every row starts on empty storage with newly
    // numbered ids.
    std::unique_ptr<TestService> m_service;
    // These ids are filled by init and stay zero until it runs, which is why the data functions
    // write placeholders instead of reading them.
    qint64 m_ownCentre = 0;
    qint64 m_otherCentre = 0;
    qint64 m_ownPraticien = 0;
    qint64 m_otherPraticien = 0;
    qint64 m_operator = 0;
    QString m_operatorToken;

    // The pattern is taken by value because QString::replace edits in place. No placeholder is a
    // prefix of another, since each keeps its closing brace, so the replacement order does not
    // matter. If m_ownCentre were 5, "/centre/{own}/praticiens" would become
    // "/centre/5/praticiens".
    QString path(QString pattern) const
    {
        return pattern.replace("{own}", QString::number(m_ownCentre))
            .replace("{other}", QString::number(m_otherCentre))
            .replace("{ownPrat}", QString::number(m_ownPraticien))
            .replace("{otherPrat}", QString::number(m_otherPraticien))
            .replace("{op}", QString::number(m_operator));
    }

    // Builds well-formed ADMIN claims for any user id, valid for one hour from the service clock's
    // current second. The bad-token cases then alter exp or sub, so they get tokens that are
    // correctly signed but must still be refused.
    server::TokenClaims claimsOf(qint64 userId) const
    {
        server::TokenClaims claims;
        claims.sub = userId;
        claims.role = "ADMIN";
        // iat comes from the service's own clock, which the tests can move, and not from the wall
        // clock.
        claims.iat = m_service->services().clock().nowSeconds();
        claims.exp = claims.iat + 3600;
        return claims;
    }

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void init()
    {
        m_service = std::make_unique<TestService>();
        m_ownCentre = m_service->addCentre("Mien");
        m_otherCentre = m_service->addCentre("Autre");
        m_ownPraticien = m_service->addPraticien("Durand", "Léa");
        m_otherPraticien = m_service->addPraticien("Martin", "Paul");
        m_service->linkPraticienCentre(m_ownPraticien, m_ownCentre);
        m_service->linkPraticienCentre(m_otherPraticien, m_otherCentre);
        // The fields go in order: email, password, role, first name, last name, then the centre
        // ids. The trailing list ties the operator to the own centre only.
        m_operator = m_service->createAccount(
            {"op@test.fr", "mot-de-passe-op", "OPERATRICE", "Ana", "Op", {m_ownCentre}});
        m_operatorToken = m_service->tokenFor(m_operator);
    }

    void cleanup() { m_service.reset(); }

    // Each row names one way to spoil the token. "none" matches no branch in the test body, so the
    // token stays an empty string.
    void badTokensAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("none") << "none";
        QTest::newRow("not a token") << "garbage";
        QTest::newRow("expired") << "expired";
        QTest::newRow("payload changed") << "forged";
        QTest::newRow("alg none") << "algNone";
        QTest::newRow("alg HS512 header") << "otherAlg";
        QTest::newRow("other key") << "otherKey";
        QTest::newRow("disabled account") << "disabled";
        QTest::newRow("unknown account") << "unknown";
    }

    void badTokensAreRefused()
    {
        QFETCH(QString, kind);
        // The service is new for each row, so a new admin account is created every time. An
        // unspoiled admin token would pass on all three routes, so a 401 can only come from the
        // spoiling.
        const auto adminId = m_service->createAccount({"chef@test.fr", "mot-de-passe-admin", "ADMIN"});
        const auto& signer = m_service->services().tokens();
        QString token;
        if (kind == "garbage") {
            // Two parts instead of the three dot-separated parts of a real token.
            token = "abc.def";
        } else if (kind == "expired") {
            auto claims = claimsOf(adminId);
            // exp falls one second before iat, so the token is already past its lifetime when it
            // is issued.
            claims.exp = claims.iat - 1;
            token = QString::fromStdString(signer.sign(claims));
        } else if (kind == "forged") {
            // An operator's genuine token with its payload swapped for one claiming another account.
            const auto genuine = m_service->tokenFor(m_operator).split('.');
            const auto payload = QString::fromStdString(server::base64UrlEncode(
                QStringLiteral(R"({"sub":%1,"role":"ADMIN","exp":9999999999})").arg(adminId).toStdString()));
            // The header and signature are genuine but the signature was made over the operator's
            // payload, so it no longer matches the swapped payload.
            token = genuine[0] + '.' + payload + '.' + genuine[2];
        } else if (kind == "algNone" || kind == "otherAlg") {
            // "algNone" keeps the payload and leaves the third part empty after the trailing dot.
            // "otherAlg" keeps a real signature but puts a header naming another algorithm in
            // front of it.
            const auto header =
                kind == "algNone" ? R"({"alg":"none","typ":"JWT"})" : R"({"alg":"HS512","typ":"JWT"})";
            const auto valid = m_service->tokenFor(adminId).split('.');
            token = QString::fromStdString(server::base64UrlEncode(header)) + '.' + valid[1] + '.' +
                    (kind == "algNone" ? QString() : valid[2]);
        } else if (kind == "otherKey") {
            // The key is 32 bytes that differ from the service's key. The claims themselves are
            // valid, so only the key can cause the refusal.
            const server::TokenSigner other(std::vector<unsigned char>(32, 7));
            token = QString::fromStdString(other.sign(claimsOf(adminId)));
        } else if (kind == "disabled") {
            token = m_service->tokenFor(adminId);
            // The token is issued while the account is still enabled, and the account is disabled
            // afterwards. The 401 therefore depends on the account state read at request time, not
            // on anything carried in the token.
            m_service->exec("UPDATE users SET statut = ? WHERE id_user = ?", {false, adminId});
        } else if (kind == "unknown") {
            // Signed with the right key for an id that no account created in this test has.
            token = QString::fromStdString(signer.sign(claimsOf(adminId + 100)));
        }
        // Every spoiled token is tried on three routes. Each reply must be a 401 with a non-empty
        // message.
        for (const char* target : {"/centre", "/centre/my-centres", "/users/operatrices"}) {
            const auto reply = m_service->call("GET", target, QByteArray(), token);
            QCOMPARE(reply.status, 401);
            QVERIFY(!reply.message().isEmpty());
        }
    }

    // QtTest runs a _data function before init, so the ids do not exist yet. The rows therefore
    // carry placeholders, and path() resolves them when the test runs.
    void operatorIsRefusedOutsideTheirCentres_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("all centres") << QByteArray("GET") << "/centre" << QByteArray();
        QTest::newRow("create centre") << QByteArray("POST") << "/centre" << QByteArray(R"({"nom": "X"})");
        // The operator may read their own centre but may not edit it.
        QTest::newRow("edit own centre")
            << QByteArray("PATCH") << "/centre/{own}" << QByteArray(R"({"nom": "X"})");
        QTest::newRow("accounts") << QByteArray("GET") << "/users/operatrices" << QByteArray();
        QTest::newRow("own status") << QByteArray("PUT") << "/users/{op}/status"
                                    << QByteArray(R"({"actif": true})");
        QTest::newRow("promote self")
            << QByteArray("PUT") << "/users/{op}" << QByteArray(R"({"role": "ADMIN"})");
        QTest::newRow("stats") << QByteArray("GET") << "/centre/stats" << QByteArray();
        QTest::newRow("practitioners") << QByteArray("GET") << "/praticien" << QByteArray();
        QTest::newRow("documents") << QByteArray("GET") << "/documents" << QByteArray();
        QTest::newRow("other centre practitioners")
            << QByteArray("GET") << "/centre/{other}/praticiens" << QByteArray();
        QTest::newRow("other centre specialties")
            << QByteArray("GET") << "/centre/{other}/specialites" << QByteArray();
        // No seeded centre has this id. The row expects the same 403 as for the other centre, so
        // an unknown centre answers the same way as one the operator cannot see.
        QTest::newRow("unknown centre") << QByteArray("GET") << "/centre/987654/praticiens" << QByteArray();
        QTest::newRow("other practitioner motifs")
            << QByteArray("GET") << "/praticien-motifs/praticien/{otherPrat}" << QByteArray();
        // Setting a motif for the operator's own practitioner is refused as well.
        QTest::newRow("motif settings") << QByteArray("POST") << "/praticien-motifs/1/praticien/{ownPrat}"
                                        << QByteArray(R"({"duree": 5})");
    }

    void operatorIsRefusedOutsideTheirCentres()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        const auto reply =
            m_service->call(method, path(target), body.isEmpty() ? QByteArray() : body, m_operatorToken);
        QCOMPARE(reply.status, 403);
        QCOMPARE(reply.message(), QStringLiteral("Accès refusé"));
        // The stored role is read again after every refused call. This matters most for the
        // "promote self" row, where a refusal must still leave the account an operator.
        QCOMPARE(m_service->scalar("SELECT role FROM users WHERE id_user = ?", {m_operator}).toString(),
                 QStringLiteral("OPERATRICE"));
    }

    void operatorReadsTheirOwnCentres()
    {
        // An inactive centre is also linked to the operator. The list below must still hold only
        // the own centre, so inactive centres are left out even when linked.
        const auto disabled = m_service->addCentre("Fermé", false);
        m_service->insert("user_centres", {{"user_id", m_operator}, {"centre_id", disabled}});
        const auto reply = m_service->call("GET", "/centre/my-centres", QByteArray(), m_operatorToken);
        QCOMPARE(reply.status, 200);
        // Checks the raw body text, before decoding, so nothing about other accounts appears
        // anywhere in the reply.
        QVERIFY(!reply.body.contains("operatrices")); // never other accounts' data
        const auto centres = decodeList<Centre>(reply);
        QCOMPARE(centres.size(), 1);
        QCOMPARE(centres[0]->idCentre, m_ownCentre);
        // This is the single practitioner that init linked to the own centre.
        QCOMPARE(centres[0]->praticiens.size(), 1);

        // Reads on the own centre succeed, which contrasts with the refused rows that target the
        // other centre.
        const auto links =
            m_service->call("GET", path("/centre/{own}/praticiens"), QByteArray(), m_operatorToken);
        QCOMPARE(links.status, 200);
        QCOMPARE(decodeList<PraticienCentreLink>(links).size(), 1);
        QCOMPARE(
            m_service->call("GET", path("/centre/{own}/specialites"), QByteArray(), m_operatorToken).status,
            200);
        QCOMPARE(
            m_service
                ->call("GET", path("/praticien-motifs/praticien/{ownPrat}"), QByteArray(), m_operatorToken)
                .status,
            200);
    }

    // The same token is used for both calls and only the stored role changes in between: the first
    // call gives 200, the second gives 403.
    void roleChangesCountAtOnce()
    {
        // A token issued while the account was an operator: the stored role decides.
        m_service->exec("UPDATE users SET role = 'ADMIN' WHERE id_user = ?", {m_operator});
        QCOMPARE(m_service->call("GET", "/centre", QByteArray(), m_operatorToken).status, 200);
        m_service->exec("UPDATE users SET role = 'OPERATRICE' WHERE id_user = ?", {m_operator});
        QCOMPARE(m_service->call("GET", "/centre", QByteArray(), m_operatorToken).status, 403);
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstAccess)
#include "tst_access.moc"
