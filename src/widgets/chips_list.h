#pragma once

// Removable chips flowing onto as many lines as needed, one per item of a list, in list order.

#include <QList>
#include <QProperty>
#include <QWidget>
#include <functional>

namespace velorine {

class FlowLayout;
class IconButton;

// One chip: the item's text and, when the chip can be removed, a delete icon.
class Chip : public QWidget
{
    Q_OBJECT

public:
    Chip(const QString& text, bool deletable, bool tappable, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // The delete icon, or null for a chip that cannot be removed.
    IconButton* deleteButton() const { return m_delete; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_text;
    bool m_tappable;
    IconButton* m_delete = nullptr;
};

// The item-independent part of ChipsList.
class ChipsListBase : public QWidget
{
    Q_OBJECT

public:
    QList<Chip*> chips() const { return m_chips; }

protected:
    ChipsListBase(bool deletable, bool tappable, QWidget* parent);

    // Replaces the chips. The previous chips go later: one of them may be running the action that
    // changed the list.
    void showTexts(const QStringList& texts);
    virtual void deleteAt(qsizetype index) = 0;
    virtual void tapAt(qsizetype index) = 0;

private:
    FlowLayout* m_flow;
    QList<Chip*> m_chips;
    bool m_deletable;
    bool m_tappable;
};

// `labelOf` gives an item's text; `onDelete` runs with the item whose delete icon was pressed (without it
// the chips have no delete icon); `onTap` runs with a tapped item (without it a tap does nothing).
template <typename T>
class ChipsList : public ChipsListBase
{
public:
    using LabelOf = std::function<QString(const T&)>;
    using ItemAction = std::function<void(const T&)>;

    ChipsList(LabelOf labelOf, ItemAction onDelete, ItemAction onTap = {}, QWidget* parent = nullptr)
        : ChipsListBase(bool(onDelete), bool(onTap), parent)
        , m_labelOf(std::move(labelOf))
        , m_onDelete(std::move(onDelete))
        , m_onTap(std::move(onTap))
    {}

    // Shows an observable list and redraws whenever it changes. The list's owner must outlive the chips.
    void bind(QBindable<QList<T>> items)
    {
        m_notifier = items.addNotifier([this, items] { setItems(items.value()); });
        setItems(items.value());
    }

    // Shows a fixed list.
    void setItems(const QList<T>& items)
    {
        m_items = items;
        QStringList texts;
        texts.reserve(items.size());
        for (const T& item : items) {
            texts.append(m_labelOf(item));
        }
        showTexts(texts);
    }

    QList<T> items() const { return m_items; }

protected:
    // The item is copied first: the action may replace the list it comes from.
    void deleteAt(qsizetype index) override
    {
        if (m_onDelete && index < m_items.size()) {
            const T item = m_items.at(index);
            m_onDelete(item);
        }
    }

    void tapAt(qsizetype index) override
    {
        if (m_onTap && index < m_items.size()) {
            const T item = m_items.at(index);
            m_onTap(item);
        }
    }

private:
    LabelOf m_labelOf;
    ItemAction m_onDelete;
    ItemAction m_onTap;
    QList<T> m_items;
    QPropertyNotifier m_notifier;
};

} // namespace velorine
