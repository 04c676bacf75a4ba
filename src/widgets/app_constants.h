#pragma once

// Application-wide constants: the light and dark themes and the project card's data.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace velorine {

// A named text style: size and weight, with the colour the theme gives it.
struct TextStyle
{
    int pixelSize;
    QFont::Weight weight;
    QColor color;

    // `base` with this style's size and weight; the colour is left to the palette.
    QFont font(const QFont& base = QFont()) const;
};

struct Theme
{
    bool dark;
    QColor primary;       // navy, shared by both themes
    QColor accent;        // selected items, links, focus
    QColor background;    // page background
    QColor surface;       // cards, menus
    QColor fieldFill;     // filled text fields
    QColor text;          // body text
    QColor secondaryText; // labels, hints
    QColor divider;
    QColor error;
    QColor success;
    QColor onPrimary; // text on the primary colour

    TextStyle largeDisplay;  // page titles
    TextStyle mediumDisplay; // headings
    TextStyle body;
    TextStyle mediumTitle; // card titles

    // The palette that applies this theme to standard widgets.
    QPalette palette() const;
};

const Theme& lightTheme();
const Theme& darkTheme();

// The theme whose palette `palette` is, told apart by the lightness of its window colour. Widgets call
// this when they paint, so they follow a theme change without keeping colours of their own.
const Theme& themeOf(const QPalette& palette);
const Theme& themeOf(const QWidget* widget);

struct ProjectCardData
{
    double progress;
    QString image; // resource path
    QString name;
    QDateTime releaseTime;
};

// Built the first time it is read; its release time is that moment.
const ProjectCardData& data_Project();

} // namespace velorine
