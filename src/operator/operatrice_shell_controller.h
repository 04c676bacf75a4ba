#pragma once

// The page switcher of the operator window: which of the four call pages is shown.

#include "app/controller.h"
#include "operator/page_scroller.h"

#include <QPointer>
#include <QProperty>

namespace velorine::op {

class OperatriceShellController : public velorine::Controller
{
    Q_OBJECT

public:
    static constexpr int pageCount = 4;

    using Controller::Controller;
    ~OperatriceShellController() override;

    QBindable<int> bindablePageIndex() { return &m_pageIndex; }
    int pageIndex() const { return m_pageIndex; }

    // The page area's scroll position; exists between onInit and onClose.
    PageScroller* pageController() const { return m_pageController; }

    void onInit() override;
    void onClose() override;

    // Shows page `index`; the page area slides there over 250 ms, easing in and out.
    void goTo(int index);
    // The page area settled on `index`.
    void onPageChanged(int index);

Q_SIGNALS:
    void pageIndexChanged();

private:
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(OperatriceShellController, int, m_pageIndex, 0,
                                         &OperatriceShellController::pageIndexChanged)
    QPointer<PageScroller> m_pageController;
};

} // namespace velorine::op
