/*
 * Operator sidebar: a call button, a centre picker and one entry per page, fed by TotalController
 * and OperatriceShellController. The call button starts a call and fetches centres, or ends the
 * call. Its label, colour and the entries' enabled state follow isCallActive. The centre area is a
 * stack that shows an invitation outside a call, a progress bar while centres load, and otherwise
 * the dropdown. Clicking an entry sets the call type and then moves the shell to that page, whose
 * index drives the selected entry.
 */
#include "operator/sidebar_operatrice.h"

#include "app/session.h"
#include "app/sidebar_parts.h"
#include "operator/etapes.h"
#include "operator/operatrice_shell_controller.h"
#include "operator/total_controller.h"
#include "widgets/app_constants.h"
#include "widgets/custom_dropdown.h"
#include "widgets/project_card.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velorine::op {

namespace {
const QString startLabel = QStringLiteral("Lancer");
const QString endLabel = QStringLiteral("Fin d’appel");
const QColor startColor(0x4A, 0xB1, 0x78);
const QColor endColor(0xD3, 0x2F, 0x2F);

// Each entry's position in the table is the page index passed to choosePage.
struct PageEntry
{
    Icon icon;
    const char* label;
};
const PageEntry entryTable[] = {
    {Icon::Emergency, "Urgence"},
    {Icon::Calendar, "Rendez_vous"},
    {Icon::CalendarMove, "Déplacer/annuler"},
    {Icon::Info, "Informations générales"},
};

QString callButtonStyle(const QColor& color)
{
    // The hover background is the same colour made darker by QColor::darker with factor 112.
    return QStringLiteral(
               "QPushButton { background-color: %1; color: white; border: none; border-radius: 8px;"
               " padding: 10px 18px; font-weight: bold; }"
               "QPushButton:hover { background-color: %2; }"
               "QPushButton:focus { border: 2px solid white; }")
        .arg(color.name(), color.darker(112).name());
}
} // namespace

