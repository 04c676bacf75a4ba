#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace velorine {

// Line icons of the sidebars, drawn with the painter in the colour given, so that they follow the
// theme and the selection without image files.
enum class Icon
{
    Dashboard,
    Operators,
    Centres,
    Practitioner,
    Specialty,
    Documents,
    Emergency,
    History,
    Settings,
    Logout,
    Brightness,
    Calendar,
    CalendarMove,
    Info,
};

void paintIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color);

// The icon as a QIcon of the given size (for buttons and menus).
QIcon makeIcon(Icon icon, const QColor& color, int size = 24);

} // namespace velorine
