#pragma once

// A card of a pick list (emergency types, protocols): a title, an optional subtitle, and a selected look.

#include <QAbstractButton>

namespace velorine::op {

class SelectableCard : public QAbstractButton
{
    Q_OBJECT

public:
    SelectableCard(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    QString title() const { return text(); }
    std::optional<QString> subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_subtitle;
    bool m_selected = false;
};

} // namespace velorine::op
