/*
 * Shows a torrent's name, a host and a folder, and turns the user's answer into the dialog's
 * result: the add button accepts, the cancel button rejects. The three value labels are also the
 * only store of these values, so the getters return what was displayed.
 */
#include "ui/mainframe/handoff_confirm_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/strings/string_table.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTitle = 9102;
constexpr int kTextQuestion = 9103;
constexpr int kTextTorrent = 9104;
constexpr int kTextNas = 9105;
constexpr int kTextFolder = 9106;
constexpr int kTextAdd = 9107;

// Values come from outside (a torrent's name, a link): shown as plain text, never as markup.
QLabel* ValueLabel(const QString& text, const char* name, QWidget* parent) {
    // The parent owns the label; the dialog's members are plain pointers to it.
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Has to be set: by default QLabel guesses the format, and a name such as "<b>x</b>" would
    // appear as a bold x.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

CHandOffConfirmDlg::CHandOffConfirmDlg(const QString& torrentName, const QString& host,
                                       const QString& folder, QWidget* parent)
    : CBaseDlg(parent) {
    setWindowTitle(UiText(kTextTitle));
    auto* question = new QLabel(UiText(kTextQuestion), this);
    question->setWordWrap(true);
    name_ = ValueLabel(torrentName, "torrentName", this);
    host_ = ValueLabel(host, "nasHost", this);
    folder_ = ValueLabel(folder, "downloadFolder", this);
    // addRow() makes the caption label from the text itself and ties it to the value label.
    auto* form = new QFormLayout;
    form->addRow(UiText(kTextTorrent), name_);
    form->addRow(UiText(kTextNas), host_);
    form->addRow(UiText(kTextFolder), folder_);

    add_ = new QPushButton(UiText(kTextAdd), this);
    cancel_ = new QPushButton(UiText(common_text::kCancel), this);
    // Enter must not add by accident: the safe answer is the default.
    cancel_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SetOkButton(add_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    // Word-wrapped labels can shrink to a narrow column; the minimum keeps long names and paths
    // readable.
    setMinimumWidth(420);
}

QString CHandOffConfirmDlg::torrentName() const {
    return name_->text();
}

QString CHandOffConfirmDlg::host() const {
    return host_->text();
}

QString CHandOffConfirmDlg::folder() const {
    return folder_->text();
}

}  // namespace tandrel
