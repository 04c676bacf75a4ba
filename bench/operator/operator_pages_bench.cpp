// Operator console timings, against the real service in-process with the demo data:
//  - from pressing a sidebar page entry to that page shown at rest (the slide itself lasts 250 ms);
//  - from choosing a centre to the booking page's specialties shown, the operator answering "Patient déjà
//    suivi" and a birth date at once (the list shows only once the age is accepted).
// Prints the median, 90th percentile and maximum of each, in milliseconds.

#include "app/paged_area.h"
#include "app/registry.h"
#include "app/sidebar_parts.h"
#include "net/access_token.h"
#include "net/api_url.h"
#include "operator/operatrice_shell.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "operator/sidebar_operatrice.h"
#include "operator/total_controller.h"
#include "test_service.h"
#include "widgets/custom_dropdown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velorine;
using namespace velorine::op;

namespace {

// Runs the event loop until `done` holds; false after 10 s.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void report(const char* what, std::vector<double> samples)
{
    if (samples.empty()) {
        std::printf("%-48s no sample\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, size_t(q * samples.size()))];
    };
    std::printf("%-48s n=%3zu  median %7.2f ms  p90 %7.2f ms  max %7.2f ms\n", what, samples.size(), at(0.5),
                at(0.9), samples.back());
}

double elapsedMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The console's debug lines ("type de page : …") would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    testing::TestService service;
    QString token;
    for (const testing::DemoAccount& account : service.seedDemo()) {
        if (account.role == QStringLiteral("OPERATRICE")) {
            token = service.signIn(account.email, account.password);
            break;
        }
    }
    if (token.isEmpty()) {
        std::fprintf(stderr, "no demo operator could sign in\n");
        return 1;
    }
    setApiBaseUrl(service.baseUrl());
    setAccessToken(token);

    int status = 0;
    {
        OperatriceShell shell;
        shell.resize(1500, 900);
        shell.show();
        SidebarOperatrice* sidebar = shell.sidebar();
        auto* total = registry().find<TotalController>();
        auto* rdv = registry().find<RendezVousController>();
        sidebar->callButton()->click();
        if (!waitFor([&] { return !total->centres().isEmpty() && !total->isLoading(); })) {
            std::fprintf(stderr, "the operator's centres did not arrive\n");
            return 1;
        }
        const QList<CentrePtr> centres = total->centres();
        if (centres.size() < 2) {
            std::fprintf(stderr, "the demo operator needs two centres to time fresh loads\n");
            return 1;
        }

        std::vector<double> pageShown;
        for (int i = 0; i < runs; ++i) {
            const int index = (shell.pageArea()->currentIndex() + 1 + i % 3) % 4;
            QElapsedTimer clock;
            clock.start();
            sidebar->pageEntries().at(index)->click();
            if (waitFor([&] {
                    return shell.pageArea()->currentIndex() == index && !shell.pageArea()->isAnimating();
                }))
                pageShown.push_back(elapsedMs(clock));
        }

        sidebar->pageEntries().at(1)->click();
        waitFor([&] { return !shell.pageArea()->isAnimating(); });
        QWidget* page = shell.pageArea()->page(1);
        DropdownBase* specialites = nullptr;
        for (DropdownBase* dropdown : page->findChildren<DropdownBase*>())
            if (dropdown->label() == QStringLiteral("Choisir une spécialité"))
                specialites = dropdown;

        std::vector<double> specialitesShown;
        for (int i = 0; i < runs; ++i) {
            const CentrePtr centre = centres.at(i % centres.size());
            if (!centre->ageMinCentre || !centre->ageMaxCentre)
                continue;
            const int age = int((*centre->ageMinCentre + *centre->ageMaxCentre) / 2);
            QElapsedTimer clock;
            clock.start();
            total->setCentre(centre->idCentre);
            rdv->chooseExistingPatient();
            rdv->setDateNaissance(QDate::currentDate().addYears(-age).addDays(-1));
            if (waitFor(
                    [&] { return specialites->isVisibleTo(page) && !specialites->entryTexts().isEmpty(); }))
                specialitesShown.push_back(elapsedMs(clock));
            // The same centre again resets the page without reloading: the next run starts from a page that
            // shows no specialty, and its different centre loads its own list.
            total->setCentre(centre->idCentre);
            waitFor([&] { return !specialites->isVisibleTo(page); });
        }

        std::printf("Operator console, demo data, %d runs (%lld centres)\n", runs, qlonglong(centres.size()));
        report("page entry pressed -> page shown at rest", pageShown);
        std::vector<double> beyondSlide;
        for (double sample : pageShown)
            beyondSlide.push_back(sample - PagedArea::animationMs);
        report("  of which beyond the 250 ms slide", beyondSlide);
        report("centre chosen -> booking specialties shown", specialitesShown);
        if (pageShown.empty() || specialitesShown.empty())
            status = 1;
    }
    registry().clear();
    return status;
}
