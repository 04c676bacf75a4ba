/*
 * Exercises the application shell. It covers controllers kept in the registry with a lifetime and
 * init/close hooks, the navigation stack that builds screens from route factories and shows them
 * in the window, the notice overlay that queues cards and bottom messages, and the ever/debounce
 * helpers that watch a bindable property. Probes append their hook calls to hookLog, so tests
 * compare the exact order of inits and closes. init makes a fresh window and two routes whose
 * factories register controllers; cleanup clears the global navigation and registry and flushes
 * deferred deletes so that each test starts empty.
 */
#include "app/app_window.h"
#include "app/navigation.h"
#include "app/notice_overlay.h"
#include "app/notices.h"
#include "app/observe.h"
#include "app/registry.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace velorine;
using namespace std::chrono_literals;

namespace {

// Every hook run, in order, as "<name>:init" / "<name>:close".
QStringList hookLog;

// N only makes each Probe<N> a distinct type; the registry holds one controller per type, so
// Probe<1> and Probe<2> can coexist while a second Probe<1> cannot.
template <int N>
class Probe : public Controller
{
public:
    // With no name given, Probe<4> is named "probe4".
    explicit Probe(QString name = QStringLiteral("probe%1").arg(N))
        : name(std::move(name))
    {}
    void onInit() override { hookLog << name + ":init"; }
    void onClose() override { hookLog << name + ":close"; }
    QString name;
};

// A bindable int that ever() and debounce() can watch; writing the same value again changes
// nothing, so no watcher is called.
class Counter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue BINDABLE bindableValue)
public:
    int value() const { return value_; }
    void setValue(int v) { value_ = v; }
    QBindable<int> bindableValue() { return &value_; }

