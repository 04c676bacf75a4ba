/*
 * Builds a light and a dark Theme once each and turns a Theme into a QPalette. themeOf finds the
 * theme back from a palette's window colour, so any widget gets its theme from the palette it
 * inherits. TextStyle turns a size and weight into a font.
 */
#include "widgets/app_constants.h"

#include <QWidget>

namespace velorine {
namespace {

const QColor navy(0x0B, 0x24, 0x47);

Theme makeLight()
{
    const QColor text(0x1B, 0x23, 0x33);
    return Theme{
        .dark = false,
        .primary = navy,
        .accent = QColor(0x0F, 0x4C, 0x81),
        .background = QColor(0xF4, 0xF8, 0xFF),
        .surface = Qt::white,
        .fieldFill = Qt::white,
        .text = text,
        .secondaryText = QColor(0x5B, 0x67, 0x7A),
        .divider = QColor(0xD9, 0xE1, 0xEC),
        .error = QColor(0xC6, 0x28, 0x28),
        .success = QColor(0x2E, 0x7D, 0x32),
        .onPrimary = Qt::white,
        .largeDisplay = {28, QFont::Bold, navy},
        .mediumDisplay = {18, QFont::DemiBold, navy},
        .body = {14, QFont::Normal, text},
        .mediumTitle = {16, QFont::DemiBold, text},
    };
}

Theme makeDark()
{
    const QColor text(0xE8, 0xEE, 0xF8);
    return Theme{
        .dark = true,
        .primary = navy,
        .accent = QColor(0x8F, 0xB8, 0xF0),
        .background = navy,
        .surface = QColor(0x15, 0x33, 0x5E),
        .fieldFill = QColor(0x1F, 0x3A, 0x63),
        .text = text,
        .secondaryText = QColor(0xA9, 0xB8, 0xCF),
        .divider = QColor(0x2C, 0x48, 0x72),
        .error = QColor(0xFF, 0x8A, 0x80),
        .success = QColor(0x81, 0xC7, 0x84),
        .onPrimary = Qt::white,
        .largeDisplay = {28, QFont::Bold, text},
        .mediumDisplay = {18, QFont::DemiBold, text},
        .body = {14, QFont::Normal, text},
        .mediumTitle = {16, QFont::DemiBold, text},
    };
}

} // namespace

QFont TextStyle::font(const QFont& base) const
{
    // The base font keeps its family and other attributes; only pixel size and weight are
    // overridden.
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QPalette Theme::palette() const
{
    QPalette p;
    // Active and inactive windows get the same colours, so losing window focus changes nothing.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, fieldFill);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, secondaryText);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, error);
        p.setColor(group, QPalette::Highlight, dark ? accent : primary);
        // Highlight and link colours depend on the dark flag rather than on one theme field, so
        // the two themes differ here by more than their fields.
        p.setColor(group, QPalette::HighlightedText, dark ? navy : onPrimary);
        p.setColor(group, QPalette::Link, dark ? accent : QColor(0x15, 0x65, 0xC0));
        p.setColor(group, QPalette::LinkVisited, dark ? accent : QColor(0x15, 0x65, 0xC0));
        p.setColor(group, QPalette::ToolTipBase, dark ? surface : navy);
        p.setColor(group, QPalette::ToolTipText, dark ? text : onPrimary);
        p.setColor(group, QPalette::Mid, divider);
        p.setColor(group, QPalette::Midlight, divider);
        p.setColor(group, QPalette::Light, dark ? surface.lighter(130) : QColor(Qt::white));
        p.setColor(group, QPalette::Dark, secondaryText);
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    // The disabled group overrides only these roles, greying text and showing fields on the
    // background colour.
    const QColor disabledText = dark ? QColor(0x6D, 0x80, 0x9C) : QColor(0x9A, 0xA3, 0xB0);
    p.setColor(QPalette::Disabled, QPalette::Window, background);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, background);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, surface);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, divider);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

const Theme& lightTheme()
{
    // Built on first use and kept for the program's life, so the returned reference never dangles.
    static const Theme theme = makeLight();
    return theme;
}

const Theme& darkTheme()
{
    static const Theme theme = makeDark();
    return theme;
}

const Theme& themeOf(const QPalette& palette)
{
    // Theme::palette() places the theme's background in the Window role, so the check sorts by
    // that colour; lightness runs 0 to 255, and below 128 picks the dark theme.
    return palette.color(QPalette::Window).lightness() < 128 ? darkTheme() : lightTheme();
}

const Theme& themeOf(const QWidget* widget)
{
    // The widget must not be null; its own or inherited palette decides.
    return themeOf(widget->palette());
}

const ProjectCardData& data_Project()
{
    // A function-local static, so releaseTime is the time of the first call and does not change on
    // later calls.
    static const ProjectCardData data{
        .progress = 0.9,
        .image = QStringLiteral(":/assets/web_logo.png"),
        .name = QStringLiteral("Brevalo"),
        .releaseTime = QDateTime::currentDateTime(),
    };
    return data;
}

} // namespace velorine