SidebarOperatrice::SidebarOperatrice(TotalController& total, OperatriceShellController& shell,
                                     QWidget* parent)
    : QWidget(parent)
    , m_total(&total)
    , m_shell(&shell)
    , m_account(new AccountState(this))
    , m_callButton(new QPushButton(this))
    , m_centreArea(new QStackedWidget(this))
    , m_invitation(new QLabel(QStringLiteral("Lancez un appel pour accéder aux centres"), m_centreArea))
    , m_progress(new QProgressBar(m_centreArea))
    , m_centres(new CustomDropdown<qint64>(
          QStringLiteral("Centre"),
          [this](const qint64& id) {
              // A choice in the dropdown goes straight to TotalController. The dropdown also
              // follows selectedCentreId back through follow() further down.
              if (m_total)
                  m_total->setCentre(id);
          },
          m_centreArea))
    , m_settings(new SettingsSection(this))
    , m_footer(new SidebarFooter(QStringLiteral(":/assets/operatrice.png"), m_account, this))
{
    setObjectName(QStringLiteral("SidebarOperatrice"));
    setFixedWidth(sidebarWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(12);
    layout->addWidget(new ProjectCard(data_Project(), this));

    auto* callRow = new QHBoxLayout;
    m_callButton->setCursor(Qt::PointingHandCursor);
    m_callButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    callRow->addWidget(m_callButton, 1);
    callRow->addWidget(new ThemeButton(this));
    layout->addLayout(callRow);

    m_invitation->setEnabled(false);
    m_invitation->setWordWrap(true);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    auto* progressHolder = new QWidget(m_centreArea);
    auto* progressLayout = new QVBoxLayout(progressHolder);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(m_progress, 0, Qt::AlignVCenter);
    m_centreArea->addWidget(m_invitation);
    m_centreArea->addWidget(progressHolder);
    m_centreArea->addWidget(m_centres);
    m_centreArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stack is pinned to the dropdown's height, so switching between invitation, progress bar
    // and dropdown does not move the widgets below.
    m_centreArea->setFixedHeight(m_centres->sizeHint().height());
    layout->addWidget(m_centreArea);

    // The count of 4 matches the four rows of entryTable.
    for (int index = 0; index < 4; ++index) {
        auto* entry =
            new SidebarItem(entryTable[index].icon, QString::fromUtf8(entryTable[index].label), this);
        connect(entry, &SidebarItem::clicked, this, [this, index] { choosePage(index); });
        m_entries.append(entry);
        layout->addWidget(entry);
    }
    layout->addStretch(1);
    layout->addWidget(m_settings);
    layout->addWidget(m_footer);

    QPointer<TotalController> guard(&total);
    // The guard lets a logout end the running call only while TotalController still exists.
    connectAccountPieces(m_footer, m_settings, m_account, [guard] {
        if (guard)
            guard->endCallForLogout();
    });

    connect(m_callButton, &QPushButton::clicked, this, [this] {
        if (!m_total)
            return;
        if (m_total->isCallActive()) {
            m_total->endCall();
        } else {
            m_total->startCall();
            // Centres are fetched again on each new call, as well as once when the sidebar is
            // built.
            m_total->fetchCentres();
        }
    });
    connect(&total, &TotalController::isCallActiveChanged, this, &SidebarOperatrice::showCallState);
    connect(&total, &TotalController::isLoadingChanged, this, &SidebarOperatrice::showCentreArea);
    connect(&total, &TotalController::centresChanged, this, &SidebarOperatrice::refreshCentres);
    connect(&shell, &OperatriceShellController::pageIndexChanged, this,
            &SidebarOperatrice::markSelectedEntry);
    m_centres->follow(total.bindableSelectedCentreId());

    // These three calls set the initial labels, stack page and selection before any signal has
    // fired.
    refreshCentres();
    showCallState();
    markSelectedEntry();

    m_account->_loadUserEmail();
    total.fetchCentres();
}

void SidebarOperatrice::paintEvent(QPaintEvent*)
{
    // The sidebar sits on the card colour, set off from the pages by a thin rule.
    const Theme& theme = themeOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.surface);
    painter.setPen(theme.divider);
    // The rule is drawn on the last pixel column, at x = width() - 1, along the whole height.
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

void SidebarOperatrice::choosePage(int index)
{
    // Outside a call the entries are disabled by showCallState, and this check also ignores clicks
    // made then.
    if (!m_total || !m_total->isCallActive())
        return;
    const QString type = calltype::forPageIndex(index);
    qDebug().noquote() << "type de page : " + type;
    // The call type is set before navigating, so the target page starts with it already in place.
    m_total->setCallType(type);
    if (m_shell)
        m_shell->goTo(index);
}

void SidebarOperatrice::showCallState()
{
    const bool active = m_total && m_total->isCallActive();
    m_callButton->setText(active ? endLabel : startLabel);
    m_callButton->setStyleSheet(callButtonStyle(active ? endColor : startColor));
    for (SidebarItem* entry : m_entries)
        entry->setEnabled(active);
    showCentreArea();
}

void SidebarOperatrice::showCentreArea()
{
    if (!m_total || !m_total->isCallActive())
        m_centreArea->setCurrentWidget(m_invitation);
    else if (m_total->isLoading())
        m_centreArea->setCurrentIndex(1);
    else
        m_centreArea->setCurrentWidget(m_centres);
}

void SidebarOperatrice::refreshCentres()
{
    std::vector<CustomDropdown<qint64>::Entry> entries;
    if (m_total) {
        for (const CentrePtr& centre : m_total->centres()) {
            // Null centres are skipped. The selection is reapplied after the entries are replaced,
            // so the current centre stays shown.
            if (centre)
                entries.emplace_back(centre->idCentre, centre->nom);
        }
    }
    m_centres->setEntries(entries);
    m_centres->setSelected(m_total ? m_total->selectedCentreId() : std::nullopt);
}

void SidebarOperatrice::markSelectedEntry()
{
    // With no shell, the first entry is marked as selected.
    const int current = m_shell ? m_shell->pageIndex() : 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setSelected(i == current);
}

} // namespace velorine::op
