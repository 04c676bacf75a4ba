// The widgets through which a form offers choices: the drop-down list, chips, the one-line step editor
// and switches, driven with the mouse and the keyboard.

#include "widgets/add_step_widget.h"
#include "widgets/buttons.h"
#include "widgets/chips_list.h"
#include "widgets/custom_dropdown.h"
#include "widgets/glyphs.h"
#include "widgets/toggle_switch.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace velorine;

namespace {

// Item type for the chip tests; the defaulted equality lets QCOMPARE compare whole lists of them,
// while the delete lambda below matches items by id only.
struct Praticien
{
    qint64 id;
    QString nom;
    bool operator==(const Praticien&) const = default;
};

// Delivers pending deleteLater() deletions at once, so a test can check that a closed menu or a
// removed chip is really gone without running the event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestChoiceWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropdownMenuHeightIsCapped_data();
    void dropdownMenuHeightIsCapped();
    void dropdownChoosesWithKeyboardAndMouse();
    void dropdownFollowsBoundValue();
    void dropdownOutlivedByItsClosingMenu();
    void chipsWithoutTapActionOnlyDelete();
    void chipsTapActionRunsWithItsItem();
    void chipsWithoutDeleteActionHaveNoIcon();
    void chipsFlowOntoSeveralLines();
    void addStepSavesOnlyNonBlankTrimmedText_data();
    void addStepSavesOnlyNonBlankTrimmedText();
    void addStepCancelsWithButtonAndEscape();
    void switcherWritesTheFlagAndFollowsIt();
    void toggleSwitchOnlyRequestsChanges();
};

// Three entries stay under the menu's height cap; thirty exceed it and must scroll.
void TestChoiceWidgets::dropdownMenuHeightIsCapped_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("three entries fit") << 3 << false;
    QTest::newRow("thirty entries scroll") << 30 << true;
}

// Opens the menu with Space and checks that its height never exceeds kMenuMaxHeight and reaches it
// exactly when the list scrolls, that is, when the scroll bar's maximum is above zero.
void TestChoiceWidgets::dropdownMenuHeightIsCapped()
{
    QFETCH(int, entries);
    QFETCH(bool, scrolls);
    CustomDropdown<int> dropdown("Centre", {});
    std::vector<CustomDropdown<int>::Entry> list;
    for (int i = 0; i < entries; ++i) {
        list.emplace_back(i, QStringLiteral("Centre %1").arg(i));
    }
    dropdown.setEntries(list);
    dropdown.resize(320, dropdown.sizeHint().height());
    dropdown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dropdown));

    dropdown.setFocus();
    // Space on the focused dropdown opens the menu, which must become the application's active
    // popup.
    QTest::keyClick(&dropdown, Qt::Key_Space);
    QWidget* menu = dropdown.menu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), menu);
    QVERIFY(menu->height() <= DropdownBase::kMenuMaxHeight);
    QCOMPARE(menu->height() == DropdownBase::kMenuMaxHeight, scrolls);
    auto* list_ = menu->findChild<QListWidget*>();
    QCOMPARE(list_->count(), entries);
    QCOMPARE(list_->verticalScrollBar()->maximum() > 0, scrolls);

    // Escape closes the menu without choosing. The menu is deleted later, so the flush is needed
    // before menu() returns null, and the selection stays at -1.
    QTest::keyClick(list_, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(!dropdown.menu());
    QCOMPARE(dropdown.selectedIndex(), -1);
}

