/*
 * Asks whether to remove a task alone or with its data, and leaves the answer in the radio buttons
 * for the caller to read through mode().
 */
#include "ui/downloads/remove_task_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/downloads/downloads_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

CRemoveTaskDlg::CRemoveTaskDlg(QWidget* parent)
    : CBaseDlg(parent),
      jobOnly_(new QRadioButton(UiText(downloads_text::kRemoveJob), this)),
      withData_(new QRadioButton(UiText(downloads_text::kRemoveJobAndData), this)),
      ok_(new QPushButton(UiText(downloads_text::kOk), this)),
      cancel_(new QPushButton(UiText(downloads_text::kCancel), this)) {
    setWindowTitle(UiText(downloads_text::kRemove));
    setModal(true);
    // Qt makes radio buttons of one parent exclude each other, so one of the two stays checked,
    // and mode() starts at 0, the choice without the data.
    jobOnly_->setChecked(true);
    ok_->setDefault(true);
    SetOkButton(ok_);
    SetCancelButton(cancel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(jobOnly_);
    layout->addWidget(withData_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// A cancelled dialog still returns the checked choice, so the dialog's result has to be looked at
// first.
int CRemoveTaskDlg::mode() const {
    return withData_->isChecked() ? 1 : 0;
}

}  // namespace tandrel
