#pragma once

// An on/off switch. It shows a value and reports the user's wish to change it; the owner decides
// whether the value changes (a status switch, for instance, moves only once the service agreed).

#include <QAbstractButton>
#include <QProperty>
#include <QVariantAnimation>

namespace velorine {

class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool value() const { return m_value; }
    // Shows `value`; reports no change request.
    void setValue(bool value);
    // Shows a flag owned elsewhere and redraws whenever it changes. The owner must outlive the switch.
    void follow(QBindable<bool> flag);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user clicked the switch or pressed Space on it, asking for `value`.
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_value = false;
    qreal m_knob = 0; // 0 off, 1 on
    QVariantAnimation m_slide;
    QPropertyNotifier m_followNotifier;
};

} // namespace velorine
