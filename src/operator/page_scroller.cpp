#include "operator/page_scroller.h"

#include <QPointF>

namespace velorine::op {

PageScroller::PageScroller(int initialPage, QObject* parent)
    : QObject(parent)
    , m_initialPage(initialPage)
    , m_page(initialPage)
{}

void PageScroller::animateToPage(int index, int durationMs, const QEasingCurve& curve)
{
    m_page = index;
    emit animationRequested(index, durationMs, curve);
}

void PageScroller::reportPageChanged(int index)
{
    m_page = index;
    emit pageChanged(index);
}

QEasingCurve PageScroller::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace velorine::op
