/*
 * Lets the user pick one host from a list and keeps it in binding_, which the caller reads once
 * the dialog has closed. Apply and OK both copy the selected host there; Cancel only closes, so it
 * does not undo an earlier Apply.
 */
#include "ui/nas/dbclick_set_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/strings/string_table.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextExplanation = 300;
constexpr int kTextBindingLabel = 301;

}  // namespace

CDBClickSetDlg::CDBClickSetDlg(const QString& binding, const QStringList& hosts, QWidget* parent)
    : CBaseDlg(parent), binding_(binding) {
    setWindowTitle(UiText(common_text::kPreferences));
    auto* layout = new QVBoxLayout(this);

    auto* explanation = new QLabel(UiText(kTextExplanation), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(UiText(kTextBindingLabel), this);
    hosts_ = new QComboBox(this);
    label->setBuddy(hosts_);
    row->addWidget(label);
    row->addWidget(hosts_, 1);
    layout->addLayout(row);

    // Keeps the first of each repeated host and the page order: a, b, a is listed as a, b. The
    // index set below counts in this shortened list, not in hosts.
    QStringList listed;
    for (const QString& host : hosts) {
        if (!listed.contains(host)) listed.append(host);
    }
    hosts_->addItems(listed);
    // No entry is the binding when the bound NAS has no page: nothing is selected then, and OK
    // keeps the binding rather than clearing it.
    hosts_->setCurrentIndex(binding_.isEmpty() ? (listed.isEmpty() ? -1 : 0)
                                               : listed.indexOf(binding_));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(UiText(common_text::kOk), this);
    cancel_ = new QPushButton(UiText(common_text::kCancel), this);
    apply_ = new QPushButton(UiText(common_text::kApply), this);
    ok_->setDefault(true);
    apply_->setEnabled(false);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    SetOkButton(ok_);
    SetCancelButton(cancel_);

    // Connected only after the first selection is set, so filling the list does not enable Apply.
    // With an empty binding the first host is thus preselected while Apply stays off, and OK still
    // takes it.
    connect(hosts_, &QComboBox::currentIndexChanged, this, [this] { apply_->setEnabled(true); });
    connect(apply_, &QPushButton::clicked, this, &CDBClickSetDlg::OnApply);
    connect(ok_, &QPushButton::clicked, this, &CDBClickSetDlg::OnOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

CDBClickSetDlg::~CDBClickSetDlg() = default;

void CDBClickSetDlg::OnApply() {
    // Index -1 means nothing is selected; currentText() would then be empty and wipe the binding.
    if (hosts_->currentIndex() >= 0) binding_ = hosts_->currentText();
    apply_->setEnabled(false);
}

void CDBClickSetDlg::OnOk() {
    if (hosts_->currentIndex() >= 0) binding_ = hosts_->currentText();
    accept();
}

}  // namespace tandrel
