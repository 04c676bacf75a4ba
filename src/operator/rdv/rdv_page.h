#pragma once

// The booking page: patient type, birth date and age check, specialty and motif on the left; the decision
// engine's practitioners on the right. It registers RendezVousController when first constructed.

#include "wire/journal.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velorine {
class BusyIndicator;
class CustomButton;
class CustomTextField;
template <typename T>
class CustomDropdown;
} // namespace velorine

namespace velorine::op {

class RendezVousController;
class TotalController;

class RDVpage : public QWidget
{
    Q_OBJECT

public:
    explicit RDVpage(QWidget* parent = nullptr);
    ~RDVpage() override;

    RendezVousController* controller() const { return m_controller; }

private:
    void _refresh();
    void _refreshLeft();
    void _refreshSpecialites();
    void _refreshMotifs();
    void _refreshDecision();
    void _openBirthDatePicker();
    QWidget* _buildLeftPane();

    QPointer<TotalController> m_total;
    QPointer<RendezVousController> m_controller;

    QWidget* m_content = nullptr;
    QLabel* m_noCentre = nullptr;
    QWidget* m_form = nullptr;
    QPushButton* m_newPatient = nullptr;
    QWidget* m_noNewPatients = nullptr;
    QWidget* m_afterType = nullptr;
    QLabel* m_choice = nullptr;
    CustomTextField* m_birthDate = nullptr;
    QWidget* m_ageRefused = nullptr;
    QWidget* m_specialiteSection = nullptr;
    BusyIndicator* m_specialitesLoading = nullptr;
    CustomDropdown<SpecialiteAvecMotifsPtr>* m_specialites = nullptr;
    QList<SpecialiteAvecMotifsPtr> m_shownSpecialites;
    QWidget* m_motifSection = nullptr;
    CustomDropdown<MotifConsultationPtr>* m_motifs = nullptr;
    SpecialiteAvecMotifsPtr m_shownMotifsOf;
    CustomButton* m_search = nullptr;
    QVBoxLayout* m_decisionLayout = nullptr;
    // What the decision pane shows, so that it is rebuilt only when that changes.
    bool m_decisionShown = false;
    bool m_shownLoading = false;
    RdvDecisionPtr m_shownDecision;
};

} // namespace velorine::op
