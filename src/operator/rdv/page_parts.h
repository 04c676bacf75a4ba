#pragma once

// Small pieces shared by the booking and move pages.

#include <QColor>
#include <QString>

class QLabel;
class QLayout;
class QScrollArea;
class QWidget;

namespace velorine::op {

inline const QColor noticeOrange = QColor(0xFF, 0x98, 0x00);
inline const QColor noticeRed = QColor(0xD3, 0x2F, 0x2F);

// A rounded box tinted with `color`, holding the icon glyph and the text.
QWidget* noticeBox(const QString& text, const QColor& color, const QString& icon, QWidget* parent);
// A grey, centred, wrapped line for empty states.
QLabel* placeholderText(const QString& text, QWidget* parent);
// A frameless vertical scroll area around `content`, which it owns.
QScrollArea* scrollingPane(QWidget* content, QWidget* parent);
// Deletes every item of `layout` and the widgets they hold.
void clearLayout(QLayout* layout);

} // namespace velorine::op
