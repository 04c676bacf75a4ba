/*
 * A singleton relay: show and showBottom only emit signals, and whatever is connected to them,
 * such as a NoticeOverlay, displays them.
 */
#include "app/notices.h"

#include <QDebug>

namespace velorine {

Notices& Notices::instance()
{
    static Notices notices;
    return notices;
}

void Notices::show(const QString& title, const QString& text)
{
    emit noticeRequested(title, text);
}

void Notices::showBottom(const QString& text, const QColor& color)
{
    emit bottomMessageRequested(text, color);
}

} // namespace velorine
