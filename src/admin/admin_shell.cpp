#include "admin/admin_shell.h"

#include "admin/admin_pages.h"
#include "admin/admin_shell_controller.h"
#include "app/observe.h"
#include "app/paged_area.h"
#include "app/registry.h"
#include "app/session.h"
#include "app/sidebar_parts.h"
#include "widgets/project_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velorine::admin {

namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

SidebarAdmin::SidebarAdmin(AdminShellController* shell, QWidget* parent)
    : QWidget(parent)
    , account_(new AccountState(this))
    , theme_(new ThemeButton)
    , settings_(new SettingsSection)
    , footer_(new SidebarFooter(QStringLiteral(":/assets/admin.png"), account_, this))
{
    setObjectName("sidebarAdmin");
    setFixedWidth(width);
    setAutoFillBackground(true);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 16, 12, 8);
    layout->setSpacing(4);
    layout->addWidget(new ProjectCard);
    auto* themeRow = new QHBoxLayout;
    themeRow->addStretch();
    themeRow->addWidget(theme_);
    layout->addLayout(themeRow);
    layout->addWidget(divider(column));
    const auto& entries = adminPageEntries();
    for (int i = 0; i < int(entries.size()); ++i) {
        auto* item = new SidebarItem(entries[size_t(i)].icon, entries[size_t(i)].label, column);
        items_[size_t(i)] = item;
        layout->addWidget(item);
        connect(item, &QAbstractButton::clicked, shell, [shell, i] { shell->goTo(i); });
    }
    layout->addSpacing(16);
    layout->addWidget(divider(column));
    layout->addWidget(settings_);
    layout->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll, 1);
    outer->addWidget(footer_);

    const auto select = [this](int index) {
        for (int i = 0; i < int(items_.size()); ++i)
            items_[size_t(i)]->setSelected(i == index);
    };
    select(shell->pageIndex());
    ever(this, shell->bindablePageIndex(), select);
    connectAccountPieces(footer_, settings_, account_);
    account_->_loadUserEmail();
}

AdminShell::AdminShell(QWidget* parent)
    : QWidget(parent)
    , controller_(registry().ensure<AdminShellController>(Lifetime::Permanent))
    , sidebar_(new SidebarAdmin(controller_, this))
    , pages_(new PagedArea(this))
{
    setObjectName("adminShell");
    setAutoFillBackground(true);
    for (int i = 0; i < AdminShellController::pageCount; ++i)
        pages_->addPage(buildAdminPage(i));
    pages_->jumpToPage(controller_->pageIndex());
    connect(controller_, &AdminShellController::animateRequested, pages_, &PagedArea::animateToPage);
    connect(pages_, &PagedArea::pageChanged, controller_, &AdminShellController::onPageChanged);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    auto* edge = new QFrame(this);
    edge->setFrameShape(QFrame::VLine);
    edge->setFrameShadow(QFrame::Plain);
    edge->setForegroundRole(QPalette::Mid);
    row->addWidget(edge);
    row->addWidget(pages_, 1);
}

} // namespace velorine::admin
