/*
 * Joins three pages into one wizard and hands out the connection that passed its test. The first
 * page emits its choice, OnProceed fills in the manual page and switches to the page that fits,
 * and Run copies the result from whichever page was active at the end. Both connection pages share
 * one tester, either the sheet's own session tester or one set from outside.
 */
#include "ui/nas/handle_wizard_sheet.h"

#include <QDialog>
#include <QPushButton>

#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "ui/app/ornell_app.h"
#include "ui/nas/cloudid_ask_page.h"
#include "ui/nas/nas_ask_page.h"
#include "ui/nas/property_ask_page.h"
#include "ui/nas/session_connection_tester.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTitle = 215;
const QString kFirstPort = QStringLiteral("8000");

}  // namespace

CHandleWizardSheet::CHandleWizardSheet(CNasKernel* kernel, QWidget* parent)
    : CBasePropSheet(Mode::kWizard, parent), kernel_(kernel) {
    setWindowTitle(UiText(kTextTitle));
    hooks_ = new UiSessionHooks(this, this);
    askPage_ = new CNasAskPage(kernel_);
    propertyPage_ = new CPropertyAskPage;
    cloudPage_ = new CCloudidAskPage;
    AddPage(askPage_, UiText(kTextTitle));
    AddPage(propertyPage_, UiText(kTextTitle));
    AddPage(cloudPage_, UiText(kTextTitle));
    // Comes after the pages are made, since UseTester passes the tester straight to them.
    SetSessionSettings(SessionSettings{});

    COrnellApp* app = COrnellApp::instance();
    SetCloudNameDomain(QString::fromStdU16String(app ? app->settings().cloudNameDomain
                                                     : std::u16string(kDefaultCloudNameDomain)));

    connect(askPage_, &CNasAskPage::proceed, this, &CHandleWizardSheet::OnProceed);
    connect(cloudPage_, &CCloudidAskPage::backToChoice, this, [this] { SetActivePage(kAskPage); });
}

// Defined here because the header only forward-declares NasConnectionTester, and unique_ptr needs
// the whole type to delete it.
CHandleWizardSheet::~CHandleWizardSheet() = default;

void CHandleWizardSheet::SetSessionSettings(const SessionSettings& settings) {
    // Replaces the old tester, so the pages must be given the new pointer at once. This also
    // displaces a tester set earlier through SetConnectionTester.
    sessionTester_ = std::make_unique<SessionConnectionTester>(settings, hooks_,
                                                               &UiRequestWaiter::ForApplication());
    UseTester(sessionTester_.get());
}

void CHandleWizardSheet::SetConnectionTester(NasConnectionTester* tester) {
    UseTester(tester ? tester : sessionTester_.get());
}

void CHandleWizardSheet::UseTester(NasConnectionTester* tester) {
    propertyPage_->SetConnectionTester(tester);
    cloudPage_->SetConnectionTester(tester);
}

void CHandleWizardSheet::SetCloudNameDomain(const QString& domain) {
    cloudPage_->SetCloudNameDomain(domain);
}

void CHandleWizardSheet::OnProceed(int choice, const QString& address, int port, bool https) {
    // A found NAS is reached where it said its web service is; otherwise the usual first port.
    propertyPage_->SetPort(port > 0 ? QString::number(port) : kFirstPort);
    // The flag counts only together with a port: port 0 with https true gives port 8000 and HTTPS
    // off.
    propertyPage_->SetHttps(port > 0 && https);
    switch (choice) {
        case CNasAskPage::kCloudId:
            SetActivePage(kCloudIdPage);
            break;
        case CNasAskPage::kManual:
            propertyPage_->SetHost({});
            SetActivePage(kPropertyPage);
            break;
        // The scan choice: the address comes from the selected row.
        default:
            propertyPage_->SetHost(address);
            SetActivePage(kPropertyPage);
            break;
    }
}

int CHandleWizardSheet::Run(QWidget* owner) {
    choice_ = askPage_->choice();
    // Cleared first, so a cancelled run leaves an empty entry and not the result of an earlier
    // one.
    result_ = NasEntry{};
    COrnellApp* app = COrnellApp::instance();
    const QFont font = app ? app->uiFont() : this->font();
    const int outcome = RunModal(font.pointSize(), font.family(), owner);
    if (outcome != QDialog::Accepted) return outcome;
    choice_ = askPage_->choice();
    result_ = ActivePage() == cloudPage_ ? cloudPage_->result() : propertyPage_->result();
    return outcome;
}

}  // namespace tandrel
