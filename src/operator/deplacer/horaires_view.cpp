/*
 * Builds the read-only hours column for a Schedule as one widget whose labels are all its
 * children, so the returned pointer carries the whole view. A schedule with no day yields a single
 * grey notice. Otherwise each day, in the schedule's own order, adds a bold capitalised heading,
 * then either a grey "no slot" line or one bullet line per range formatted with _fmt.
 */
#include "horaires_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velorine::op {

namespace {

// The colour is set through the palette's WindowText role, which affects only this label.
QLabel* greyLine(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x75, 0x75, 0x75));
    label->setPalette(palette);
    return label;
}

QString capitalised(const QString& day)
{
    // Guarded for the empty string; only the first character is upper-cased, so "lundi" becomes
    // "Lundi".
    return day.isEmpty() ? day : day.left(1).toUpper() + day.mid(1);
}

} // namespace

QWidget* buildHoraires(const Schedule& hours, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("horaires"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (hours.isEmpty()) {
        column->addWidget(greyLine(QStringLiteral("Aucun horaire disponible"), view));
        return view;
    }
    for (const auto& [day, ranges] : hours) {
        auto* name = new QLabel(capitalised(day), view);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // The 6-pixel top margin separates a day from the previous day's ranges, since the column
        // spacing is only 2.
        name->setContentsMargins(0, 6, 0, 0);
        column->addWidget(name);
        if (ranges.isEmpty()) {
            column->addWidget(greyLine(QStringLiteral("— Aucun créneau"), view));
            continue;
        }
        for (const TimeRange& range : ranges)
            column->addWidget(new QLabel(
                QStringLiteral("• ") + _fmt(range.start) + QStringLiteral(" - ") + _fmt(range.end), view));
    }
    return view;
}

} // namespace velorine::op
