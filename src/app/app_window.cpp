#include "app/app_window.h"

#include "app/navigation.h"
#include "app/notice_overlay.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace velorine {

AppWindow::AppWindow(QWidget* parent)
    : QWidget(parent)
    , screens_(new QStackedWidget(this))
    , overlay_(new NoticeOverlay(this))
{
    setWindowTitle(QStringLiteral("Velorine"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screens_);
    navigation().attach(screens_);
    resize(1280, 820);
}

} // namespace velorine
