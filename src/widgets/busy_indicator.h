#pragma once

// A small turning arc: the circular progress indicator shown while something is under way.

#include <QVariantAnimation>
#include <QWidget>

namespace velorine {

class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    // The arc's colour role; the window text colour by default.
    void setColorRole(QPalette::ColorRole role);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation m_turn;
    QPalette::ColorRole m_role = QPalette::WindowText;
};

} // namespace velorine
