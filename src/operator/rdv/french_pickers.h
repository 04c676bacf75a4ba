#pragma once

#include <QDate>
#include <QDialog>
#include <QTime>

class QCalendarWidget;
class QTimeEdit;

namespace velorine::op {

// The French locale every picker of the call pages is shown in.
QLocale frenchLocale();

// Time of day as the call pages display it: 24-hour, zero-padded ("09:05").
QString formatHeure(const QTime& time);

// Where an end-time picker opens: one hour after the start, same minutes. A start in the last hour of the
// day would give hour 24, which a time of day cannot hold: the picker then opens at 23:59.
QTime endTimePickerStart(const QTime& start);

// A date picker in French, limited to [first, last]. Non-blocking: open() it and listen to datePicked.
// Cancelling emits nothing.
class FrenchDatePicker : public QDialog
{
    Q_OBJECT
public:
    FrenchDatePicker(const QDate& initial, const QDate& first, const QDate& last, QWidget* parent = nullptr);

    QDate selectedDate() const;
    void setSelectedDate(const QDate& date);

signals:
    void datePicked(const QDate& date);

private:
    QCalendarWidget* _calendar;
};

// A 24-hour time picker in French. Non-blocking like FrenchDatePicker.
class FrenchTimePicker : public QDialog
{
    Q_OBJECT
public:
    explicit FrenchTimePicker(const QTime& initial, QWidget* parent = nullptr);

    QTime selectedTime() const;
    void setSelectedTime(const QTime& time);

signals:
    void timePicked(const QTime& time);

private:
    QTimeEdit* _edit;
};

} // namespace velorine::op
