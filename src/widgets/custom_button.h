#pragma once

// The wide primary button of the forms. While busy it is disabled and shows only a small spinner.

#include <QAbstractButton>
#include <QProperty>

namespace velorine {

class BusyIndicator;

class CustomButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CustomButton(const QString& label, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    // Follows a busy flag owned by a controller, which must outlive the button.
    void bindBusy(QBindable<bool> busy);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BusyIndicator* m_spinner;
    bool m_busy = false;
    QPropertyNotifier m_busyNotifier;
};

} // namespace velorine
