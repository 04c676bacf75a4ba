#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class QApplication;

namespace velorine {

// Names, version, default locale "fr_FR" and Qt's own French translations.
void configureApplication(QApplication& app);

// Resolves the service address (command line, environment, configuration, default) and makes it
// the address of every request; returns why it was refused, if it was.
std::optional<QString> applyServiceAddress();

// Registers the theme controller and repaints the whole application whenever its mode changes.
void installTheme();

// Reads the stored token; when there is one it becomes the session's token (expired or not), and
// the returned route is the first screen by the token rule.
QCoro::Task<QString> restoreSession();

// Shown instead of the sign-in screen when the service address is refused: says why, and lets the
// user enter another address.
class RefusedAddressPage : public QWidget
{
    Q_OBJECT
public:
    explicit RefusedAddressPage(const QString& reason, QWidget* parent = nullptr);
};

} // namespace velorine
