/*
 * Builds the project card from one ProjectCardData: a private ring widget draws the progress arc
 * around the round project image, DateBadge paints the formatted release date as a tinted pill,
 * and the constructor lays both out beside the capitalised name. The name label and the badge are
 * kept as members so that nameText() and releaseText() can read back what the card shows, while
 * the ring is held only through Qt parenting.
 */
#include "widgets/project_card.h"

#include "widgets/elided_label.h"
#include "widgets/ui_helpers.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velorine {
namespace {

// The circular progress ring with the round project image at its centre.
class ProgressRing : public QWidget
{
public:
    ProgressRing(double progress, const QString& image, QWidget* parent)
        : QWidget(parent)
        , m_progress(qBound(0.0, progress, 1.0))
        , m_image(image)
    {
        setFixedSize(60, 60);
        // Progress is clamped to 0..1 above, so the arc never exceeds a full turn. The accessible
        // name is the rounded percentage: 0.375 gives qRound(37.5) = 38, read as "38 %".
        setAccessibleName(QStringLiteral("%1 %").arg(qRound(m_progress * 100)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        constexpr qreal stroke = 4;
        // The ring is inset by half the stroke so the 4-pixel pen, centred on the ellipse, stays
        // inside the 60x60 widget: the ellipse box is 56x56 at (2, 2).
        const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        painter.setPen(QPen(theme.divider, stroke));
        painter.drawEllipse(ring);
        painter.setPen(QPen(theme.accent, stroke, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree. The arc starts at twelve o'clock (90°), and a
        // negative span runs clockwise, so progress 0.25 gives -1440, a quarter turn ending at
        // three o'clock.
        painter.drawArc(ring, 90 * 16, -qRound(m_progress * 360 * 16));

        const QRectF face = ring.adjusted(6, 6, -6, -6);
        QPainterPath circle;
        circle.addEllipse(face);
        painter.setClipPath(circle);
        // A file that failed to load leaves a null pixmap, and the face is then filled with the
        // primary colour instead.
        if (m_image.isNull()) {
            painter.fillPath(circle, theme.primary);
        } else {
            painter.drawPixmap(face, m_image, QRectF(m_image.rect()));
        }
    }

private:
    double m_progress;
    QPixmap m_image;
};

} // namespace

// The release date in a small rounded badge.
class DateBadge : public QWidget
{
public:
    DateBadge(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(badgeFont());
        // The hint measures the text in the same font that the paint uses, adding 8 pixels on each
        // side and 3 above and below. The fixed size policy keeps the badge at exactly that size.
        return {metrics.horizontalAdvance(m_text) + 16, metrics.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme.accent;
        // The accent becomes a faint tint behind the text, stronger on the dark theme (0.22) than
        // on the light one (0.12), while the text keeps the full accent.
        fill.setAlphaF(theme.dark ? 0.22 : 0.12);
        QPainterPath pill;
        const QRectF box(rect());
        pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(pill, fill);
        painter.setFont(badgeFont());
        painter.setPen(theme.accent);
        painter.drawText(box, Qt::AlignCenter, m_text);
    }

private:
    QFont badgeFont() const
    {
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        return f;
    }

    QString m_text;
};

QString capitalizeWords(const QString& text)
{
    // Splitting on single spaces keeps an empty piece for each repeated space, so joining restores
    // the original spacing: "mon  PROJET" becomes "Mon  Projet".
    QStringList words = text.split(u' ');
    for (QString& word : words) {
        if (!word.isEmpty()) {
            word = word.left(1).toUpper() + word.mid(1).toLower();
        }
    }
    return words.join(u' ');
}

QString formatReleaseDate(const QDateTime& time)
{
    // Only the calendar date is used, and the locale is fixed to French whatever the system locale
    // is.
    return QLocale(QLocale::French, QLocale::France).toString(time.date(), QStringLiteral("d MMM yyyy"));
}

ProjectCard::ProjectCard(const ProjectCardData& data, QWidget* parent)
    : QWidget(parent)
{
    auto* ring = new ProgressRing(data.progress, data.image, this);

    m_name = new ElidedLabel(&Theme::mediumTitle, capitalizeWords(data.name), this);

    auto* caption = new ThemedLabel(&Theme::body, QStringLiteral("Release time : "), this);
    m_badge = new DateBadge(formatReleaseDate(data.releaseTime), this);

    auto* releaseRow = new QHBoxLayout;
    releaseRow->setSpacing(2);
    releaseRow->addWidget(caption);
    releaseRow->addWidget(m_badge);
    // The trailing stretch keeps the badge next to its caption rather than letting it spread
    // across the row.
    releaseRow->addStretch();

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(m_name);
    column->addLayout(releaseRow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    row->addWidget(ring);
    row->addLayout(column, 1);
}

QString ProjectCard::nameText() const
{
    return m_name->text();
}

QString ProjectCard::releaseText() const
{
    return m_badge->text();
}

} // namespace velorine
