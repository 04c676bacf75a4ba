#pragma once

#include <QWidget>
#include <array>

class QScrollArea;

namespace velorine {
class AccountState;
class PagedArea;
class SettingsSection;
class SidebarFooter;
class SidebarItem;
class ThemeButton;
} // namespace velorine

namespace velorine::admin {

class AdminShellController;

// The administrator's sidebar: project card, theme button, the eight page entries, the settings
// section, and the footer with who is signed in.
class SidebarAdmin : public QWidget
{
    Q_OBJECT
public:
    static constexpr int width = 350;

    explicit SidebarAdmin(AdminShellController* shell, QWidget* parent = nullptr);

    SidebarItem* item(int index) const { return items_.at(size_t(index)); }
    ThemeButton* themeButton() const { return theme_; }
    SettingsSection* settingsSection() const { return settings_; }
    SidebarFooter* footer() const { return footer_; }
    AccountState* account() const { return account_; }

private:
    AccountState* account_;
    ThemeButton* theme_;
    std::array<SidebarItem*, 8> items_{};
    SettingsSection* settings_;
    SidebarFooter* footer_;
};

// The administrator's main window content, reached by "/admin": the sidebar beside the paged area
// holding the eight pages, all built when the shell is.
class AdminShell : public QWidget
{
    Q_OBJECT
public:
    explicit AdminShell(QWidget* parent = nullptr);

    AdminShellController* controller() const { return controller_; }
    SidebarAdmin* sidebar() const { return sidebar_; }
    PagedArea* pages() const { return pages_; }

private:
    AdminShellController* controller_;
    SidebarAdmin* sidebar_;
    PagedArea* pages_;
};

} // namespace velorine::admin
