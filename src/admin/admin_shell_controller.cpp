#include "admin/admin_shell_controller.h"

namespace velorine::admin {

void AdminShellController::goTo(int index)
{
    pageIndex_ = index;
    emit animateRequested(index);
}

void AdminShellController::onPageChanged(int index)
{
    pageIndex_ = index;
}

} // namespace velorine::admin
