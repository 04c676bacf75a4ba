#pragma once

#include "app/icons.h"

#include <QString>
#include <QWidget>
#include <array>

namespace velorine::admin {

// The eight back-office pages, in sidebar order.
struct AdminPageEntry
{
    Icon icon;
    QString label;
};

const std::array<AdminPageEntry, 8>& adminPageEntries();

// Builds the page at `index`; pages not built yet show their title and an empty area.
QWidget* buildAdminPage(int index);

} // namespace velorine::admin
