// The text field and the wide button as a form uses them: typing, checks on demand, hidden passwords,
// bound texts and the busy state.

#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/glyphs.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velorine;

// Each private slot is a separate QtTest case run by QTEST_MAIN; every case builds its own widgets
// locally, so no state passes from one case to the next.
class TestFormFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordEyeFlipsHiddenState();
    void plainFieldHasNoEye();
    void checksRunOnlyWhenTheFormIsValidated();
    void ageRangeMessageShowsUnderBothFields();
    void hiddenFieldsAreNotChecked();
    void boundTextFollowsBothWays();
    void readOnlyFieldReportsTapsFromMouseAndKeyboard();
    void busyButtonIgnoresPresses();
    void busyButtonFollowsBoundFlag();
};

void TestFormFields::passwordEyeFlipsHiddenState()
{
    CustomTextField field("Mot de passe");
    field.setPassword(true);
    // The case waits for the field to be exposed before it sends clicks and key presses, and it
    // fails at once if exposure never happens.
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(field.lineEdit(), "secret");

    // findChild returns the first IconButton below the field; setPassword(true) is expected to
    // create it, and plainFieldHasNoEye checks that no such child exists without it.
    auto* eye = field.findChild<IconButton*>();
    QVERIFY(eye);
    QVERIFY(field.isTextHidden());
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(eye->glyph(), Glyph::EyeOff);

    // Revealing switches the echo mode to Normal and the glyph to Eye, and displayText then equals
    // the typed text, so the value is unchanged.
    QTest::mouseClick(eye, Qt::LeftButton);
    QVERIFY(!field.isTextHidden());
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Normal);
    QCOMPARE(eye->glyph(), Glyph::Eye);
    QCOMPARE(field.lineEdit()->displayText(), QString("secret"));

    // Keyboard users reach the button with Tab and press it with Space.
    eye->setFocus();
    // Space on the focused eye hides the text again, and text() afterwards shows that hiding keeps
    // the value typed before.
    QTest::keyClick(eye, Qt::Key_Space);
    QVERIFY(field.isTextHidden());
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(eye->glyph(), Glyph::EyeOff);
    QCOMPARE(field.text(), QString("secret"));
}

void TestFormFields::plainFieldHasNoEye()
{
    CustomTextField field("Email");
    QVERIFY(!field.findChild<IconButton*>());
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Normal);
    // Switching password on and then off must remove the eye again and restore normal echo; the
    // field is never shown, so only the child tree and echo mode are checked.
    field.setPassword(true);
    field.setPassword(false);
    QVERIFY(!field.findChild<IconButton*>());
    QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Normal);
}

void TestFormFields::checksRunOnlyWhenTheFormIsValidated()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* email = new CustomTextField("Email");
    email->setValidator(&emailValidator);
    auto* password = new CustomTextField("Mot de passe");
    password->setValidator(&passwordValidator);
    auto* note = new CustomTextField("Note");
    layout->addWidget(email);
    layout->addWidget(password);
    layout->addWidget(note);

    // The leading space makes the address fail the email format, yet typing alone writes no
    // message: only validateForm sets errorText.
    QTest::keyClicks(email->lineEdit(), " jean@clinique.fr");
    QCOMPARE(email->errorText(), QString());

    // validateForm returns false when any field fails; the note field has no validator, so it
    // never gets a message.
    QVERIFY(!validateForm(&form));
    QCOMPARE(email->errorText(), QString("Format d'email invalide"));
    QCOMPARE(password->errorText(), QString("Mot de passe obligatoire"));
    QCOMPARE(note->errorText(), QString());

    // The message stays until the next validation, which clears what is now accepted.
    email->lineEdit()->home(false);
    QTest::keyClick(email->lineEdit(), Qt::Key_Delete);
    QCOMPARE(email->errorText(), QString("Format d'email invalide"));
    QTest::keyClicks(password->lineEdit(), "abcd");
    QVERIFY(validateForm(&form));
    QCOMPARE(email->errorText(), QString());
    QCOMPARE(password->errorText(), QString());
}

void TestFormFields::ageRangeMessageShowsUnderBothFields()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* min = new CustomTextField("Age Min");
    auto* max = new CustomTextField("Age Max");
    // Both fields get the same pair check built from the two fields, so a bad pair puts the
    // identical message under each.
    min->setValidator(ageRangeCheck(min, max));
    max->setValidator(ageRangeCheck(min, max));
    layout->addWidget(min);
    layout->addWidget(max);

    min->setText("18");
    max->setText("18");
    QVERIFY(!validateForm(&form));
    QCOMPARE(min->errorText(), QString("Age min doit être inférieur à Age max"));
    QCOMPARE(max->errorText(), QString("Age min doit être inférieur à Age max"));

    // With max empty, the message under min names the max field: the pair check reports the
    // invalid value whichever field it is attached to.
    max->setText("");
    QVERIFY(!validateForm(&form));
    QCOMPARE(min->errorText(), QString("Age max invalide"));

    max->setText("65");
    QVERIFY(validateForm(&form));
    QCOMPARE(max->errorText(), QString());
}