// Down on the closed dropdown opens the menu; in the list, Down moves to the second entry and
// Return picks it. The callback receives the entry's value ("NON"), not its label.
void TestChoiceWidgets::dropdownChoosesWithKeyboardAndMouse()
{
    QList<QString> chosen;
    CustomDropdown<QString> dropdown("Tiers payant", [&](const QString& value) { chosen.append(value); });
    dropdown.setEntries({{"OUI", "Oui"}, {"NON", "Non"}, {"PARTIEL", "Partiel"}});
    dropdown.resize(320, dropdown.sizeHint().height());
    dropdown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dropdown));

    dropdown.setFocus();
    QTest::keyClick(&dropdown, Qt::Key_Down);
    auto* list = dropdown.menu()->findChild<QListWidget*>();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    flushDeletes();
    QVERIFY(!dropdown.menu());
    QCOMPARE(chosen, QList<QString>{"NON"});
    QCOMPARE(dropdown.selected(), std::optional<QString>("NON"));

    // Clicks the inner box under the point (20, 20), mapping that point into the box's own
    // coordinates. The reopened list starts on the current selection, row 1.
    QWidget* box = dropdown.childAt(20, 20);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(&dropdown, QPoint(20, 20)));
    list = dropdown.menu()->findChild<QListWidget*>();
    QCOMPARE(list->currentRow(), 1);
    // A click at the centre of the third item's rectangle chooses "PARTIEL", which appends to the
    // callback's list and moves the index to 2.
    const QRect third = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    flushDeletes();
    QCOMPARE(chosen, (QList<QString>{"NON", "PARTIEL"}));
    QCOMPARE(dropdown.selectedIndex(), 2);

    // New entries keep the selection when its value is still offered.
    dropdown.setEntries({{"PARTIEL", "Partiel"}, {"OUI", "Oui"}});
    // "PARTIEL" is now the first entry, so the kept selection moves to index 0.
    QCOMPARE(dropdown.selectedIndex(), 0);
    // "PARTIEL" is no longer offered, so the selection is cleared.
    dropdown.setEntries({{"OUI", "Oui"}});
    QCOMPARE(dropdown.selected(), std::nullopt);
}

// follow() ties the selection to a QProperty. It starts empty (-1); writing 9 selects the second
// entry, and writing 42, which no entry holds, clears the selection.
void TestChoiceWidgets::dropdownFollowsBoundValue()
{
    QProperty<std::optional<qint64>> selectedCentreId;
    CustomDropdown<qint64> dropdown("Centre", [&](qint64 id) { selectedCentreId = id; });
    dropdown.setEntries({{7, "Centre Nord"}, {9, "Centre Sud"}});
    dropdown.follow(&selectedCentreId);
    QCOMPARE(dropdown.selectedIndex(), -1);
    selectedCentreId = 9;
    QCOMPARE(dropdown.selectedIndex(), 1);
    selectedCentreId = 42;
    QCOMPARE(dropdown.selectedIndex(), -1);
}

void TestChoiceWidgets::dropdownOutlivedByItsClosingMenu()
{
    // A click outside closes the menu, which is deleted later; the form may go away first.
    auto dropdown = std::make_unique<CustomDropdown<int>>("Centre", [](int) {});
    dropdown->setEntries({{1, "Centre Nord"}});
    dropdown->show();
    QVERIFY(QTest::qWaitForWindowExposed(dropdown.get()));
    // close() starts the menu's deferred deletion; reset() then destroys the dropdown before the
    // flush runs the deletion, and the test passes if that order does not crash.
    dropdown->openMenu();
    dropdown->menu()->close();
    dropdown.reset();
    flushDeletes();
}

