#pragma once

// The operator's main window content: the call sidebar beside the page area holding the four call pages.

#include <QWidget>

namespace velorine::op {

class OperatriceShell : public QWidget
{
    Q_OBJECT

public:
    explicit OperatriceShell(QWidget* parent = nullptr);
    ~OperatriceShell() override;
};

} // namespace velorine::op
