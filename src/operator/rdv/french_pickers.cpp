/*
 * Provides French-locale helpers and two dialogs that pick a date or a time. Each dialog emits its
 * value from its own accepted signal, so OK and, for dates, activating a day both publish it, and
 * Cancel publishes nothing. frenchButtons builds the shared OK/Annuler row and wires it to accept
 * and reject.
 */
#include "french_pickers.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velorine::op {

namespace {

QDialogButtonBox* frenchButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The texts are set explicitly so the buttons read the same whatever the system language.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

QLocale frenchLocale()
{
    return QLocale(QLocale::French, QLocale::France);
}

QString formatHeure(const QTime& time)
{
    // Hours and minutes are zero-padded; 9:05 gives "09:05".
    return time.toString(QStringLiteral("HH:mm"));
}

QTime endTimePickerStart(const QTime& start)
{
    // For example, 23:30 gives 23:59, and 14:20 gives 15:20.
    if (start.hour() >= 23)
        return QTime(23, 59);
    return QTime(start.hour() + 1, start.minute());
}

FrenchDatePicker::FrenchDatePicker(const QDate& initial, const QDate& first, const QDate& last,
                                   QWidget* parent)
    : QDialog(parent)
    , _calendar(new QCalendarWidget(this))
{
    setWindowTitle(QStringLiteral("Choisir une date"));
    setLocale(frenchLocale());
    _calendar->setLocale(frenchLocale());
    _calendar->setFirstDayOfWeek(Qt::Monday);
    _calendar->setGridVisible(true);
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendar->setDateRange(first, last);
    // qBound keeps the initial selection inside the range; an initial date before first opens on
    // first.
    _calendar->setSelectedDate(qBound(first, initial, last));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_calendar);
    layout->addWidget(frenchButtons(this));

    // Double-clicking or pressing Enter on a date accepts without OK.
    connect(_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    // Emitting from accepted covers both the OK button and activation.
    connect(this, &QDialog::accepted, this, [this] { emit datePicked(_calendar->selectedDate()); });
}

QDate FrenchDatePicker::selectedDate() const
{
    return _calendar->selectedDate();
}

void FrenchDatePicker::setSelectedDate(const QDate& date)
{
    _calendar->setSelectedDate(date);
}

FrenchTimePicker::FrenchTimePicker(const QTime& initial, QWidget* parent)
    : QDialog(parent)
    , _edit(new QTimeEdit(this))
{
    setWindowTitle(QStringLiteral("Choisir une heure"));
    setLocale(frenchLocale());
    _edit->setLocale(frenchLocale());
    _edit->setDisplayFormat(QStringLiteral("HH:mm"));
    // Seconds and milliseconds are dropped; an invalid initial time opens at 00:00.
    _edit->setTime(initial.isValid() ? QTime(initial.hour(), initial.minute()) : QTime(0, 0));
    _edit->setAlignment(Qt::AlignCenter);
    QFont big = _edit->font();
    // The point size is doubled so the digits are easy to read and hit.
    big.setPointSizeF(big.pointSizeF() * 2);
    _edit->setFont(big);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Heure (24 h)"), this));
    layout->addWidget(_edit);
    layout->addWidget(frenchButtons(this));

    connect(this, &QDialog::accepted, this, [this] { emit timePicked(_edit->time()); });
}

QTime FrenchTimePicker::selectedTime() const
{
    return _edit->time();
}

void FrenchTimePicker::setSelectedTime(const QTime& time)
{
    _edit->setTime(time);
}

} // namespace velorine::op