// Without a tap action, a click on the chip's body (x = 6) changes nothing and the chip takes no
// focus. Only the delete button acts: its lambda writes the reduced list into the bound property,
// and the chips are rebuilt from it.
void TestChoiceWidgets::chipsWithoutTapActionOnlyDelete()
{
    QProperty<QList<Praticien>> selected(
        QList<Praticien>{{1, "Dr Martin"}, {2, "Dr Benali"}, {3, "Dr Roux"}});
    ChipsList<Praticien> chips([](const Praticien& p) { return p.nom; },
                               [&](const Praticien& p) {
                                   QList<Praticien> rest = selected.value();
                                   rest.removeIf([&](const Praticien& q) { return q.id == p.id; });
                                   selected = rest;
                               });
    chips.bind(&selected);
    chips.resize(500, 100);
    chips.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chips));
    QCOMPARE(chips.chips().size(), 3);

    Chip* second = chips.chips().at(1);
    QCOMPARE(second->text(), QString("Dr Benali"));
    QCOMPARE(second->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
    QCOMPARE(selected.value().size(), 3);

    QTest::mouseClick(second->deleteButton(), Qt::LeftButton);
    QCOMPARE(selected.value(), (QList<Praticien>{{1, "Dr Martin"}, {3, "Dr Roux"}}));
    // The removed chip is deleted later, so the count is checked only after the flush.
    flushDeletes();
    QCOMPARE(chips.chips().size(), 2);
    QCOMPARE(chips.chips().at(1)->text(), QString("Dr Roux"));

    // The delete icon answers the keyboard as well.
    IconButton* remove = chips.chips().at(0)->deleteButton();
    remove->setFocus();
    QTest::keyClick(remove, Qt::Key_Space);
    // After deleting the first of the two remaining chips, only "Dr Roux" is left.
    QCOMPARE(selected.value(), (QList<Praticien>{{3, "Dr Roux"}}));
}

// With a tap action, both a click on the chip and Return on the focused chip run it with that
// chip's item, and Delete runs the delete action with the same item.
void TestChoiceWidgets::chipsTapActionRunsWithItsItem()
{
    QList<QString> tapped;
    QList<QString> deleted;
    ChipsList<QString> chips([](const QString& s) { return s; }, [&](const QString& s) { deleted.append(s); },
                             [&](const QString& s) { tapped.append(s); });
    chips.setItems({"Orthodontie", "Implantologie"});
    chips.resize(500, 100);
    chips.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chips));

    Chip* second = chips.chips().at(1);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(6, second->height() / 2));
    QCOMPARE(tapped, QList<QString>{"Implantologie"});
    chips.chips().at(0)->setFocus();
    QTest::keyClick(chips.chips().at(0), Qt::Key_Return);
    QCOMPARE(tapped, (QList<QString>{"Implantologie", "Orthodontie"}));
    QTest::keyClick(chips.chips().at(0), Qt::Key_Delete);
    QCOMPARE(deleted, QList<QString>{"Orthodontie"});
}

void TestChoiceWidgets::chipsWithoutDeleteActionHaveNoIcon()
{
    // An empty delete action gives chips with no delete button; the text function still labels
    // them, here upper-cased.
    ChipsList<QString> chips([](const QString& s) { return s.toUpper(); }, {});
    chips.setItems({"Pédodontie"});
    QCOMPARE(chips.chips().size(), 1);
    QCOMPARE(chips.chips().at(0)->text(), QString("PÉDODONTIE"));
    QVERIFY(!chips.chips().at(0)->deleteButton());
}

// Eight long names cannot fit in 360 pixels, so they must wrap. heightForWidth() supplies a height
// that must contain every chip.
void TestChoiceWidgets::chipsFlowOntoSeveralLines()
{
    ChipsList<QString> chips([](const QString& s) { return s; }, [](const QString&) {});
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        names.append(QStringLiteral("Praticien numéro %1").arg(i));
    }
    chips.setItems(names);
    chips.resize(360, chips.heightForWidth(360));
    chips.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chips));

    const QList<Chip*> all = chips.chips();
    QVERIFY(all.last()->y() > all.first()->y());
    for (qsizetype i = 1; i < all.size(); ++i) {
        const Chip* before = all.at(i - 1);
        const Chip* chip = all.at(i);
        // Each chip ends inside the list's width.
        QVERIFY(chip->geometry().right() < chips.width());
        // List order: further right on the same line, or on a lower line.
        QVERIFY(chip->y() > before->y() ||
                (chip->y() == before->y() && chip->x() > before->geometry().right()));
    }
    // The list's height reaches at least the bottom of the last chip.
    QVERIFY(chips.height() >= all.last()->geometry().bottom());
}

