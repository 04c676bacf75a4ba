/*
 * Lays pages side by side, each as wide as the area, shifted by a fractional offset counted in
 * pages. animateToPage moves the offset through an eased animation, jumpToPage sets it at once,
 * and pageChanged fires when the rounded offset changes.
 */
#include "app/paged_area.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace velorine {

PagedArea::PagedArea(QWidget* parent)
    : QWidget(parent)
    , animation_(new QVariantAnimation(this))
{
    animation_->setDuration(animationMs);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
}

void PagedArea::addPage(QWidget* page)
{
    page->setParent(this);
    pages_.push_back(page);
    place();
    page->show();
}

QWidget* PagedArea::page(int index) const
{
    return index >= 0 && index < count() ? pages_[size_t(index)] : nullptr;
}

int PagedArea::currentIndex() const
{
    // Rounds the offset and clamps it to the page range, e.g. 1.6 → page 2.
    return clamped(int(std::lround(offset_)));
}

int PagedArea::clamped(int index) const
{
    // With no pages the range collapses to index 0.
    return std::clamp(index, 0, std::max(0, count() - 1));
}

bool PagedArea::isAnimating() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

void PagedArea::animateToPage(int index)
{
    animation_->stop();
    // Starting from the current offset lets an interrupted slide continue smoothly from where it
    // stopped.
    animation_->setStartValue(offset_);
    animation_->setEndValue(double(clamped(index)));
    animation_->start();
}

void PagedArea::jumpToPage(int index)
{
    animation_->stop();
    setOffset(clamped(index));
}

void PagedArea::setOffset(double offset)
{
    offset_ = offset;
    place();
    const int centred = currentIndex();
    // Fires once per change of the centred page, not on every animation frame.
    if (centred != reported_) {
        reported_ = centred;
        emit pageChanged(centred);
    }
}

void PagedArea::place()
{
    const int pageWidth = width();
    for (int i = 0; i < count(); ++i) {
        // E.g. page 2 at offset 1.5 in a 400 px area sits at x = 200.
        const int x = int(std::lround((i - offset_) * pageWidth));
        QWidget* page = pages_[size_t(i)];
        page->setGeometry(x, 0, pageWidth, height());
        // Pages out of sight are hidden so that keyboard focus never lands on them.
        page->setVisible(x > -pageWidth && x < pageWidth);
    }
}

void PagedArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace velorine