void TestFormFields::hiddenFieldsAreNotChecked()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* section = new QWidget;
    auto* sectionLayout = new QVBoxLayout(section);
    auto* field = new CustomTextField("Nom");
    field->setValidator(&requiredValidator);
    sectionLayout->addWidget(field);
    layout->addWidget(section);

    // validateForm skips fields inside a hidden section, so the required check neither fails the
    // form nor leaves a message; once the section is shown again, the field is checked.
    section->hide();
    QVERIFY(validateForm(&form));
    QCOMPARE(field->errorText(), QString());
    section->show();
    QVERIFY(!validateForm(&form));
    QCOMPARE(field->errorText(), QString("Ce champ est obligatoire"));
}

void TestFormFields::boundTextFollowsBothWays()
{
    QProperty<QString> owned(QStringLiteral("Cabinet"));
    CustomTextField field("Nom");
    QSignalSpy edits(&field, &CustomTextField::textEdited);
    // bindText shows the property's current value in the field and writes each typed change back
    // into the property.
    field.bindText(&owned);
    QCOMPARE(field.text(), QString("Cabinet"));

    // keyClicks sends one key per character, so the five characters of " Nord" give five
    // textEdited emissions, the last carrying the full text.
    QTest::keyClicks(field.lineEdit(), " Nord");
    QCOMPARE(owned.value(), QString("Cabinet Nord"));
    QCOMPARE(edits.size(), 5);
    QCOMPARE(edits.last().at(0).toString(), QString("Cabinet Nord"));

    // A controller clearing its form clears the field, without reporting an edit.
    owned = QString();
    QCOMPARE(field.text(), QString());
    QCOMPARE(edits.size(), 5);

    // Without a binding the field keeps a text of its own.
    CustomTextField own("Adresse");
    QCOMPARE(own.text(), QString());
    QTest::keyClicks(own.lineEdit(), "12 rue");
    QCOMPARE(own.text(), QString("12 rue"));
}

void TestFormFields::readOnlyFieldReportsTapsFromMouseAndKeyboard()
{
    CustomTextField field("Date de naissance");
    // A read-only field refuses typed text but reports taps: one per mouse click and one each for
    // Return and Space, three in total here.
    field.setReadOnly(true);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QSignalSpy taps(&field, &CustomTextField::tapped);

    QTest::keyClicks(field.lineEdit(), "12");
    QCOMPARE(field.text(), QString());
    QTest::mouseClick(field.lineEdit(), Qt::LeftButton);
    QCOMPARE(taps.size(), 1);
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    QTest::keyClick(field.lineEdit(), Qt::Key_Space);
    QCOMPARE(taps.size(), 3);
}

void TestFormFields::busyButtonIgnoresPresses()
{
    CustomButton button("Connexion");
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &CustomButton::clicked);
    QCOMPARE(button.width(), 300);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);

    // setBusy(true) disables the button and shows a child widget; findChild<QWidget*> takes the
    // first QWidget child, which is expected to be that spinner.
    button.setBusy(true);
    QVERIFY(!button.isEnabled());
    auto* spinner = button.findChild<QWidget*>();
    QVERIFY(spinner && spinner->isVisible());
    // While the button is busy, a mouse click, Space and Return all leave the click count at one.
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);

    // setBusy(false) hides the spinner and enables the button again; a click and then Return each
    // add one, giving two and then three.
    button.setBusy(false);
    QVERIFY(!spinner->isVisible());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 2);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Return);
    QCOMPARE(clicks.size(), 3);
}

void TestFormFields::busyButtonFollowsBoundFlag()
{
    QProperty<bool> loading(false);
    CustomButton button("Envoyer un lien");
    // bindBusy makes busy follow the property, so assigning to loading switches isBusy and the
    // enabled state without any call to setBusy.
    button.bindBusy(&loading);
    QVERIFY(!button.isBusy());
    loading = true;
    QVERIFY(button.isBusy());
    QVERIFY(!button.isEnabled());
    loading = false;
    QVERIFY(button.isEnabled());
}

QTEST_MAIN(TestFormFields)
#include "tst_form_fields.moc"
