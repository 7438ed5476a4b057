#pragma once
// First page of the several-torrent wizard: add every torrent straight away, or upload them
// first and pick those whose contents are to be checked.

#include "ui/toolkit/base_prop_page.h"

class QRadioButton;

namespace tandrel {

class CMultiCheckPage : public CBasePropPage {
    Q_OBJECT

  public:
    explicit CMultiCheckPage(QWidget* parent = nullptr);

    bool manualCheck() const;
    QRadioButton* autoAddButton() const { return autoAdd_; }
    QRadioButton* manualCheckButton() const { return manualCheck_; }

    void OnPageActivated() override;
    bool OnWizardNext() override;

  signals:
    // Next was pressed with the mode chosen.
    void leaving(bool manualCheck);

  private:
    QRadioButton* autoAdd_ = nullptr;
    QRadioButton* manualCheck_ = nullptr;
};

}  // namespace tandrel
