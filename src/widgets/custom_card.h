#pragma once

// A raised card: inside its inner margin, aligned to the start, an optional title in the medium title
// style, a small gap, then the content.

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace velorine {

class ThemedLabel;

class CustomCard : public QWidget
{
    Q_OBJECT

public:
    // An empty title shows none: the card starts directly with its content. The card owns `content`.
    explicit CustomCard(const QString& title = {}, QWidget* content = nullptr, int padding = 16,
                        QWidget* parent = nullptr);

    // Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // The title's label, or null when the card has no title.
    ThemedLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
    ThemedLabel* m_title = nullptr;
    QPointer<QWidget> m_content;
};

} // namespace velorine
