#pragma once

// A paged area showing one page per viewport, sliding horizontally from page to page as its scroller asks.

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <vector>

namespace velorine::op {

class PageScroller;

class PageArea : public QWidget
{
    Q_OBJECT

public:
    explicit PageArea(QWidget* parent = nullptr);

    // Pages in order; each is drawn inside `margin` units on every side.
    void addPage(QWidget* page, int margin = 0);
    int count() const { return static_cast<int>(m_pages.size()); }
    QWidget* page(int index) const;

    // Follows `scroller`, opening on its current page.
    void setScroller(PageScroller* scroller);

    // The page whose viewport is shown (the target once an animation has ended).
    int currentIndex() const { return m_current; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void animateTo(int index, int durationMs, const QEasingCurve& curve);
    void jumpTo(int index);
    void placePages();

    std::vector<QWidget*> m_frames;
    std::vector<QWidget*> m_pages;
    QPointer<PageScroller> m_scroller;
    QVariantAnimation m_animation;
    qreal m_position = 0;
    int m_current = 0;
};

} // namespace velorine::op
