#pragma once

// A drop-down form field as wide as its parent, with a floating label and the selected entry. Its menu
// opens under the field, is at most 220 high and scrolls beyond that. Choosing an entry shows it and
// runs the caller's action with the entry's value.

#include <QPointer>
#include <QProperty>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;

namespace velorine {

class Chevron;
class FieldFrame;

// The value-independent part of CustomDropdown: entries are known by their position.
class DropdownBase : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMenuMaxHeight = 220;

    ~DropdownBase() override;

    QString label() const;
    QStringList entryTexts() const { return m_texts; }
    // The position of the shown entry, or -1 when none is selected.
    int selectedIndex() const { return m_selected; }
    // The open menu, or null while it is closed.
    QWidget* menu() const;
    void openMenu();

protected:
    DropdownBase(const QString& label, QWidget* parent);

    void setEntryTexts(const QStringList& texts, int selected);
    void showSelected(int index);
    virtual void chosen(int index) = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeMenu();
    void choose(int index);
    void refreshFrame();

    FieldFrame* m_frame;
    QLabel* m_value;
    Chevron* m_chevron;
    QStringList m_texts;
    int m_selected = -1;
    QPointer<QWidget> m_menu;
};

// Generic over the value type T, which must be copyable and comparable with ==.
template <typename T>
class CustomDropdown : public DropdownBase
{
public:
    using Entry = std::pair<T, QString>; // a value with its displayed text
    using OnChosen = std::function<void(const T&)>;

    CustomDropdown(const QString& label, OnChosen onChosen, QWidget* parent = nullptr)
        : DropdownBase(label, parent)
        , m_onChosen(std::move(onChosen))
    {}

    // Replaces the menu entries; the selected value stays selected when it is still among them.
    void setEntries(const std::vector<Entry>& entries)
    {
        const std::optional<T> current = selected();
        m_values.clear();
        QStringList texts;
        for (const auto& [value, text] : entries) {
            m_values.push_back(value);
            texts.append(text);
        }
        setEntryTexts(texts, indexOf(current));
    }

    // Shows `value`, or no selection when it is absent or not among the entries.
    void setSelected(const std::optional<T>& value) { showSelected(indexOf(value)); }

    std::optional<T> selected() const
    {
        const int index = selectedIndex();
        return index >= 0 ? std::optional<T>(m_values.at(index)) : std::nullopt;
    }

    // Shows a value owned elsewhere and follows its changes. The owner must outlive the field.
    void follow(QBindable<std::optional<T>> value)
    {
        m_notifier = value.addNotifier([this, value] { setSelected(value.value()); });
        setSelected(value.value());
    }

protected:
    void chosen(int index) override
    {
        if (m_onChosen) {
            const T value = m_values.at(index);
            m_onChosen(value);
        }
    }

private:
    int indexOf(const std::optional<T>& value) const
    {
        if (!value) {
            return -1;
        }
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (m_values[i] == *value) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    OnChosen m_onChosen;
    std::vector<T> m_values;
    QPropertyNotifier m_notifier;
};

} // namespace velorine
