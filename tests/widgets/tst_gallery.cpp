// A gallery of every shared widget, grabbed in the light theme and again after switching the application
// to the dark theme, into the build folder's screenshots for review. The checks make sure the widgets
// redraw with the theme in force rather than colours kept from their creation.

#include "widgets/add_step_widget.h"
#include "widgets/app_constants.h"
#include "widgets/buttons.h"
#include "widgets/chips_list.h"
#include "widgets/custom_button.h"
#include "widgets/custom_card.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/project_card.h"
#include "widgets/triangle_painter.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace velorine;

namespace {

// VELORINE_SCREENSHOT_DIR is set at build time. mkpath creates the folder before the path is
// returned, so the first save works on a fresh build, and it does nothing if the folder exists.
// The name fills %1, so "widgets_light" gives widgets_light.png in that folder.
QString screenshotPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELORINE_SCREENSHOT_DIR));
    return QStringLiteral(VELORINE_SCREENSHOT_DIR "/%1.png").arg(name);
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void galleryFollowsTheTheme();

private:
    // These are members rather than locals because the switchers and the chips list bind to them
    // and the removal lambda captures this; the test object outlives the page built in the slot.
    QProperty<bool> m_nouveauxPatients{true};
    QProperty<bool> m_urgence{false};
    QProperty<QList<QString>> m_praticiens{
        QList<QString>{"Dr Martin", "Dr Benali", "Dr Roux-Lefèvre", "Dr Nguyen"}};
};

