#pragma once

// A titled section whose body opens and closes when the title row is pressed.

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velorine::op {

class ExpandableSection : public QWidget
{
    Q_OBJECT

public:
    ExpandableSection(const QString& title, bool expanded, QWidget* parent = nullptr);

    QString title() const;
    bool isExpanded() const;
    void setExpanded(bool expanded);
    // The body's layout; add the section's entries to it.
    QVBoxLayout* body() const { return m_bodyLayout; }

private:
    QToolButton* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
};

} // namespace velorine::op
