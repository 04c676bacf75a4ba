#pragma once

// Small presentation helpers shared by the forms: headings, labelled switches, "label: value" lines.

#include "widgets/app_constants.h"

#include <QLabel>
#include <QProperty>

namespace velorine {

class ToggleSwitch;

// A label drawn in one of the theme's named text styles; it takes the style's colour of whichever theme
// is in force, and changes with it.
class ThemedLabel : public QLabel
{
    Q_OBJECT

public:
    using Style = TextStyle Theme::*;

    ThemedLabel(Style style, const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    Style m_style;
};

// A labelled on/off row bound to a flag: the switch shows the flag and redraws when it changes; moving
// the switch (or clicking the row) writes the new value into the flag and does nothing else. The flag's
// owner must outlive the row.
class SwitchRow : public QWidget
{
    Q_OBJECT

public:
    SwitchRow(const QString& label, QBindable<bool> flag, QWidget* parent = nullptr);

    ToggleSwitch* toggle() const { return m_switch; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ToggleSwitch* m_switch;
};

// A section heading in the medium display style.
ThemedLabel* sectionTitle(const QString& text, QWidget* parent = nullptr);

SwitchRow* switcher(const QString& label, QBindable<bool> flag, QWidget* parent = nullptr);

// One line: the label followed by ": " in bold, then the value, both in the medium display style.
ThemedLabel* boldLabelText(const QString& label, const QString& value, QWidget* parent = nullptr);

} // namespace velorine
