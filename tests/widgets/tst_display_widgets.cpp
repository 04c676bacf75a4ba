// The display pieces: cards, the project card, the pointer triangles, headings, and the bundled images.

#include "widgets/custom_card.h"
#include "widgets/project_card.h"
#include "widgets/triangle_painter.h"
#include "widgets/ui_helpers.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

using namespace velorine;

// Each slot builds its widget on the stack or in a unique_ptr and shows it when geometry or
// painting matters.
class TestDisplayWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bundledImagesLoad_data();
    void bundledImagesLoad();
    void cardWithoutTitleStartsWithContent();
    void capitalizeWords_data();
    void capitalizeWords();
    void releaseDateIsFrenchAbbreviated_data();
    void releaseDateIsFrenchAbbreviated();
    void projectCardShowsItsData();
    void projectDataIsFixedAtFirstRead();
    void trianglesFillTheirArea_data();
    void trianglesFillTheirArea();
    void boldLabelTextEscapesMarkup();
};

// Four images loaded from the Qt resource system.
void TestDisplayWidgets::bundledImagesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("logo") << ":/assets/Logo.png";
    QTest::newRow("administrator") << ":/assets/admin.png";
    QTest::newRow("operator") << ":/assets/operatrice.png";
    QTest::newRow("web logo") << ":/assets/web_logo.png";
}

// Each image must load, be at least 256 pixels wide, and have a non-transparent pixel either at
// its centre or one fifth of the way across at mid-height.
void TestDisplayWidgets::bundledImagesLoad()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 256);
    // Drawn, not blank: the centre is painted.
    QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 0 ||
            qAlpha(image.pixel(image.width() / 5, image.height() / 2)) > 0);
}

// Two cards with the same content and padding 16, one with a title and one without. Without a
// title the card has no title label, and its content sits where the title would be. With a title,
// the content sits at least 8 pixels below the title, and both contents share the same x.
void TestDisplayWidgets::cardWithoutTitleStartsWithContent()
{
    CustomCard titled("Résultat", new QLabel("Priorité: 80"), 16);
    CustomCard untitled({}, new QLabel("Priorité: 80"), 16);
    titled.resize(300, 200);
    untitled.resize(300, 200);
    titled.show();
    untitled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&untitled));

    QVERIFY(!untitled.titleLabel());
    QVERIFY(titled.titleLabel());
    QCOMPARE(titled.titleLabel()->text(), QString("Résultat"));
    // Without a title the content takes the title's place, at the top of the inner margin.
    QCOMPARE(untitled.content()->y(), titled.titleLabel()->y());
    QVERIFY(titled.content()->y() >= titled.titleLabel()->geometry().bottom() + 8);
    QCOMPARE(untitled.content()->x(), titled.content()->x());

    // setContent() deletes the previous content, which the QPointer shows by becoming null.
    auto* replaced = new QLabel("Délai: 24 h");
    QPointer<QWidget> old = untitled.content();
    untitled.setContent(replaced);
    QVERIFY(old.isNull());
    QCOMPARE(untitled.content(), replaced);
}

// Each word after a blank gets an upper-case first letter and lower-case rest; spaces are kept as
// they are, and a hyphen does not start a new word.
void TestDisplayWidgets::capitalizeWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("single word") << "brevalo"
                                 << "Brevalo";
    QTest::newRow("shouting") << "BREVALO WEB"
                              << "Brevalo Web";
    QTest::newRow("mixed") << "bReVaLo"
                           << "Brevalo";
    QTest::newRow("accented initial") << "élan vital"
                                      << "Élan Vital";
    QTest::newRow("spaces kept") << " deux  mots "
                                 << " Deux  Mots ";
    QTest::newRow("hyphen is not a blank") << "jean-pierre"
                                           << "Jean-pierre";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDisplayWidgets::capitalizeWords()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(velorine::capitalizeWords(name), shown);
}

// French month abbreviations with a trailing dot, except March, which stays whole; 29 February
// 2028 checks a leap day.
void TestDisplayWidgets::releaseDateIsFrenchAbbreviated_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");
    QTest::newRow("december") << QDate(2026, 12, 16) << "16 déc. 2026";
    QTest::newRow("march, not abbreviated") << QDate(2025, 3, 1) << "1 mars 2025";
    QTest::newRow("july") << QDate(2024, 7, 5) << "5 juil. 2024";
    QTest::newRow("february") << QDate(2028, 2, 29) << "29 févr. 2028";
}

