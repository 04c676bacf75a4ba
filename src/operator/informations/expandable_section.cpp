/*
 * A collapsible section in which a checkable tool button is the header. The button's checked state
 * alone decides whether the body widget is visible. Toggling the button calls setExpanded, which
 * updates the arrow and the body's visibility, and isExpanded reads the state back from the
 * button.
 */
#include "operator/informations/expandable_section.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace velorine::op {

ExpandableSection::ExpandableSection(const QString& title, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setAutoRaise(true);
    m_header->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 6px 0; }"
                       "QToolButton:focus { text-decoration: underline; }"));
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = m_header->font();
    font.setBold(true);
    m_header->setFont(font);
    m_bodyLayout->setContentsMargins(16, 0, 0, 8);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_header);
    layout->addWidget(m_body);

    connect(m_header, &QToolButton::toggled, this, &ExpandableSection::setExpanded);
    // Called directly because toggled fires only on a change: an unchecked button asked to stay
    // collapsed emits nothing, and without this call the body would stay visible with no arrow.
    setExpanded(expanded);
}

QString ExpandableSection::title() const
{
    return m_header->text();
}

bool ExpandableSection::isExpanded() const
{
    return m_header->isChecked();
}

void ExpandableSection::setExpanded(bool expanded)
{
    // When the state changes, setChecked emits toggled, which calls setExpanded again with the
    // same value; that second call changes nothing, so the loop stops.
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

} // namespace velorine::op
