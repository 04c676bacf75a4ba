/*
 * Shows a tinted box with an icon-and-title header and one bullet line per item. An empty list
 * yields a hidden widget that takes no room. sizedLabel gives every label a pixel size, an
 * optional bold weight and word wrap.
 */
#include "prerequis_container.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velorine::op {

namespace {

QLabel* sizedLabel(const QString& text, int pixelSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

PrerequisContainer::PrerequisContainer(const QString& title, const QStringList& items, const QColor& accent,
                                       const QString& icon, QWidget* parent)
    : QWidget(parent)
    , _items(items)
{
    if (items.isEmpty()) {
        hide();
        // Besides hiding the widget, the Ignored size policy keeps layouts from reserving any
        // space for it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }

    auto* outer = new QVBoxLayout(this);
    // The bottom margin of 16 separates the box from what follows.
    outer->setContentsMargins(0, 0, 0, 16);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("prerequisBox"));
    QColor tint = accent;
    tint.setAlphaF(0.15);
    // The tint scheme matches noticeBox: the accent at 15 % alpha behind rounded corners.
    box->setStyleSheet(QStringLiteral("#prerequisBox { background-color: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    outer->addWidget(box);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* iconLabel = sizedLabel(icon, 18, false, box);
    iconLabel->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    // The icon glyph must not wrap, so the title takes the stretch instead.
    iconLabel->setWordWrap(false);
    header->addWidget(iconLabel);
    header->addWidget(sizedLabel(title, 16, true, box), 1);
    column->addLayout(header);
    column->addSpacing(6);

    for (const QString& item : items) {
        auto* line = sizedLabel(QStringLiteral("• ") + item, 14, false, box);
        // A small vertical margin spaces the bullets, since the column itself has no spacing.
        line->setContentsMargins(0, 2, 0, 2);
        column->addWidget(line);
    }
}

} // namespace velorine::op
