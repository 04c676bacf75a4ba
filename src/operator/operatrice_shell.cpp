#include "operator/operatrice_shell.h"

namespace velorine::op {

OperatriceShell::OperatriceShell(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OperatriceShell"));
}

OperatriceShell::~OperatriceShell() = default;

} // namespace velorine::op
