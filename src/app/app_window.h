#pragma once

#include <QWidget>

class QStackedWidget;

namespace velorine {

class NoticeOverlay;

// The single main window: the navigation's screens fill it, notices float above them.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget* parent = nullptr);

    QStackedWidget* screens() const { return screens_; }
    NoticeOverlay* overlay() const { return overlay_; }

private:
    QStackedWidget* screens_;
    NoticeOverlay* overlay_;
};

} // namespace velorine
