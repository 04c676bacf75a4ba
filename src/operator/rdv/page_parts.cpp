#include "page_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace velorine::op {

QWidget* noticeBox(const QString& text, const QColor& color, const QString& icon, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("noticeBox"));
    QColor tint = color;
    tint.setAlphaF(0.15);
    box->setStyleSheet(QStringLiteral("#noticeBox { background-color: %1; border-radius: 8px; }")
                           .arg(tint.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    auto* iconLabel = new QLabel(icon, box);
    iconLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(color.name()));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* textLabel = new QLabel(text, box);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(color.darker(130).name()));
    row->addWidget(textLabel, 1);
    return box;
}

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(0, 12, 0, 4);
    return label;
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

QProgressBar* busyBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    return bar;
}

} // namespace velorine::op
