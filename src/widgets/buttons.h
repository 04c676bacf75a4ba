#pragma once

// The three small button styles of the forms.

#include "widgets/glyphs.h"

#include <QAbstractButton>
#include <QPushButton>

namespace velorine {

// A push button that Enter presses as well as Space, once it has the focus.
class FormButton : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A raised button in the primary colour.
class ActionButton : public FormButton
{
    Q_OBJECT

public:
    explicit ActionButton(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A flat text button labelled "Annuler".
class CancelButton : public FormButton
{
    Q_OBJECT

public:
    explicit CancelButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A round "+" button with a tooltip. Its anchor key names it, so that a pop-up picker can find the button
// and open just below it (see anchorRect()).
class AddIconButton : public IconButton
{
    Q_OBJECT

public:
    AddIconButton(const QString& anchorKey, const QString& tooltip, QWidget* parent = nullptr);

    QString anchorKey() const { return objectName(); }
    // The button's rectangle in global screen coordinates.
    QRect anchorRect() const;
};

} // namespace velorine
