/*
 * Builds the operator window's content. It fetches the shell, total and urgence controllers from
 * the registry, then guards window closes with the total controller's outbox. It fills a PagedArea
 * with four framed pages and opens on the page the shell controller remembers. The page area and
 * the controller's scroller are wired both ways. The sidebar sits on the left, and the page area
 * takes the remaining width.
 */
#include "operator/operatrice_shell.h"

#include "app/paged_area.h"
#include "app/registry.h"
#include "operator/deplacer/deplacer_controller.h"
#include "operator/deplacer/deplacer_page.h"
#include "operator/informations/informations_page.h"
#include "operator/journal_close_guard.h"
#include "operator/operatrice_shell_controller.h"
#include "operator/rdv/rdv_page.h"
#include "operator/rdv/rendez_vous_controller.h"
#include "operator/sidebar_operatrice.h"
#include "operator/total_controller.h"
#include "operator/urgence/questionnaire_urgence_page.h"
#include "operator/urgence/urgence_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velorine::op {

namespace {
// Each page is wrapped in a plain widget with pageMargin (24) on every side.
QWidget* framed(QWidget* page)
{
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(OperatriceShell::pageMargin, OperatriceShell::pageMargin,
                               OperatriceShell::pageMargin, OperatriceShell::pageMargin);
    layout->addWidget(page);
    return frame;
}
} // namespace

OperatriceShell::OperatriceShell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OperatriceShell"));
    auto* shell = registry().ensure<OperatriceShellController>(Lifetime::Permanent);
    // The emergency page comes first: it registers the call's controller, then its own.
    auto* total = registry().ensure<TotalController>(Lifetime::Permanent);
    auto* urgence = registry().ensure<UrgenceController>(Lifetime::Permanent, *total);
    // The shell may be built more than once; the repeated installs do nothing.
    installJournalCloseGuard(total->outbox());

    m_pages = new PagedArea(this);
    m_pages->addPage(framed(new QuestionnaireUrgencePage(*total, *urgence)));
    m_pages->addPage(framed(new RDVpage));
    m_pages->addPage(framed(new DeplacerPage));
    m_pages->addPage(framed(new InformationsPage(*total)));
    // jumpToPage opens without animation. For example, if the controller holds index 2, the window
    // reopens on the third page.
    m_pages->jumpToPage(shell->pageIndex());

    // The scroller exists only between onInit and onClose; without it the page area stays on the
    // page it jumped to.
    if (PageScroller* scroller = shell->pageController()) {
        // Requests flow from the scroller to the area, and settled pages flow back to the
        // scroller.
        connect(scroller, &PageScroller::animationRequested, m_pages, &PagedArea::animateToPage);
        connect(m_pages, &PagedArea::pageChanged, scroller, &PageScroller::reportPageChanged);
    }

    m_sidebar = new SidebarOperatrice(*total, *shell, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    // A stretch of 1 gives all extra width to the page area.
    layout->addWidget(m_pages, 1);
}

OperatriceShell::~OperatriceShell() = default;

} // namespace velorine::op
