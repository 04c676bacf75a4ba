#pragma once

// Finding and driving the widgets of a page the way an operator would.

#include "widgets/custom_dropdown.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace velorine::testing {

template <typename T = QAbstractButton>
T* buttonLabelled(const QWidget* root, const QString& text)
{
    for (T* button : root->findChildren<T*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Whether a label showing exactly `text` is visible within `top`.
inline bool showsLabel(const QWidget* top, const QString& text)
{
    for (const QLabel* label : top->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(top))
            return true;
    return false;
}

// Texts of the labels under `root` that are visible within `top`, in creation order.
inline QStringList visibleTexts(const QWidget* root, const QWidget* top)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(top) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// The drop-down whose floating label reads `label`.
inline DropdownBase* dropdownLabelled(const QWidget* root, const QString& label)
{
    for (DropdownBase* dropdown : root->findChildren<DropdownBase*>())
        if (dropdown->label() == label)
            return dropdown;
    return nullptr;
}

// Opens the drop-down's menu and clicks the entry showing `text`.
inline bool chooseEntry(DropdownBase* dropdown, const QString& text)
{
    const int row = int(dropdown->entryTexts().indexOf(text));
    if (row < 0)
        return false;
    dropdown->openMenu();
    auto* list = dropdown->menu()->findChild<QListWidget*>();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace velorine::testing
