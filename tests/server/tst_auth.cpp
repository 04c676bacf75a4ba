#include "test_service.h"

#include <QTest>

using namespace velorine::testing;

class TstAuth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void signInReturnsAToken()
    {
        TestService service;
        service.createAccount({"ana@test.fr", "un mot de passe long", "ADMIN"});
        QVERIFY(!service.signIn("ana@test.fr", "un mot de passe long").isEmpty());
        QVERIFY(service.signIn("ana@test.fr", "faux").isEmpty());
    }
};

VELORINE_TEST_BOTH_BACKENDS(TstAuth)
#include "tst_auth.moc"
