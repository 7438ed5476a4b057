#include "ui/nas/property_ask_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "api/session/saved_connection.h"
#include "core/strings/string_table.h"
#include "ui/nas/trusted_trial.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTitle = 182;
constexpr int kTextHost = 183;
constexpr int kTextType = 195;
constexpr int kTextPort = 1392;
// Must match the position of HTTPS in the list given to type_, since the choice is read back by
// index.
constexpr int kHttpsIndex = 1;

}  // namespace

CPropertyAskPage::CPropertyAskPage(QWidget* parent) : CBasePropPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(UiText(kTextTitle), this));
    auto* form = new QFormLayout;
    host_ = new QLineEdit(this);
    account_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    type_ = new QComboBox(this);
    type_->addItems({QStringLiteral("HTTP"), QStringLiteral("HTTPS")});
    type_->setCurrentIndex(0);
    port_ = new QLineEdit(this);
    form->addRow(UiText(kTextHost), host_);
    form->addRow(UiText(common_text::kAccount), account_);
    form->addRow(UiText(common_text::kPassword), password_);
    form->addRow(UiText(kTextType), type_);
    form->addRow(UiText(kTextPort), port_);
    layout->addLayout(form);
    layout->addStretch(1);
    // Back and Finish are always available here.
    SetWizardButtons(kBack | kFinish, UiText(common_text::kFinish));
}

void CPropertyAskPage::SetHost(const QString& host) {
    host_->setText(host);
}

void CPropertyAskPage::SetPort(const QString& port) {
    port_->setText(port);
}

void CPropertyAskPage::SetHttps(bool https) {
    type_->setCurrentIndex(https ? kHttpsIndex : 0);
}

void CPropertyAskPage::OnPageActivated() {
    // Sets the same buttons as the constructor, because the wizard's buttons may have been changed
    // while another page was active.
    SetWizardButtons(kBack | kFinish, UiText(common_text::kFinish));
}

// Returning false keeps the wizard open, and that is also the answer when no tester has been set.
bool CPropertyAskPage::OnWizardFinish() {
    if (!tester_) return false;
    // Nothing is checked before the attempt: an empty host or port simply fails to connect.
    NasConnection connection;
    connection.host = host_->text().toStdU16String();
    connection.account = account_->text().toStdU16String();
    connection.password = password_->text().toStdU16String();
    connection.port = port_->text().toStdU16String();
    connection.https = type_->currentIndex() == kHttpsIndex;
    // The runner has shown the failure (219, 220, ...); the wizard stays on this page.
    const TrustedTrial tried = TryTrustingOnAsk(*tester_, connection, true, this);
    if (!tried.trial.loginSucceeded) return false;
    // The pin travels separately because the trial pins its own copy and leaves this connection as
    // typed; it is empty when the user was not asked to trust a certificate.
    result_ = EntryFromConnection(connection, tried.pin);
    return true;
}

}  // namespace tandrel
