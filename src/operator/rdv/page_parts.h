#pragma once

// Small pieces shared by the booking and move pages.

#include <QColor>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

namespace velorine::op {

inline const QColor noticeOrange = QColor(0xFF, 0x98, 0x00);
inline const QColor noticeRed = QColor(0xD3, 0x2F, 0x2F);

// A rounded box tinted with `color`, holding the icon glyph and the text.
QWidget* noticeBox(const QString& text, const QColor& color, const QString& icon, QWidget* parent);
// A heading above a group of fields.
QLabel* sectionHeading(const QString& text, QWidget* parent);
// A grey, centred, wrapped line for empty states.
QLabel* placeholderText(const QString& text, QWidget* parent);
// A thin indeterminate progress bar.
QProgressBar* busyBar(QWidget* parent);

} // namespace velorine::op
