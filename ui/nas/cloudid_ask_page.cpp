/*
 * Turns a Cloud ID, account and password into a tested NAS connection. Editing a field
 * re-evaluates the Finish button; pressing Finish splits the text into name and optional port,
 * builds the host name under the cloud domain and tries to log in, first over HTTP and then over
 * HTTPS. The tester and the domain must be set beforehand. The host, port and HTTPS flag outlive a
 * failed attempt, while the result is written after a successful one.
 */
#include "ui/nas/cloudid_ask_page.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "api/session/saved_connection.h"
#include "core/strings/string_table.h"
#include "ui/app/ornell_app.h"
#include "ui/nas/trusted_trial.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextCloudId = 196;
constexpr int kTextBadCloudId = 9155;
const QString kFirstHttpPort = QStringLiteral("8000");
const QString kFirstHttpsPort = QStringLiteral("8001");
constexpr int kMostPort = 65535;

// The pattern caps the text at five digits, so toInt cannot overflow. "0" and "65536" pass the
// pattern but fail the range check.
bool IsPort(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch()) return false;
    const int value = text.toInt();
    return value >= 1 && value <= kMostPort;
}

}  // namespace

CCloudidAskPage::CCloudidAskPage(QWidget* parent) : CBasePropPage(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cloudId_ = new QLineEdit(this);
    account_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(UiText(kTextCloudId), cloudId_);
    form->addRow(UiText(common_text::kAccount), account_);
    form->addRow(UiText(common_text::kPassword), password_);
    layout->addLayout(form);
    layout->addStretch(1);
    for (QLineEdit* field : {cloudId_, account_, password_})
        connect(field, &QLineEdit::textChanged, this, &CCloudidAskPage::UpdateFinish);
    UpdateFinish();
}

// With "mynas" and ".cloud.test." the dots at both ends of the domain go and the result is
// "mynas.cloud.test". A domain that is empty or consists of dots gives the bare name. The pattern
// allows 1 + 61 + 1 = 63 characters, the DNS limit for a label.
QString CCloudidAskPage::CloudHost(const QString& name, const QString& domain) {
    // One label, so the Cloud ID can only choose a name under the domain, never another host.
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (!label.match(name).hasMatch()) return {};
    QString suffix = domain;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    while (suffix.endsWith(QLatin1Char('.')))
        suffix.chop(1);
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

void CCloudidAskPage::UpdateFinish() {
    const bool filled =
        !cloudId_->text().isEmpty() && !account_->text().isEmpty() && !password_->text().isEmpty();
    SetWizardButtons(kBack | (filled ? kFinish : kDisabledFinish), UiText(common_text::kFinish));
}

void CCloudidAskPage::OnPageActivated() {
    UpdateFinish();
}

// The signal makes the sheet switch to its first page, so false is returned rather than asking for
// the ordinary step back.
bool CCloudidAskPage::OnWizardBack() {
    emit backToChoice();
    return false;
}

bool CCloudidAskPage::OnWizardFinish() {
    if (!tester_) return false;
    const QString text = cloudId_->text().trimmed();
    // "mynas:9000" splits into "mynas" and "9000". Without a colon, or with nothing after it, the
    // port text is empty and counts as not given.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? text : text.left(colon);
    const QString portText = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    const QString host = CloudHost(name.trimmed(), domain_);
    if (host.isEmpty() || (!portText.isEmpty() && !IsPort(portText))) {
        if (COrnellApp* app = COrnellApp::instance()) {
            app->ShowMessage(kTextBadCloudId, UiText(kTextBadCloudId), AppMessage::Icon::kWarning,
                             UiText(text_id::kAppTitle), this);
        }
        return false;
    }
    host_ = host;
    // Reached after both parts passed the check, so bad input leaves the kept host and port
    // untouched. An empty port text keeps the port of the previous attempt.
    if (!portText.isEmpty()) port_ = portText;

    NasConnection connection;
    connection.host = host_.toStdU16String();
    connection.account = account_->text().toStdU16String();
    connection.password = password_->text().toStdU16String();
    connection.port = port_.toStdU16String();
    connection.https = false;
    https_ = false;
    // Plain HTTP first, quietly: many NAS units answer there.
    TrustedTrial tried = TryTrustingOnAsk(*tester_, connection, false, this);
    if (!tried.trial.usable()) {
        https_ = true;
        // Just the standard HTTP port is swapped for its HTTPS counterpart; with a port such as
        // 9000 the HTTPS attempt goes to 9000 as well.
        if (port_ == kFirstHttpPort) port_ = kFirstHttpsPort;
        connection.https = true;
        connection.port = port_.toStdU16String();
        tried = TryTrustingOnAsk(*tester_, connection, true, this);
        // The port stays at "8001" for the next attempt.
        if (!tried.trial.usable()) return false;
    }
    // The connection now holds the scheme and port that worked, and the pin comes from that same
    // trial.
    result_ = EntryFromConnection(connection, tried.pin);
    return true;
}

}  // namespace tandrel
