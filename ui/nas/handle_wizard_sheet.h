#pragma once
// The add-NAS wizard: a NAS found on the network, an address typed by hand, or a Cloud ID; it
// finishes only after a test login succeeded. It runs on the toolkit's sheet in wizard mode (the
// toolkit's wizard, with Back, Next, Finish and Cancel following the active page).

#include <QString>
#include <memory>

#include "core/settings/nas_entry.h"
#include "ui/toolkit/base_prop_sheet.h"

namespace tandrel {

class CCloudidAskPage;
class CNasAskPage;
class CNasKernel;
class CPropertyAskPage;
class NasConnectionTester;
class UiSessionHooks;
struct SessionSettings;

class CHandleWizardSheet : public CBasePropSheet {
    Q_OBJECT

  public:
    enum PageIndex { kAskPage = 0, kPropertyPage = 1, kCloudIdPage = 2 };

    // `kernel`: the main frame's discovery kernel, or null (the list then stays empty).
    explicit CHandleWizardSheet(CNasKernel* kernel, QWidget* parent = nullptr);
    ~CHandleWizardSheet() override;

    // Runs the wizard modally: QDialog::Accepted when the user finished after a successful test.
    int Run(QWidget* owner);

    // The first page's choice: 0 scan, 1 manual, 2 Cloud ID.
    int choice() const { return choice_; }
    // The connection that passed the test (host, account, password, port, HTTPS flag and the
    // pinned key when the user trusted the NAS's certificate); no slot yet.
    const NasEntry& result() const { return result_; }

    // The test logins' session settings (code page, time-out, fixed name addresses).
    void SetSessionSettings(const SessionSettings& settings);
    // Where the pages try connections instead of a temporary session (tests); null: the real one.
    void SetConnectionTester(NasConnectionTester* tester);
    // The cloud-name domain; at first the application's setting.
    void SetCloudNameDomain(const QString& domain);

    CNasAskPage* nasAskPage() const { return askPage_; }
    CPropertyAskPage* propertyAskPage() const { return propertyPage_; }
    CCloudidAskPage* cloudidAskPage() const { return cloudPage_; }

  private:
    void OnProceed(int choice, const QString& address, int port, bool https);
    void UseTester(NasConnectionTester* tester);

    CNasKernel* kernel_;
    int choice_ = 0;
    NasEntry result_;
    UiSessionHooks* hooks_ = nullptr;
    std::unique_ptr<NasConnectionTester> sessionTester_;
    CNasAskPage* askPage_ = nullptr;
    CPropertyAskPage* propertyPage_ = nullptr;
    CCloudidAskPage* cloudPage_ = nullptr;
};

}  // namespace tandrel