void TestGallery::galleryFollowsTheTheme()
{
    // The light palette is applied before any widget exists, so every widget starts in the light
    // theme; the later switch shows whether each one repaints.
    QApplication::setPalette(lightTheme().palette());

    QWidget page;
    // Auto-fill paints the page from its palette, so the margin pixel read at (4, 4) after the
    // switch shows the page's own background.
    page.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(12);

    // Left column: a form.
    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(10);
    formLayout->addWidget(sectionTitle("Connexion"));
    auto* email = new CustomTextField("Email");
    email->setValidator(&emailValidator);
    // The domain has no dot after @, so the validateForm call below puts the email format message
    // under this field; "secret" meets the password minimum and gets none.
    email->setText("jean@clinique");
    auto* password = new CustomTextField("Mot de passe");
    password->setPassword(true);
    password->setValidator(&passwordValidator);
    password->setText("secret");
    auto* empty = new CustomTextField("Responsable");
    auto* shown = new CustomTextField("Mot de passe visible");
    shown->setPassword(true);
    shown->setText("abcd1234");
    // Clicking the first button inside the field reveals its text, so the characters are drawn in
    // plain form for the lightness checks below.
    shown->findChild<QAbstractButton*>()->click();
    formLayout->addWidget(email);
    formLayout->addWidget(password);
    formLayout->addWidget(empty);
    formLayout->addWidget(shown);
    // Validation puts the email message on screen for the screenshots and for the error-colour
    // check at the end.
    validateForm(form);
    auto* tiers = new CustomDropdown<QString>("Tiers payant", {});
    tiers->setEntries({{"Oui", "Oui"}, {"Non", "Non"}, {"Partiel", "Partiel"}});
    tiers->setSelected(QString("Partiel"));
    formLayout->addWidget(tiers);
    // This dropdown is given no entries at all, so the gallery also shows an empty one.
    formLayout->addWidget(new CustomDropdown<int>("Centre", {}));
    formLayout->addWidget(switcher("Nouveaux patients", &m_nouveauxPatients));
    formLayout->addWidget(switcher("Urgence", &m_urgence));
    auto* connexion = new CustomButton("Connexion");
    auto* busy = new CustomButton("Connexion");
    busy->setBusy(true);
    formLayout->addWidget(connexion, 0, Qt::AlignHCenter);
    formLayout->addWidget(busy, 0, Qt::AlignHCenter);
    formLayout->addStretch();

    // Right column: display pieces.
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(10);
    const ProjectCardData project{0.9, ":/assets/web_logo.png", "brevalo",
                                  QDateTime(QDate(2026, 12, 16), {})};
    sideLayout->addWidget(new ProjectCard(project));

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(sectionTitle("Praticiens affectés"));
    titleRow->addStretch();
    titleRow->addWidget(new AddIconButton("praticiens", "Ajouter Praticien"));
    sideLayout->addLayout(titleRow);
    // The removal callback copies the list, drops every entry equal to the chip and assigns the
    // result back to m_praticiens, to which this chips list is bound.
    auto* chips = new ChipsList<QString>([](const QString& s) { return s; },
                                         [this](const QString& s) {
                                             QList<QString> rest = m_praticiens.value();
                                             rest.removeAll(s);
                                             m_praticiens = rest;
                                         });
    chips->bind(&m_praticiens);
    sideLayout->addWidget(chips);
    // This second list has no removal callback and is filled with setItems rather than a binding.
    auto* fixedChips = new ChipsList<QString>([](const QString& s) { return s; }, {});
    fixedChips->setItems({"Orthodontie", "Parodontologie"});
    sideLayout->addWidget(fixedChips);

    sideLayout->addWidget(new AddStepWidget("Nouvelle étape de visite", "Ex: Prendre tension"));

    auto* result = new QWidget;
    auto* resultLayout = new QVBoxLayout(result);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(boldLabelText("Priorité", "80"));
    resultLayout->addWidget(boldLabelText("Délai", "24 h"));
    auto* card = new CustomCard("Résultat", result);
    sideLayout->addWidget(card);
    sideLayout->addWidget(new CustomCard({}, new QLabel("Une carte sans titre")));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new ActionButton("Enregistrer"));
    buttons->addWidget(new CancelButton);
    auto* pointers = new QWidget;
    pointers->setFixedSize(60, 14);
    auto* down = new TrianglePainter(pointers);
    down->setGeometry(0, 2, 20, 10);
    // The triangles get the light accent once and are not updated after the switch, so the checks
    // below do not read them.
    down->setColor(lightTheme().accent);
    auto* up = new UpTrianglePainter(pointers);
    up->setGeometry(30, 2, 20, 10);
    up->setColor(lightTheme().accent);
    buttons->addWidget(pointers);
    buttons->addStretch();
    sideLayout->addLayout(buttons);
    sideLayout->addStretch();

    grid->addWidget(form, 0, 0);
    grid->addWidget(side, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    page.resize(900, 760);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // The point sits 12 px in from the card's right edge at half its height, mapped into page
    // coordinates, where only the card's surface is painted.
    const auto surfaceInCard = [&](const QImage& shot) {
        const QPoint inside = card->mapTo(&page, QPoint(card->width() - 12, card->height() / 2));
        return QColor(shot.pixel(inside));
    };
    // 8 px in from the top-right corner of the empty field, where no text is drawn and only the
    // fill shows.
    const auto fieldFill = [&](const QImage& shot) {
        return QColor(shot.pixel(empty->mapTo(&page, QPoint(empty->width() - 8, 8))));
    };

    // The typed text of a field, told by the extreme lightness over its editor's area.
    const auto typedTextLightness = [&](const QImage& shot, bool brightest) {
        const QRect area(shown->lineEdit()->mapTo(&page, QPoint(0, 0)), shown->lineEdit()->size());
        int extreme = brightest ? 0 : 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const int lightness = QColor(shot.pixel(x, y)).lightness();
                extreme = brightest ? qMax(extreme, lightness) : qMin(extreme, lightness);
            }
        }
        return extreme;
    };

    const QImage light = page.grab().toImage();
    QVERIFY(light.save(screenshotPath("widgets_light")));
    // The menu is a separate popup, so it is grabbed on its own; Escape sent to its focus widget
    // closes it before the checks and the dark grab.
    tiers->openMenu();
    QVERIFY(tiers->menu()->grab().save(screenshotPath("widgets_menu_light")));
    QTest::keyClick(tiers->menu()->focusWidget(), Qt::Key_Escape);
    QCOMPARE(surfaceInCard(light), lightTheme().surface);
    QCOMPARE(fieldFill(light), lightTheme().fieldFill);
    QVERIFY(typedTextLightness(light, false) < 90);

    QApplication::setPalette(darkTheme().palette());
    // processEvents delivers the palette-change events, so widgets repaint with the dark colours
    // before the page is grabbed.
    QCoreApplication::processEvents();
    const QImage dark = page.grab().toImage();
    QVERIFY(dark.save(screenshotPath("widgets_dark")));
    tiers->openMenu();
    QVERIFY(tiers->menu()->grab().save(screenshotPath("widgets_menu_dark")));
    QTest::keyClick(tiers->menu()->focusWidget(), Qt::Key_Escape);
    QCOMPARE(surfaceInCard(dark), darkTheme().surface);
    QCOMPARE(fieldFill(dark), darkTheme().fieldFill);
    QVERIFY(typedTextLightness(dark, true) > 190);
    QCOMPARE(QColor(dark.pixel(4, 4)), darkTheme().background);

    // The headings take the dark theme's text colour.
    const auto headings = page.findChildren<ThemedLabel*>();
    for (const ThemedLabel* heading : headings) {
        QCOMPARE(heading->palette().color(QPalette::WindowText), darkTheme().text);
    }
    // The first QLabel inside the email field is expected to be its error message, which must now
    // use the dark theme's error colour.
    QCOMPARE(email->findChild<QLabel*>()->palette().color(QPalette::WindowText), darkTheme().error);
}

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
