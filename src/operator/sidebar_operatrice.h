#pragma once

// The operator's sidebar: the call button, the centre of the call, the four call pages, the settings section
// and the footer with the signed-in operator.

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace velorine {
class AccountState;
class SettingsSection;
class SidebarFooter;
class SidebarItem;
template <typename T>
class CustomDropdown;
} // namespace velorine

namespace velorine::op {

class OperatriceShellController;
class TotalController;

class SidebarOperatrice : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 400;

    SidebarOperatrice(TotalController& total, OperatriceShellController& shell, QWidget* parent = nullptr);

    QPushButton* callButton() const { return m_callButton; }
    QLabel* centreInvitation() const { return m_invitation; }
    QProgressBar* centreProgress() const { return m_progress; }
    CustomDropdown<qint64>* centreDropdown() const { return m_centres; }
    // In page order: "Urgence", "Rendez_vous", "Déplacer/annuler", "Informations générales".
    QList<SidebarItem*> pageEntries() const { return m_entries; }
    SettingsSection* settingsSection() const { return m_settings; }
    SidebarFooter* footer() const { return m_footer; }
    AccountState* account() const { return m_account; }

    // A page entry pressed: ignored without a call; else the call takes the page's type and the page shows.
    void choosePage(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showCallState();
    void showCentreArea();
    void refreshCentres();
    void markSelectedEntry();

    QPointer<TotalController> m_total;
    QPointer<OperatriceShellController> m_shell;
    AccountState* m_account;
    QPushButton* m_callButton;
    QStackedWidget* m_centreArea;
    QLabel* m_invitation;
    QProgressBar* m_progress;
    CustomDropdown<qint64>* m_centres;
    QList<SidebarItem*> m_entries;
    SettingsSection* m_settings;
    SidebarFooter* m_footer;
};

} // namespace velorine::op
