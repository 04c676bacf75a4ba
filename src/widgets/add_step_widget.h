#pragma once

// An inline editor for one new line of text: a bold title, an outlined field showing a hint, and the
// buttons "Enregistrer" and "Annuler". It never clears the text itself; the caller's actions do.

#include <QProperty>
#include <QWidget>

class QLineEdit;

namespace velorine {

class ActionButton;
class CancelButton;

class AddStepWidget : public QWidget
{
    Q_OBJECT

public:
    AddStepWidget(const QString& title, const QString& hint, QWidget* parent = nullptr);

    // Binds the field to a text owned by the caller, both ways. The owner must outlive the editor.
    void bindText(QBindable<QString> text);
    QString text() const;

    QLineEdit* lineEdit() const { return m_edit; }
    ActionButton* saveButton() const { return m_save; }
    CancelButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // "Enregistrer" (or Enter) with a text that is not blank once trimmed; gives the trimmed text.
    void saveRequested(const QString& text);
    // "Annuler" (or Escape).
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void save();

    QLineEdit* m_edit;
    ActionButton* m_save;
    CancelButton* m_cancel;
    QBindable<QString> m_bound;
    QPropertyNotifier m_boundNotifier;
};

} // namespace velorine
