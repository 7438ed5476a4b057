/*
 * Offers two exclusive modes and reports the chosen one when Next is pressed. OnWizardNext emits
 * leaving before it returns true, so CTUploadSheet can pass the mode to the result page before the
 * sheet moves on.
 */
#include "ui/adding/multi_check_page.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextAutoAdd = 293;
constexpr int kTextAutoAddNote = 294;
constexpr int kTextManualCheck = 295;
constexpr int kTextManualCheckNote = 296;

QLabel* Note(int textId, QWidget* parent) {
    auto* note = new QLabel(UiText(textId), parent);
    note->setIndent(DluToPixelsX(parent->font(), 12));
    return note;
}

}  // namespace

CMultiCheckPage::CMultiCheckPage(QWidget* parent) : CBasePropPage(parent) {
    auto* layout = new QVBoxLayout(this);
    autoAdd_ = new QRadioButton(UiText(kTextAutoAdd), this);
    manualCheck_ = new QRadioButton(UiText(kTextManualCheck), this);
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // manualCheck() needs to ask only one button to know the mode.
    autoAdd_->setChecked(true);
    layout->addWidget(autoAdd_);
    layout->addWidget(Note(kTextAutoAddNote, this));
    layout->addSpacing(DluToPixelsY(font(), 8));
    layout->addWidget(manualCheck_);
    layout->addWidget(Note(kTextManualCheckNote, this));
    layout->addStretch(1);
    SetWizardButtons(kNext);
}

bool CMultiCheckPage::manualCheck() const {
    return manualCheck_->isChecked();
}

void CMultiCheckPage::OnPageActivated() {
    SetWizardButtons(kNext);
}

bool CMultiCheckPage::OnWizardNext() {
    emit leaving(manualCheck());
    return true;
}

}  // namespace tandrel
