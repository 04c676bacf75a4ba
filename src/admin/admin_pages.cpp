#include "admin/admin_pages.h"

#include "widgets/ui_helpers.h"

#include <QVBoxLayout>
#include <array>

namespace velorine::admin {

const std::array<AdminPageEntry, 8>& adminPageEntries()
{
    static const std::array<AdminPageEntry, 8> entries{{
        {Icon::Dashboard, QStringLiteral("Dashboard")},
        {Icon::Operators, QStringLiteral("Operatrice")},
        {Icon::Centres, QStringLiteral("Centres")},
        {Icon::Practitioner, QStringLiteral("Praticien")},
        {Icon::Specialty, QStringLiteral("Spécialité")},
        {Icon::Documents, QStringLiteral("Documents")},
        {Icon::Emergency, QStringLiteral("Urgences")},
        {Icon::History, QStringLiteral("Historique")},
    }};
    return entries;
}

QWidget* buildAdminPage(int index)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("adminPage%1").arg(index));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(sectionTitle(adminPageEntries().at(size_t(index)).label, page));
    layout->addStretch();
    return page;
}

} // namespace velorine::admin
