#pragma once

// What the information sheet says about a centre, line by line, with the rules for absent or mistyped values
// applied: a missing text or number shows "-", a yes/no shows "Oui" or "Non" (and "-" when it is not a
// yes/no).

#include "wire/directory.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velorine::op {

struct CentreSheet
{
    // A marked entry of an expandable section: its label as title and its value below.
    struct Entry
    {
        QString marker;
        QString title;
        QString value;
    };
    struct Day
    {
        QString name;
        QStringList ranges;
    };

    QString nom;
    // "Responsable : …", "Telephone :  …".
    QStringList identity;
    // "Email : …" to "Nouveau patient : …".
    QStringList rules;
    QList<Day> horaires;
    QList<Entry> acces;
    QList<Entry> tarifs;
    // Empty when the section is not shown.
    QStringList preparerVisite;

    static CentreSheet of(const Centre& centre);
};

} // namespace velorine::op
