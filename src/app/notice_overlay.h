#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <deque>
#include <vector>

class QFrame;
class QTimer;
class QWidget;

namespace velorine {

// Shows the notices of Notices on top of a window: transient notices stack at the top (at most
// maxStacked at once, the others wait their turn, none is dropped); bottom messages show one at a
// time at the bottom, in order.
class NoticeOverlay : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds noticeDuration{3000};
    static constexpr std::chrono::milliseconds bottomDuration{4000};
    static constexpr int maxStacked = 4;

    explicit NoticeOverlay(QWidget* window);
    ~NoticeOverlay() override;

    // Shorter durations for tests.
    void setDurations(std::chrono::milliseconds notice, std::chrono::milliseconds bottom);

    // The notice cards now on screen, top first, and the bottom message bar (null when none).
    std::vector<QFrame*> visibleNotices() const;
    QFrame* bottomMessage() const;
    int waitingNotices() const { return static_cast<int>(waitingNotices_.size()); }

    void showNotice(const QString& title, const QString& text);
    void showBottom(const QString& text, const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Notice
    {
        QString title;
        QString text;
    };
    struct BottomMessage
    {
        QString text;
        QColor color;
    };

    void present(const Notice& notice);
    void dismiss(QFrame* card);
    void presentBottom(const BottomMessage& message);
    void dismissBottom();
    void relayout();

    QWidget* window_;
    std::chrono::milliseconds noticeMs_ = noticeDuration;
    std::chrono::milliseconds bottomMs_ = bottomDuration;
    std::vector<QPointer<QFrame>> cards_;
    std::deque<Notice> waitingNotices_;
    QPointer<QFrame> bottom_;
    BottomMessage bottomShown_;
    QTimer* bottomTimer_;
    std::deque<BottomMessage> waitingBottom_;
};

} // namespace velorine
