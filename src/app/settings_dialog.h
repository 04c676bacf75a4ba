#pragma once

#include <QDialog>

namespace velorine {

class CustomTextField;

// "Paramètres": the service address (editable; it applies at the next sign-in) and the version.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    CustomTextField* addressField() const { return address_; }

    // Checks the address; when accepted, keeps it for the next sign-in and closes.
    void save();

private:
    CustomTextField* address_;
};

// Opens the dialog over `parent` (deleted when closed).
SettingsDialog* openSettingsDialog(QWidget* parent);

// The terms of use: opens the address set as "cgu_url" in the configuration, or shows the text.
void openTermsDialog(QWidget* parent);

} // namespace velorine
