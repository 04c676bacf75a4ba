/*
 * Lays its pages side by side, each one viewport wide, shifted by a fractional position
 * m_position. An animation moves that position from its current value to the target index. When
 * the animation finishes, the area snaps to the target and reports the page to the scroller.
 * setScroller connects the scroller's requests and opens on the scroller's page. Resizes and each
 * animation step re-place every page.
 */
#include "operator/page_area.h"

#include "operator/page_scroller.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velorine::op {

PageArea::PageArea(QWidget* parent)
    : QWidget(parent)
{
    m_animation.setStartValue(0.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        placePages();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // Snapping to the exact integer removes the last rounding, then the settled page is
        // reported.
        jumpTo(m_current);
        if (m_scroller)
            m_scroller->reportPageChanged(m_current);
    });
}

void PageArea::addPage(QWidget* page, int margin)
{
    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(page);
    m_frames.push_back(frame);
    m_pages.push_back(page);
    placePages();
}

QWidget* PageArea::page(int index) const
{
    return index >= 0 && index < count() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

void PageArea::setScroller(PageScroller* scroller)
{
    if (m_scroller)
        disconnect(m_scroller, nullptr, this, nullptr);
    m_scroller = scroller;
    if (!scroller)
        return;
    connect(scroller, &PageScroller::animationRequested, this, &PageArea::animateTo);
    jumpTo(scroller->page());
}

void PageArea::animateTo(int index, int durationMs, const QEasingCurve& curve)
{
    if (count() == 0)
        return;
    // An out-of-range index is clamped; for example, 7 with four pages becomes 3.
    index = std::clamp(index, 0, count() - 1);
    m_animation.stop();
    m_current = index;
    // The slide starts from the current position, so a request made mid-slide goes on smoothly
    // from, say, 1.4.
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(static_cast<qreal>(index));
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(curve);
    m_animation.start();
}

void PageArea::jumpTo(int index)
{
    if (count() == 0)
        return;
    m_current = std::clamp(index, 0, count() - 1);
    m_position = m_current;
    placePages();
}

void PageArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePages();
}

void PageArea::placePages()
{
    // Only the pages that overlap the viewport are shown, so hidden pages take neither focus nor paint time.
    const int w = width();
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const qreal offset = static_cast<qreal>(i) - m_position;
        // For example, at position 0.5 with width 800, page 0 sits at x = −400 and page 1 at 400,
        // and both are shown; page 2 has offset 1.5 and is hidden.
        m_frames[i]->setGeometry(static_cast<int>(std::lround(offset * w)), 0, w, height());
        // The test is strict, so at an integer position only one page is visible.
        m_frames[i]->setVisible(std::abs(offset) < 1.0);
    }
}

} // namespace velorine::op