private:
    Q_OBJECT_BINDABLE_PROPERTY(Counter, int, value_)
};

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        hookLog.clear();
        // Built before any navigation so that the window's stacked widget receives the screens.
        window = std::make_unique<AppWindow>();
        // Each route's screen registers one route controller, as the real screens do.
        navigation().registerRoute("/login", [] {
            registry().put(std::make_unique<Probe<1>>("login"), Lifetime::Route);
            return new QLabel("login");
        });
        navigation().registerRoute("/admin", [] {
            registry().put(std::make_unique<Probe<2>>("admin"), Lifetime::Route);
            // The admin route also registers a Permanent controller, which later route changes
            // must leave in place.
            registry().put(std::make_unique<Probe<3>>("shell"), Lifetime::Permanent);
            return new QLabel("admin");
        });
    }
    // Navigation and registry are cleared before the window goes, then the DeferredDelete pass
    // actually frees the screens and controllers released with a deferred delete, so none outlives
    // the test.
    void cleanup()
    {
        navigation().clear();
        registry().clear();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void firstRegistrationWins()
    {
        // A second put of the same type returns the instance already held and drops the new one
        // without running its init hook.
        auto* first = registry().put(std::make_unique<Probe<1>>("first"));
        auto* second = registry().put(std::make_unique<Probe<1>>("second"));
        QCOMPARE(second, first);
        QCOMPARE(registry().find<Probe<1>>()->name, QString("first"));
        // ensure() does not even build a second instance.
        QCOMPARE(registry().ensure<Probe<1>>(Lifetime::Permanent, "third"), first);
        QCOMPARE(hookLog, QStringList{"first:init"});

        // remove runs the close hook and reports true; once the type is gone it reports false.
        QVERIFY(registry().remove<Probe<1>>());
        QCOMPARE(hookLog, (QStringList{"first:init", "first:close"}));
        QVERIFY(!registry().contains<Probe<1>>());
        QVERIFY(!registry().remove<Probe<1>>());
    }

    void replaceAllReleasesRouteControllers()
    {
        QVERIFY(navigation().replaceAll("/login"));
        // QPointer turns null when the object is destroyed, which shows the point at which the
        // controller and screen are freed.
        QPointer<Controller> login = registry().find<Probe<1>>();
        QVERIFY(login);
        QPointer<QWidget> loginScreen = navigation().currentScreen();

        QVERIFY(navigation().replaceAll("/admin"));
        QCOMPARE(navigation().routes(), QStringList{"/admin"});
        // The window always shows the screen at the top of the navigation stack.
        QCOMPARE(window->screens()->currentWidget(), navigation().currentScreen());
        // Closed at once, gone from the registry at once, freed on the next event-loop pass.
        QVERIFY(!registry().contains<Probe<1>>());
        QVERIFY(login);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!login);
        QVERIFY(!loginScreen);
        // The old route's controller closes before the new route's factory runs, and within the
        // factory the route controller inits before the permanent one.
        QCOMPARE(hookLog, (QStringList{"login:init", "login:close", "admin:init", "shell:init"}));

        // Back to the sign-in screen: the admin route's controller goes, the permanent one stays.
        QVERIFY(navigation().replaceAll("/login"));
        QVERIFY(!registry().contains<Probe<2>>());
        QVERIFY(registry().contains<Probe<3>>());
        QVERIFY(registry().contains<Probe<1>>());
    }

    void unknownRouteKeepsStack()
    {
        // An unknown route returns false and leaves the stack, the shown screen and its
        // controllers untouched.
        QVERIFY(navigation().replaceAll("/login"));
        QWidget* screen = navigation().currentScreen();
        QVERIFY(!navigation().replaceAll("/settings"));
        QCOMPARE(navigation().currentScreen(), screen);
        QVERIFY(registry().contains<Probe<1>>());
    }

    void pushedScreenAndPop()
    {
        QVERIFY(navigation().replaceAll("/login"));
        auto* reset = new QLabel("reset");
        navigation().push(reset, "reset");
        // A controller registered with Route lifetime after a push belongs to the pushed screen,
        // so pop closes it while the login controller below stays.
        registry().put(std::make_unique<Probe<4>>("reset"), Lifetime::Route);
        QCOMPARE(navigation().routes(), (QStringList{"/login", "reset"}));
        QCOMPARE(window->screens()->currentWidget(), reset);

        QVERIFY(navigation().pop());
        QCOMPARE(navigation().currentRoute(), QString("/login"));
        QVERIFY(!registry().contains<Probe<4>>());
        QVERIFY(registry().contains<Probe<1>>());
        QVERIFY(!navigation().pop()); // the last screen stays

        // Replacing the stack from a pushed screen closes the pushed screen's controllers first.
        navigation().push(new QLabel("reset"), "reset");
        registry().put(std::make_unique<Probe<4>>("reset2"), Lifetime::Route);
        hookLog.clear();
        QVERIFY(navigation().replaceAll("/admin"));
        // Closing runs from the top of the stack down: the pushed screen's controller, then the
        // login one, before any new init.
        QCOMPARE(hookLog, (QStringList{"reset2:close", "login:close", "admin:init", "shell:init"}));
        QCOMPARE(navigation().depth(), 1);
    }

    void noticesStackAndNoneIsLost()
    {
        window->resize(800, 600);
        window->show();
        NoticeOverlay* overlay = window->overlay();
        // Short show and hide times let all notices pass within the 5000 ms wait below.
        overlay->setDurations(150ms, 150ms);
        // Three notices over the limit: maxStacked are shown at once and 3 wait their turn.
        const int total = NoticeOverlay::maxStacked + 3;
        QStringList seen;
        for (int i = 0; i < total; ++i)
            notices().show("Erreur", QString("message %1").arg(i));
        QCOMPARE(int(overlay->visibleNotices().size()), NoticeOverlay::maxStacked);
        QCOMPARE(overlay->waitingNotices(), 3);

        const auto cards = overlay->visibleNotices();
        // Cards stack downward in arrival order, the first above the last.
        QVERIFY(cards.front()->geometry().bottom() < cards.back()->geometry().top());
        QCOMPARE(cards.front()->findChild<QLabel*>("noticeTitle")->text(), QString("Erreur"));

        // Every notice reaches the screen, in order.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QFrame* card : overlay->visibleNotices()) {
                    const QString text = card->findChild<QLabel*>("noticeText")->text();
                    if (!seen.contains(text))
                        seen << text;
                }
                return overlay->visibleNotices().empty() && overlay->waitingNotices() == 0;
            }(),
            5000);
        // Each distinct text seen on screen is counted once; reaching total means no notice was
        // dropped, and the last one shown was the last one sent.
        QCOMPARE(seen.size(), total);
        QCOMPARE(seen.last(), QString("message %1").arg(total - 1));
    }

    void bottomMessagesInTurn()
    {
        window->resize(800, 600);
        window->show();
        NoticeOverlay* overlay = window->overlay();
        overlay->setDurations(150ms, 150ms);
        notices().showBottom("Connexion réussie", Notices::success);
        // A message equal to the one already shown or waiting is not queued a second time.
        notices().showBottom("Connexion réussie", Notices::success); // repeated: not queued again
        notices().showBottom("Erreur lors de l'envoi");
        QFrame* bar = overlay->bottomMessage();
        QVERIFY(bar);
        QCOMPARE(bar->findChild<QLabel*>("bottomText")->text(), QString("Connexion réussie"));
        // The bar's style sheet carries the colour passed to showBottom.
        QVERIFY(bar->styleSheet().contains(Notices::success.name()));
        // The bar sits at the bottom edge, within 40 pixels of the window's height.
        QVERIFY(bar->geometry().bottom() > window->height() - 40);

        // The second message replaces the first only after it goes; after it no third one follows,
        // proving the duplicate was dropped.
        QTRY_VERIFY(overlay->bottomMessage() && overlay->bottomMessage() != bar);
        QCOMPARE(overlay->bottomMessage()->findChild<QLabel*>("bottomText")->text(),
                 QString("Erreur lors de l'envoi"));
        QTRY_VERIFY(!overlay->bottomMessage());
    }

    void everRunsOnEachChange()
    {
        Counter counter;
        QObject owner;
        QList<int> values;
        // The watch is not called at registration: the starting value 0 never appears in values.
        ever(&owner, counter.bindableValue(), [&](int v) { values << v; });
        counter.setValue(1);
        counter.setValue(1); // unchanged: no call
        counter.setValue(2);
        QCOMPARE(values, (QList<int>{1, 2}));
    }

    void debounceRunsOnceAfterQuiet()
    {
        Counter counter;
        QObject owner;
        QList<int> values;
        // Five writes in a row stay quiet; one call with the last value follows once 30 ms pass
        // with no change.
        debounce(&owner, counter.bindableValue(), 30ms, [&](int v) { values << v; });
        for (int i = 1; i <= 5; ++i)
            counter.setValue(i);
        QVERIFY(values.isEmpty());
        QTRY_COMPARE(values, QList<int>{5});
        // Waiting twice the delay again proves no extra call comes later.
        QTest::qWait(60);
        QCOMPARE(values, QList<int>{5});
    }

    void watchesStopWithTheirOwner()
    {
        Counter counter;
        QList<int> values;
        {
            QObject owner;
            // The owner dies at the end of this block, taking the watch with it.
            ever(&owner, counter.bindableValue(), [&](int v) { values << v; });
        }
        counter.setValue(3);
        QVERIFY(values.isEmpty());
    }

private:
    // Owned here so that cleanup can destroy it between tests.
    std::unique_ptr<AppWindow> window;
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
