#pragma once

// The operator's main window content: the call sidebar beside the page area holding the four call pages.

#include <QWidget>

namespace velorine {
class PagedArea;
} // namespace velorine

namespace velorine::op {

class SidebarOperatrice;

class OperatriceShell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageMargin = 24;

    explicit OperatriceShell(QWidget* parent = nullptr);
    ~OperatriceShell() override;

    SidebarOperatrice* sidebar() const { return m_sidebar; }
    PagedArea* pageArea() const { return m_pages; }

private:
    SidebarOperatrice* m_sidebar = nullptr;
    PagedArea* m_pages = nullptr;
};

} // namespace velorine::op
