#pragma once

// The project card at the top of both sidebars: a progress ring around the project's image, its name,
// and its release time in a small badge.

#include "widgets/app_constants.h"

#include <QWidget>

namespace velorine {

class DateBadge;
class ElidedLabel;

// Each blank-separated word with its first letter in capitals and the rest in small letters.
QString capitalizeWords(const QString& text);
// The date as the French abbreviated form, for example "16 déc. 2026".
QString formatReleaseDate(const QDateTime& time);

class ProjectCard : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectCard(const ProjectCardData& data = data_Project(), QWidget* parent = nullptr);

    QString nameText() const;
    QString releaseText() const;

private:
    ElidedLabel* m_name;
    DateBadge* m_badge;
};

} // namespace velorine
