#pragma once

// One line of text cut with an ellipsis when it does not fit.

#include "widgets/app_constants.h"

#include <QWidget>

namespace velorine {

class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedLabel(TextStyle Theme::*style, const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text as drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont styledFont() const;

    TextStyle Theme::*m_style;
    QString m_text;
};

} // namespace velorine
