#pragma once

// The move/cancel page: planned date and time, practitioner and motif on the left; after validation, the
// summary of what the practitioner and the motif impose on the right. It registers DeplacerController when
// first constructed.

#include "wire/directory.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velorine {
class CustomButton;
class CustomTextField;
template <typename T>
class CustomDropdown;
} // namespace velorine

namespace velorine::op {

class DeplacerController;
class TotalController;

class DeplacerPage : public QWidget
{
    Q_OBJECT

public:
    explicit DeplacerPage(QWidget* parent = nullptr);
    ~DeplacerPage() override;

    DeplacerController* controller() const { return m_controller; }

private:
    QWidget* _buildLeftPane();
    void _refresh();
    void _refreshInputs();
    void _refreshResult();
    void _openDatePicker();
    void _openTimePicker();

    QPointer<TotalController> m_total;
    QPointer<DeplacerController> m_controller;

    QWidget* m_content = nullptr;
    QLabel* m_noCentre = nullptr;
    QWidget* m_panes = nullptr;
    CustomTextField* m_date = nullptr;
    CustomTextField* m_heure = nullptr;
    QLabel* m_noPraticien = nullptr;
    CustomDropdown<QString>* m_praticiens = nullptr;
    QList<PraticienCentreLinkPtr> m_shownPraticiens;
    QLabel* m_noMotif = nullptr;
    CustomDropdown<qint64>* m_motifs = nullptr;
    QList<PraticienMotifConsultationLinkPtr> m_shownMotifs;
    CustomButton* m_deplacer = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    bool m_resultShown = false;
};

} // namespace velorine::op
