#pragma once

// The filled box of a form field with its floating label: the label rests inside the box while the field
// is empty and unfocused, and floats small at the top otherwise. Shared by the text field and the
// drop-down list.

#include <QVariantAnimation>
#include <QWidget>

class QLineEdit;

namespace velorine {

struct Theme;

// Strips an editor placed inside a painted box of its own frame and background. The colours are written
// out so that an application style sheet cannot override them; call it again when the theme changes.
void styleBareLineEdit(QLineEdit* edit, const Theme& theme);

class FieldFrame : public QWidget
{
    Q_OBJECT

public:
    explicit FieldFrame(const QString& label, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    // Whether the label floats at the top (the field has a value or the focus).
    void setFloated(bool floated);
    // Whether the field has the keyboard focus: label and bottom line in the accent colour.
    void setActive(bool active);
    void setError(bool error);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_label;
    bool m_floated = false;
    bool m_active = false;
    bool m_error = false;
    qreal m_progress = 0; // 0 resting, 1 floated
    QVariantAnimation m_float;
};

} // namespace velorine
