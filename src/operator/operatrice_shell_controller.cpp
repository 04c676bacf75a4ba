/*
 * The controller keeps m_pageIndex in step with both the pages it asks for (goTo) and the pages
 * the area reports through the PageScroller, which exists only between onInit and onClose.
 */
#include "operator/operatrice_shell_controller.h"

#include "operator/page_scroller.h"

namespace velorine::op {

OperatriceShellController::~OperatriceShellController()
{
    // m_pageController is a QPointer; it is null after onClose's delete, so this second delete
    // does nothing.
    delete m_pageController;
}

void OperatriceShellController::onInit()
{
    m_pageController = new PageScroller(m_pageIndex, this);
    connect(m_pageController, &PageScroller::pageChanged, this, &OperatriceShellController::onPageChanged);
}

void OperatriceShellController::onClose()
{
    delete m_pageController;
}

void OperatriceShellController::goTo(int index)
{
    m_pageIndex = index;
    // Before onInit only the index is stored, and the area opens on it later.
    if (m_pageController)
        m_pageController->animateToPage(index);
}

void OperatriceShellController::onPageChanged(int index)
{
    m_pageIndex = index;
}

} // namespace velorine::op
