/*
 * Builds a modal question about one NAS certificate and returns the answer as a bool. The
 * constructor lays out a warning, the host and the certificate's SHA-256 fingerprint, then wires
 * the two buttons to accept and reject. Ask wraps the whole exchange, and nothing is stored here:
 * remembering the answer is left to the caller.
 */
#include "ui/nas/cert_trust_dlg.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/strings/string_table.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTrust = 9153;
constexpr int kTextNasHost = 9154;

}  // namespace

CCertTrustDlg::CCertTrustDlg(const PeerCertificate& certificate, const QString& host,
                             QWidget* parent)
    : CBaseDlg(parent) {
    setWindowTitle(UiText(text_id::kAppTitle));
    auto* layout = new QVBoxLayout(this);

    auto* warning = new QLabel(UiText(text_id::kCertificateUntrusted), this);
    warning->setWordWrap(true);
    layout->addWidget(warning);
    layout->addWidget(
        new QLabel(QString::fromStdU16String(LoadText(kTextNasHost, host.toStdU16String())), this));

    auto* label = new QLabel(UiText(text_id::kCertificateFingerprint), this);
    fingerprint_ = new QLineEdit(QString::fromStdString(certificate.sha256Fingerprint), this);
    fingerprint_->setReadOnly(true);
    fingerprint_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for the whole fingerprint plus two average characters of margin, so it can be
    // compared without scrolling the field.
    fingerprint_->setMinimumWidth(
        fingerprint_->fontMetrics().horizontalAdvance(fingerprint_->text()) +
        fingerprint_->fontMetrics().averageCharWidth() * 2);
    label->setBuddy(fingerprint_);
    layout->addWidget(label);
    layout->addWidget(fingerprint_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    trust_ = new QPushButton(UiText(kTextTrust), this);
    cancel_ = new QPushButton(UiText(common_text::kCancel), this);
    // Enter must not trust a certificate by accident.
    cancel_->setDefault(true);
    // An auto-default button takes over Enter while it has the focus; without this, tabbing to the
    // trust button would undo the choice of Cancel as default.
    trust_->setAutoDefault(false);
    buttons->addWidget(trust_);
    buttons->addWidget(cancel_);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    SetOkButton(trust_);
    SetCancelButton(cancel_);

    connect(trust_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool CCertTrustDlg::Ask(const PeerCertificate& certificate, const QString& host, QWidget* owner) {
    CCertTrustDlg dialog(certificate, host, owner);
    // Blocks until the user answers. A result other than Accepted counts as no.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tandrel
