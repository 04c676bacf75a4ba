/*
 * Listens to the Notices signals and turns each request into a child QFrame of the window: notice
 * cards stacked down from the top edge, and at most one bottom bar. Cards beyond maxStacked wait
 * in a queue, as do bottom messages that arrive while a bar is shown; closing a card or the bar
 * shows the next waiting one, oldest first. relayout places everything from the window's current
 * size. The event filter on the window runs relayout again after resizes and added children, and a
 * filter on each card and bar closes it on a mouse release.
 */
#include "app/notice_overlay.h"

#include "app/notices.h"
#include "widgets/app_constants.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace velorine {

namespace {

constexpr int margin = 16;
constexpr int spacing = 8;
constexpr int noticeWidth = 420;

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text, so any markup in a message is shown as typed and not rendered.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

NoticeOverlay::NoticeOverlay(QWidget* window)
    : QObject(window)
    , window_(window)
    , bottomTimer_(new QTimer(this))
{
    bottomTimer_->setSingleShot(true);
    connect(bottomTimer_, &QTimer::timeout, this, &NoticeOverlay::dismissBottom);
    connect(&notices(), &Notices::noticeRequested, this, &NoticeOverlay::showNotice);
    connect(&notices(), &Notices::bottomMessageRequested, this, &NoticeOverlay::showBottom);
    window_->installEventFilter(this);
}

NoticeOverlay::~NoticeOverlay() = default;

void NoticeOverlay::setDurations(std::chrono::milliseconds notice, std::chrono::milliseconds bottom)
{
    noticeMs_ = notice;
    bottomMs_ = bottom;
}

std::vector<QFrame*> NoticeOverlay::visibleNotices() const
{
    std::vector<QFrame*> shown;
    for (const auto& card : cards_) {
        if (card)
            shown.push_back(card);
    }
    return shown;
}

QFrame* NoticeOverlay::bottomMessage() const
{
    return bottom_.data();
}

void NoticeOverlay::showNotice(const QString& title, const QString& text)
{
    // With four cards already up, a fifth request waits in the queue and is shown when one of them
    // closes.
    if (static_cast<int>(cards_.size()) >= maxStacked) {
        waitingNotices_.push_back({title, text});
        return;
    }
    present({title, text});
}

void NoticeOverlay::present(const Notice& notice)
{
    auto* card = new QFrame(window_);
    card->setObjectName("notice");
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    const Theme& theme = themeOf(window_);
    // Colours come from the theme at creation time; a card already shown keeps them.
    card->setStyleSheet(QString("QFrame#notice { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                "QLabel { color: %3; background: transparent; }")
                            .arg(theme.surface.name(), theme.divider.name(), theme.text.name()));
    card->setToolTip(tr("Cliquer pour fermer"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 10);
    auto* title = wrappedLabel(notice.title, card);
    title->setObjectName("noticeTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = wrappedLabel(notice.text, card);
    text->setObjectName("noticeText");
    layout->addWidget(title);
    layout->addWidget(text);
    card->installEventFilter(this);
    cards_.emplace_back(card);

    // The card is the timer's context, so the call is dropped if the card is deleted first.
    // dismiss also ignores cards that are no longer listed.
    QTimer::singleShot(noticeMs_, card, [this, card] { dismiss(card); });
    relayout();
    card->show();
    card->raise();
}

void NoticeOverlay::dismiss(QFrame* card)
{
    const auto shown = std::find(cards_.begin(), cards_.end(), card);
    if (shown == cards_.end())
        return; // closed by a click just before its time ran out
    cards_.erase(shown);
    card->hide();
    card->deleteLater();
    // One waiting notice replaces each card that closes, so the stack never exceeds maxStacked.
    if (!waitingNotices_.empty()) {
        const Notice next = waitingNotices_.front();
        waitingNotices_.pop_front();
        present(next);
    }
    relayout();
}

void NoticeOverlay::showBottom(const QString& text, const QColor& color)
{
    const BottomMessage message{text, color};
    if (bottom_) {
        // The same line again only keeps it on screen longer: repeated presses do not pile up.
        if (bottomShown_.text == text && bottomShown_.color == color && waitingBottom_.empty()) {
            bottomTimer_->start(bottomMs_);
            return;
        }
        // A different message, or a repeat while others are already waiting, goes to the back of
        // the queue.
        waitingBottom_.push_back(message);
        return;
    }
    presentBottom(message);
}

void NoticeOverlay::presentBottom(const BottomMessage& message)
{
    // An invalid colour, which is the default of Notices::showBottom, falls back to dark grey.
    const QColor background = message.color.isValid() ? message.color : QColor(0x32, 0x32, 0x32);
    auto* bar = new QFrame(window_);
    bar->setObjectName("bottomMessage");
    bar->setStyleSheet(QString("QFrame#bottomMessage { background: %1; border-radius: 6px; }"
                               "QLabel { color: #FFFFFF; background: transparent; }")
                           .arg(background.name()));
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* label = new QLabel(message.text, bar);
    label->setObjectName("bottomText");
    label->setTextFormat(Qt::PlainText);
    // One line: the bar grows in width, not in height.
    label->setWordWrap(false);
    layout->addWidget(label);
    bar->installEventFilter(this);
    bottom_ = bar;
    bottomShown_ = message;
    bottomTimer_->start(bottomMs_);
    relayout();
    bar->show();
    bar->raise();
}

void NoticeOverlay::dismissBottom()
{
    // Stopped first, so a bar closed by a click does not leave a running timer that would close
    // the next bar early.
    bottomTimer_->stop();
    if (bottom_) {
        bottom_->hide();
        bottom_->deleteLater();
        bottom_.clear();
    }
    if (!waitingBottom_.empty()) {
        const BottomMessage next = waitingBottom_.front();
        waitingBottom_.pop_front();
        presentBottom(next);
    }
}

void NoticeOverlay::relayout()
{
    // Cards are 420 px wide, or narrower to keep 16 px margins, with a floor of 120. A 300 px
    // window gives 268; a 100 px window gives 120.
    const int width = std::min(noticeWidth, window_->width() - 2 * margin);
    int y = margin;
    for (const auto& card : cards_) {
        if (!card)
            continue;
        card->setFixedWidth(std::max(width, 120));
        card->adjustSize();
        // Each card is centred horizontally and placed under the previous one with 8 px between
        // them.
        card->move((window_->width() - card->width()) / 2, y);
        card->raise();
        y += card->height() + spacing;
    }
    if (bottom_) {
        bottom_->setFixedWidth(std::max(window_->width() - 2 * margin, 120));
        bottom_->adjustSize();
        // The bar spans the window less the margins and sits 16 px above the bottom edge.
        bottom_->move(margin, window_->height() - bottom_->height() - margin);
        bottom_->raise();
    }
}

bool NoticeOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        // Deferred to the next event-loop pass so the window's new size applies first. A new child
        // of the window, a card included, also triggers a raise of all cards above it.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
            QTimer::singleShot(0, this, &NoticeOverlay::relayout);
        return false;
    }
    // Any release on a card or on the bar closes it and is consumed. Other events pass through.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == bottom_)
            dismissBottom();
        else if (auto* card = qobject_cast<QFrame*>(watched))
            dismiss(card);
        return true;
    }
    return false;
}

} // namespace velorine
