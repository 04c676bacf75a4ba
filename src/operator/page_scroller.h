#pragma once

// The scroll position of a paged area, one page per viewport: the controller asks for a page, the area
// animates to it and reports the page it settled on.

#include <QEasingCurve>
#include <QObject>

namespace velorine::op {

class PageScroller : public QObject
{
    Q_OBJECT

public:
    explicit PageScroller(int initialPage, QObject* parent = nullptr);

    int initialPage() const { return m_initialPage; }
    // The page last asked for or settled on.
    int page() const { return m_page; }

    void animateToPage(int index, int durationMs, const QEasingCurve& curve);
    // Called by the page area when a page change has completed.
    void reportPageChanged(int index);

    // The ease-in-out curve of page changes: cubic Bézier (0.42, 0) (0.58, 1).
    static QEasingCurve easeInOut();

Q_SIGNALS:
    void animationRequested(int index, int durationMs, const QEasingCurve& curve);
    void pageChanged(int index);

private:
    int m_initialPage;
    int m_page;
};

} // namespace velorine::op
