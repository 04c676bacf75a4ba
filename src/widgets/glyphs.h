#pragma once

// Small line icons drawn with the painter, in whatever colour the caller's palette gives, so they follow
// the theme without image files.

#include <QAbstractButton>
#include <QColor>
#include <QRectF>

class QPainter;

namespace velorine {

enum class Glyph
{
    Eye,
    EyeOff,
    Add,
    Close,
    ChevronDown
};

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color);

// A round, flat button showing one glyph; its tooltip is also its accessible name.
class IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit IconButton(Glyph glyph, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    void setToolTipText(const QString& text);
    // The palette role of the glyph's colour; the window text colour by default.
    void setColorRole(QPalette::ColorRole role);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph m_glyph;
    QPalette::ColorRole m_role = QPalette::WindowText;
    bool m_hovered = false;
};

} // namespace velorine
