#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace velorine {

// What controllers use to tell the user something, without knowing any widget: a transient
// notice (title and text at the top of the window for 3 s) or a bottom message (one line at the
// bottom of the window for 4 s, optionally coloured). A NoticeOverlay on the main window shows them.
class Notices : public QObject
{
    Q_OBJECT
public:
    static Notices& instance();

    void show(const QString& title, const QString& text);
    void showBottom(const QString& text, const QColor& color = {});

    static inline const QColor success{0x2E, 0x7D, 0x32};
    static inline const QColor failure{0xC6, 0x28, 0x28};

signals:
    void noticeRequested(const QString& title, const QString& text);
    void bottomMessageRequested(const QString& text, const QColor& color);

private:
    Notices() = default;
};

inline Notices& notices()
{
    return Notices::instance();
}

} // namespace velorine
