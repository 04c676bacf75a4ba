#pragma once

// The prerequisites box of the booking and move pages: a tinted, rounded box with an icon, a bold title and
// one bullet line per prerequisite. With no prerequisite it draws nothing.

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace velorine::op {

class PrerequisContainer : public QWidget
{
    Q_OBJECT

public:
    inline static const QString defaultTitle = QStringLiteral("Prérequis nécessaires :");
    inline static const QColor orange = QColor(0xFF, 0x98, 0x00);
    inline static const QString warningIcon = QStringLiteral("⚠");

    // `icon` is a glyph, drawn in the accent colour.
    PrerequisContainer(const QString& title, const QStringList& items, const QColor& accent = orange,
                       const QString& icon = warningIcon, QWidget* parent = nullptr);

    QStringList items() const { return _items; }

private:
    QStringList _items;
};

} // namespace velorine::op
