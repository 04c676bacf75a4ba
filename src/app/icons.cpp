#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace velorine {

namespace {

// Every icon is drawn in a 24 x 24 box.
QPainterPath outline(Icon icon)
{
    QPainterPath path;
    switch (icon) {
    case Icon::Dashboard:
        path.addRoundedRect(3, 3, 8, 10, 1.5, 1.5);
        path.addRoundedRect(13, 3, 8, 6, 1.5, 1.5);
        path.addRoundedRect(3, 15, 8, 6, 1.5, 1.5);
        path.addRoundedRect(13, 11, 8, 10, 1.5, 1.5);
        break;
    case Icon::Operators:
        path.addEllipse(QPointF(12, 8), 4, 4);
        path.moveTo(4, 21);
        path.cubicTo(4, 15, 20, 15, 20, 21);
        path.moveTo(6.5, 9);
        path.lineTo(6.5, 7);
        path.cubicTo(6.5, 1.5, 17.5, 1.5, 17.5, 7);
        path.lineTo(17.5, 9);
        break;
    case Icon::Centres:
        path.addRect(4, 7, 16, 14);
        path.moveTo(2, 7);
        path.lineTo(12, 2);
        path.lineTo(22, 7);
        path.addRect(10, 15, 4, 6);
        path.moveTo(12, 9);
        path.lineTo(12, 13);
        path.moveTo(10, 11);
        path.lineTo(14, 11);
        break;
    case Icon::Practitioner:
        path.moveTo(6, 3);
        path.lineTo(6, 9);
        path.cubicTo(6, 13, 12, 13, 12, 9);
        path.lineTo(12, 3);
        path.moveTo(9, 12);
        path.lineTo(9, 16);
        path.cubicTo(9, 21, 18, 21, 18, 15);
        path.lineTo(18, 13);
        path.addEllipse(QPointF(18, 11), 2, 2);
        break;
    case Icon::Specialty:
        path.moveTo(12, 3);
        path.lineTo(14.6, 8.6);
        path.lineTo(20.5, 9.3);
        path.lineTo(16.2, 13.4);
        path.lineTo(17.3, 19.5);
        path.lineTo(12, 16.5);
        path.lineTo(6.7, 19.5);
        path.lineTo(7.8, 13.4);
        path.lineTo(3.5, 9.3);
        path.lineTo(9.4, 8.6);
        path.closeSubpath();
        break;
    case Icon::Documents:
        path.moveTo(6, 3);
        path.lineTo(14, 3);
        path.lineTo(19, 8);
        path.lineTo(19, 21);
        path.lineTo(6, 21);
        path.closeSubpath();
        path.moveTo(14, 3);
        path.lineTo(14, 8);
        path.lineTo(19, 8);
        path.moveTo(9, 13);
        path.lineTo(16, 13);
        path.moveTo(9, 17);
        path.lineTo(16, 17);
        break;
    case Icon::Emergency:
        path.moveTo(12, 3);
        path.lineTo(22, 20);
        path.lineTo(2, 20);
        path.closeSubpath();
        path.moveTo(12, 9);
        path.lineTo(12, 14);
        path.moveTo(12, 16.5);
        path.lineTo(12, 17.2);
        break;
    case Icon::History:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(12, 7);
        path.lineTo(12, 12);
        path.lineTo(16, 14);
        break;
    case Icon::Settings: {
        path.addEllipse(QPointF(12, 12), 3, 3);
        constexpr int teeth = 8;
        QPolygonF gear;
        for (int i = 0; i < teeth * 4; ++i) {
            const double angle = (i + 0.5) * M_PI / (teeth * 2);
            const double radius = (i / 2) % 2 == 0 ? 9.5 : 7;
            gear << QPointF(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
        }
        gear << gear.front();
        path.addPolygon(gear);
        break;
    }
    case Icon::Logout:
        path.moveTo(14, 4);
        path.lineTo(5, 4);
        path.lineTo(5, 20);
        path.lineTo(14, 20);
        path.moveTo(10, 12);
        path.lineTo(21, 12);
        path.moveTo(17, 8);
        path.lineTo(21, 12);
        path.lineTo(17, 16);
        break;
    case Icon::Brightness: {
        path.addEllipse(QPointF(12, 12), 4.5, 4.5);
        for (int i = 0; i < 8; ++i) {
            const double angle = i * M_PI / 4;
            path.moveTo(12 + 7 * std::cos(angle), 12 + 7 * std::sin(angle));
            path.lineTo(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle));
        }
        break;
    }
    case Icon::Calendar:
    case Icon::CalendarMove:
        path.addRoundedRect(3, 5, 18, 16, 2, 2);
        path.moveTo(3, 10);
        path.lineTo(21, 10);
        path.moveTo(8, 3);
        path.lineTo(8, 7);
        path.moveTo(16, 3);
        path.lineTo(16, 7);
        if (icon == Icon::CalendarMove) {
            path.moveTo(7, 15.5);
            path.lineTo(17, 15.5);
            path.moveTo(14, 13);
            path.lineTo(17, 15.5);
            path.lineTo(14, 18);
        } else {
            path.moveTo(12, 12.5);
            path.lineTo(12, 18.5);
            path.moveTo(9, 15.5);
            path.lineTo(15, 15.5);
        }
        break;
    case Icon::Info:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(12, 11);
        path.lineTo(12, 17);
        path.moveTo(12, 7.5);
        path.lineTo(12, 8.2);
        break;
    }
    return path;
}

} // namespace

void paintIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(box.width(), box.height());
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(icon));
    painter.restore();
}

QIcon makeIcon(Icon icon, const QColor& color, int size)
{
    QIcon result;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintIcon(painter, icon, QRectF(0, 0, size, size), color);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace velorine
