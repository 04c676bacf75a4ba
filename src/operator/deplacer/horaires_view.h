#pragma once

// A practitioner's opening hours for display: per day, the day's name and its ranges.

#include "wire/schedule.h"

#include <QWidget>

namespace velorine::op {

// "Aucun horaire disponible" without any day; otherwise, per day in order, the name capitalised in bold then
// "— Aucun créneau" or one "• HH:MM - HH:MM" line per range.
QWidget* buildHoraires(const Schedule& hours, QWidget* parent = nullptr);

} // namespace velorine::op