// The default locale is set to US English before formatting and reset to the system locale
// afterwards. The time of 23:30 must not show in the result.
void TestDisplayWidgets::releaseDateIsFrenchAbbreviated()
{
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    // The result does not depend on the process locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(formatReleaseDate(QDateTime(date, QTime(23, 30))), shown);
    QLocale::setDefault(QLocale::system());
}

// Fields in order: progress, image, name and release time. The card shows the name through
// capitalizeWords ("brEVALO web" becomes "Brevalo Web") and the date in French.
void TestDisplayWidgets::projectCardShowsItsData()
{
    const ProjectCardData data{0.9, ":/assets/web_logo.png", "brEVALO web",
                               QDateTime(QDate(2026, 12, 16), {})};
    ProjectCard card(data);
    card.resize(320, 90);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.nameText(), QString("Brevalo Web"));
    QCOMPARE(card.releaseText(), QString("16 déc. 2026"));
    const auto labels = card.findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](const QLabel* l) { return l->text() == QLatin1String("Release time : "); }));
}

// data_Project() returns a reference whose release time is the moment of its first read. That time
// is no earlier than one second before the test began and is unchanged after a 5 ms wait. A
// default ProjectCard shows this same date.
void TestDisplayWidgets::projectDataIsFixedAtFirstRead()
{
    const QDateTime before = QDateTime::currentDateTime();
    const ProjectCardData& first = data_Project();
    QCOMPARE(first.progress, 0.9);
    QCOMPARE(first.name, QString("Brevalo"));
    QCOMPARE(first.image, QString(":/assets/web_logo.png"));
    QVERIFY(first.releaseTime >= before.addSecs(-1));
    QTest::qWait(5);
    QCOMPARE(data_Project().releaseTime, first.releaseTime);
    QCOMPARE(ProjectCard().releaseText(), formatReleaseDate(first.releaseTime));
}

void TestDisplayWidgets::trianglesFillTheirArea_data()
{
    QTest::addColumn<bool>("up");
    QTest::newRow("pointing down") << false;
    QTest::newRow("pointing up") << true;
}

// Renders a 20×10 triangle into a transparent image. The wide row is white at its centre and
// painted near its left edge (x = 1). The tip row is painted only at the centre and stays
// transparent at x = 1 and x = 18.
void TestDisplayWidgets::trianglesFillTheirArea()
{
    QFETCH(bool, up);
    std::unique_ptr<TrianglePainter> triangle(up ? new UpTrianglePainter : new TrianglePainter);
    triangle->resize(20, 10);
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    triangle->render(&image, {}, {}, QWidget::RenderFlags());

    const int wideRow = up ? 9 : 0;
    const int tipRow = up ? 0 : 9;
    QCOMPARE(QColor(image.pixel(10, wideRow)), QColor(Qt::white));
    QCOMPARE(qAlpha(image.pixel(1, wideRow)) > 0, true);
    QCOMPARE(qAlpha(image.pixel(10, tipRow)) > 0, true);
    QCOMPARE(qAlpha(image.pixel(1, tipRow)), 0);
    QCOMPARE(qAlpha(image.pixel(18, tipRow)), 0);
}

// boldLabelText() gives rich text whose plain form is "label: value", with markup characters
// escaped so they show as typed. sectionTitle() uses the light theme's mediumDisplay pixel size.
void TestDisplayWidgets::boldLabelTextEscapesMarkup()
{
    std::unique_ptr<QLabel> line(boldLabelText("Priorité", "<80> & plus"));
    QCOMPARE(line->textFormat(), Qt::RichText);
    QTextDocument doc;
    doc.setHtml(line->text());
    QCOMPARE(doc.toPlainText(), QString("Priorité: <80> & plus"));
    std::unique_ptr<QLabel> title(sectionTitle("Horaires"));
    QCOMPARE(title->font().pixelSize(), lightTheme().mediumDisplay.pixelSize);
}

QTEST_MAIN(TestDisplayWidgets)
#include "tst_display_widgets.moc"
