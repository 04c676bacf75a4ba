/*
 * Builders for the small widgets the booking and move pages share: tinted notice boxes, grey
 * empty-state lines, frameless vertical scroll panes, and layout clearing.
 */
#include "page_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

namespace velorine::op {

QWidget* noticeBox(const QString& text, const QColor& color, const QString& icon, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("noticeBox"));
    QColor tint = color;
    // A 15 % alpha gives a tint; for 0xFF9800, HexArgb yields "#26ff9800", since 0.15 × 255 rounds
    // to 0x26.
    tint.setAlphaF(0.15);
    // The selector is scoped to the object name, so the background does not cascade into the child
    // labels.
    box->setStyleSheet(QStringLiteral("#noticeBox { background-color: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    auto* iconLabel = new QLabel(icon, box);
    iconLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(color.name()));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* textLabel = new QLabel(text, box);
    textLabel->setWordWrap(true);
    // The text is drawn 30 % darker than the accent so it stays readable on the light tint.
    textLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(color.darker(130).name()));
    row->addWidget(textLabel, 1);
    return box;
}

QLabel* placeholderText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    label->setPalette(palette);
    return label;
}

QScrollArea* scrollingPane(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // With widgetResizable set and no horizontal bar, the content takes the pane's width and
    // wrapped labels reflow.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

void clearLayout(QLayout* layout)
{
    // takeAt(0) returns null once the layout is empty. Items that hold no widget only have the
    // item itself deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace velorine::op
