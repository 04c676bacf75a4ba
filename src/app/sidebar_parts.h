#pragma once

// The pieces shared by the administrator and operator sidebars: entries, theme button, the
// settings section ("Paramètres", "Déconnexion") and the footer showing who is signed in.

#include "app/icons.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace velorine {

class AccountState;

// One sidebar row: icon and label. Selected: bold, in the accent colour on a light tint of it.
// Disabled rows are greyed and ignore taps.
class SidebarItem : public QAbstractButton
{
    Q_OBJECT
public:
    SidebarItem(Icon icon, const QString& label, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Icon icon_;
    bool selected_ = false;
    bool hovered_ = false;
};

// The brightness button that switches between the light and dark themes.
class ThemeButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ThemeButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "Paramètres" and "Déconnexion", shown only while open; opening and closing take 250 ms.
class SettingsSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int animationMs = 250;

    explicit SettingsSection(QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);

    SidebarItem* settingsItem() const { return settings_; }
    SidebarItem* logoutItem() const { return logout_; }

    QSize sizeHint() const override;

signals:
    void settingsRequested();
    void logoutRequested();

private:
    int openHeight() const;

    SidebarItem* settings_;
    SidebarItem* logout_;
    QVariantAnimation* animation_;
    bool open_ = false;
};

// Round avatar, the signed-in person (name line in semi-bold over the e-mail line, both cut with
// an ellipsis) and a chevron that turns half a turn while the settings section is open. A click
// anywhere on it toggles the section.
class SidebarFooter : public QWidget
{
    Q_OBJECT
public:
    SidebarFooter(const QString& avatarPath, AccountState* account, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);

    // The two lines as drawn now: the name from the token held in memory, "Nom Prénom" when it
    // does not decode; the e-mail value, "Mon compte" while it is empty.
    QString nameLine() const;
    QString emailLine() const;

    QSize sizeHint() const override;

signals:
    void toggled(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap avatar_;
    QPointer<AccountState> account_;
    QVariantAnimation* chevron_;
    double chevronTurn_ = 0; // 0 closed, 0.5 open (half a turn)
    bool open_ = false;
};

// Wires a sidebar's footer and settings section: the footer opens and closes the section,
// "Paramètres" opens the settings dialog, "Déconnexion" logs out. `beforeSignOut` runs during the
// logout after the store was updated and before the token is cleared (the operator sidebar ends
// the running call there); the e-mail value is emptied at the same moment.
void connectAccountPieces(SidebarFooter* footer, SettingsSection* section, AccountState* account,
                          std::function<void()> beforeSignOut = {});

} // namespace velorine