// Empty and blank input must request no save; surrounding spaces are trimmed away.
void TestChoiceWidgets::addStepSavesOnlyNonBlankTrimmedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only spaces") << "    "
                                 << "";
    QTest::newRow("surrounding spaces") << "  Prendre tension  "
                                        << "Prendre tension";
}

// Typing writes the raw, untrimmed text into the bound property. The save button and Return each
// request a save, so a non-blank entry gives two signals carrying the trimmed text, and a blank
// one gives none.
void TestChoiceWidgets::addStepSavesOnlyNonBlankTrimmedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QProperty<QString> step;
    AddStepWidget editor("Nouvelle étape de visite", "Ex: Prendre tension");
    editor.bindText(&step);
    QSignalSpy saves(&editor, &AddStepWidget::saveRequested);
    QCOMPARE(editor.lineEdit()->placeholderText(), QString("Ex: Prendre tension"));

    QTest::keyClicks(editor.lineEdit(), typed);
    QCOMPARE(step.value(), typed);
    QTest::mouseClick(editor.saveButton(), Qt::LeftButton);
    QTest::keyClick(editor.lineEdit(), Qt::Key_Return);
    if (saved.isEmpty()) {
        QCOMPARE(saves.size(), 0);
    } else {
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves.at(0).at(0).toString(), saved);
    }
    // The editor leaves the text to its caller.
    QCOMPARE(editor.text(), typed);
    // Clearing the bound property clears the editor too.
    step = QString();
    QCOMPARE(editor.text(), QString());
}

// The Cancel button and Escape each emit cancelRequested, never a save, and the typed text stays
// in the editor.
void TestChoiceWidgets::addStepCancelsWithButtonAndEscape()
{
    AddStepWidget editor("Nouvelle remarque", "Ex: Pas d'urgence le samedi");
    QSignalSpy cancels(&editor, &AddStepWidget::cancelRequested);
    QSignalSpy saves(&editor, &AddStepWidget::saveRequested);
    QCOMPARE(editor.cancelButton()->text(), QString("Annuler"));
    QCOMPARE(editor.saveButton()->text(), QString("Enregistrer"));
    QTest::keyClicks(editor.lineEdit(), "Note");
    QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
    QTest::keyClick(editor.lineEdit(), Qt::Key_Escape);
    QCOMPARE(cancels.size(), 2);
    QCOMPARE(saves.size(), 0);
    QCOMPARE(editor.text(), QString("Note"));
}

// switcher() returns a row bound to the flag. Clicking the switch writes true into the property,
// and writing the property moves the switch back.
void TestChoiceWidgets::switcherWritesTheFlagAndFollowsIt()
{
    QProperty<bool> urgence(false);
    std::unique_ptr<SwitchRow> row(switcher("Urgence", &urgence));
    row->resize(300, 40);
    row->show();
    QVERIFY(QTest::qWaitForWindowExposed(row.get()));
    ToggleSwitch* toggle = row->toggle();
    QVERIFY(!toggle->value());

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(urgence.value());
    QVERIFY(toggle->value());

    urgence = false;
    QVERIFY(!toggle->value());

    // Clicking the row's label and pressing Space on the switch both move it.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(10, row->height() / 2));
    QVERIFY(urgence.value());
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(!urgence.value());
}

// setValue() changes the switch without emitting anything. A click only emits changeRequested with
// the opposite value (false here), and the switch keeps its value until someone sets it.
void TestChoiceWidgets::toggleSwitchOnlyRequestsChanges()
{
    ToggleSwitch toggle;
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    QSignalSpy requests(&toggle, &ToggleSwitch::changeRequested);
    toggle.setValue(true);
    QCOMPARE(requests.size(), 0);

    // A status switch moves only once its owner agreed.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toBool(), false);
    QVERIFY(toggle.value());
}

QTEST_MAIN(TestChoiceWidgets)
#include "tst_choice_widgets.moc"
