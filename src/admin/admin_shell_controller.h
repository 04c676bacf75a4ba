#pragma once

#include "app/controller.h"

#include <QProperty>

namespace velorine::admin {

// Which of the eight back-office pages is shown. Registered permanently: a later "/admin" in the
// same run finds the same controller and reopens on its page.
class AdminShellController : public Controller
{
    Q_OBJECT
    Q_PROPERTY(int pageIndex READ pageIndex NOTIFY pageIndexChanged BINDABLE bindablePageIndex)
public:
    static constexpr int pageCount = 8;

    using Controller::Controller;

    int pageIndex() const { return pageIndex_; }
    QBindable<int> bindablePageIndex() { return &pageIndex_; }

    // Sets the index at once, then asks the page area to slide there (250 ms).
    void goTo(int index);
    // Reported by the page area for each page reaching the centre, including those passed on the way.
    void onPageChanged(int index);

signals:
    void pageIndexChanged(int index);
    void animateRequested(int index);

private:
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(AdminShellController, int, pageIndex_, 0,
                                         &AdminShellController::pageIndexChanged)
};

} // namespace velorine::admin
