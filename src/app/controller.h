#pragma once

#include <QObject>

namespace velorine {

// Base of every screen controller. The registry runs onInit() once when the controller is
// registered (first loads start there) and onClose() when it removes the controller.
class Controller : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void onInit() {}
    virtual void onClose() {}
};

} // namespace velorine
