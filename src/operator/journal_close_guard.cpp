/*
 * An application-wide event filter, owned by the outbox, stops top-level windows from closing
 * while journals wait unless the user confirms in a warning box. installJournalCloseGuard looks
 * for the filter by its object name among the outbox's direct children, so installing it twice
 * adds nothing. Because the filter is a child of the outbox, it is deleted with the outbox.
 */
#include "operator/journal_close_guard.h"

#include "operator/journal_outbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace velorine::op {

namespace {
class JournalCloseGuard : public QObject
{
public:
    explicit JournalCloseGuard(JournalOutbox& outbox)
        : QObject(&outbox)
        , m_outbox(&outbox)
    {
        setObjectName(QStringLiteral("JournalCloseGuard"));
        // Filtering on the application lets the guard see the Close event of every window without
        // knowing any of them.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !m_outbox)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The exact comparison with Qt::Window lets dialogs, tool windows and child widgets close
        // unasked.
        if (!widget || widget->windowType() != Qt::Window)
            return false;
        if (confirmCloseWithPendingJournals(*m_outbox, widget))
            return false;
        // Ignoring keeps the window open; returning true stops the event from reaching the widget.
        event->ignore();
        return true;
    }

private:
    QPointer<JournalOutbox> m_outbox;
};
} // namespace

void installJournalCloseGuard(JournalOutbox& outbox)
{
    // The name matched here is the one the constructor sets.
    if (outbox.findChild<QObject*>(QStringLiteral("JournalCloseGuard"), Qt::FindDirectChildrenOnly))
        return;
    new JournalCloseGuard(outbox);
}

bool confirmCloseWithPendingJournals(const JournalOutbox& outbox, QWidget* window)
{
    if (!outbox.hasPending())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velorine"),
                    QString::fromUtf8(closeWithPendingJournals), QMessageBox::Yes | QMessageBox::No, window);
    // No is the default, so pressing Enter keeps the window open.
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Quitter"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Annuler"));
    return box.exec() == QMessageBox::Yes;
}

} // namespace velorine::op
