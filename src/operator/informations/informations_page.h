#pragma once

// The centre information sheet: everything the operator may tell a caller about the call's centre. Read-only;
// redrawn whenever the chosen centre changes.

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QScrollArea;
class QLabel;

namespace velorine::op {

class TotalController;

class InformationsPage : public QWidget
{
    Q_OBJECT

public:
    explicit InformationsPage(TotalController& total, QWidget* parent = nullptr);

private:
    void redraw();

    QPointer<TotalController> m_total;
    QStackedWidget* m_stack;
    QLabel* m_empty;
    QScrollArea* m_scroll;
};

} // namespace velorine::op
