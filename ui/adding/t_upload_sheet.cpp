#include "ui/adding/t_upload_sheet.h"

#include <QDialog>
#include <QIcon>

#include "ui/adding/multi_check_page.h"
#include "ui/adding/t_up_result_page.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTitle = 297;

}  // namespace

CTUploadSheet::CTUploadSheet(UploadJob& job, QWidget* parent)
    : CBasePropSheet(Mode::kWizard, parent) {
    setWindowTitle(UiText(kTextTitle));
    setWindowIcon(QIcon(AppIconResource()));
    checkPage_ = new CMultiCheckPage;
    resultPage_ = new CTUpResultPage(job);
    AddPage(checkPage_, UiText(kTextTitle));
    AddPage(resultPage_, UiText(kTextTitle));
    connect(checkPage_, &CMultiCheckPage::leaving, this, [this](bool manual) {
        // The work runs once; coming back later does not change what it did.
        if (!resultPage_->workDone()) resultPage_->SetManualCheck(manual);
    });
    connect(this, &CBasePropSheet::pageActivated, this, &CTUploadSheet::OnPageActivated);
}

int CTUploadSheet::Run(QWidget* owner) {
    return RunModal(0, {}, owner);
}

bool CTUploadSheet::manualCheck() const {
    return resultPage_->manualCheck();
}

void CTUploadSheet::OnPageActivated(int index) {
    // In auto add the torrents become tasks during the work: there is nothing left to cancel.
    if (QPushButton* cancel = cancelButton()) {
        cancel->setVisible(!(index == kResultPage && !resultPage_->manualCheck()));
    }
}

}  // namespace tandrel
