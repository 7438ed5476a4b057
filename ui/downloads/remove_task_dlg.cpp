#include "ui/downloads/remove_task_dlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/strings/string_table.h"
#include "ui/downloads/downloads_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

QString Question(const QStringList& names, const QFontMetrics& metrics) {
    if (names.size() == 1) {
        // The middle goes: a name's start and its end (episode, extension) tell tasks apart.
        const QString shown =
            metrics.elidedText(names.front(), Qt::ElideMiddle,
                               CRemoveTaskDlg::kNameWidthChars * metrics.averageCharWidth());
        return QString::fromStdU16String(
            LoadText(downloads_text::kAskRemoveTask, shown.toStdU16String()));
    }
    return QString::fromStdU16String(
        LoadText(downloads_text::kAskRemoveTasks, static_cast<int>(names.size())));
}

}  // namespace

CRemoveTaskDlg::CRemoveTaskDlg(const QStringList& names, QWidget* parent)
    : CBaseDlg(parent),
      question_(new QLabel(this)),
      jobOnly_(new QRadioButton(UiText(downloads_text::kRemoveJob), this)),
      withData_(new QRadioButton(UiText(downloads_text::kRemoveJobAndData), this)),
      ok_(new QPushButton(UiText(downloads_text::kOk), this)),
      cancel_(new QPushButton(UiText(downloads_text::kCancel), this)) {
    setWindowTitle(UiText(downloads_text::kRemove));
    setModal(true);
    question_->setText(Question(names, question_->fontMetrics()));
    // One line: wrapped, the sentence would break through the name at its dots and dashes. The
    // name is cut short enough for the line to stay a dialog's width.
    if (names.size() == 1) question_->setToolTip(names.front());
    jobOnly_->setChecked(true);
    ok_->setDefault(true);
    SetOkButton(ok_);
    SetCancelButton(cancel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addSpacing(4);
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
