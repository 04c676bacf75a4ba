#pragma once

// The scroll position of the operator window's page area, one page per viewport: the controller asks for a
// page, the area slides to it and reports each page it settles on.

#include <QObject>

namespace velorine::op {

class PageScroller : public QObject
{
    Q_OBJECT

public:
    explicit PageScroller(int initialPage, QObject* parent = nullptr);

    // The page last asked for or reported.
    int page() const { return m_page; }

    void animateToPage(int index);
    // Called by the page area when a page has reached the viewport.
    void reportPageChanged(int index);

Q_SIGNALS:
    void animationRequested(int index);
    void pageChanged(int index);

private:
    int m_page;
};

} // namespace velorine::op
