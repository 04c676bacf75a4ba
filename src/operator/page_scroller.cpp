/*
 * Records the last page asked for or settled on. Requests go out through animationRequested, and
 * settled pages go out through pageChanged.
 */
#include "operator/page_scroller.h"

namespace velorine::op {

PageScroller::PageScroller(int initialPage, QObject* parent)
    : QObject(parent)
    , m_page(initialPage)
{}

void PageScroller::animateToPage(int index)
{
    m_page = index;
    emit animationRequested(index);
}

void PageScroller::reportPageChanged(int index)
{
    m_page = index;
    emit pageChanged(index);
}

} // namespace velorine::op
