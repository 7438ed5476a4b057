#pragma once
// Second page of the add-NAS wizard: host, account, password, HTTP or HTTPS and port. Finish
// logs in with a temporary session and out again; only a login that worked ends the wizard.

#include <QString>

#include "core/settings/nas_entry.h"
#include "ui/toolkit/base_prop_page.h"

class QComboBox;
class QLineEdit;

namespace tandrel {

class NasConnectionTester;

class CPropertyAskPage : public CBasePropPage {
    Q_OBJECT

  public:
    explicit CPropertyAskPage(QWidget* parent = nullptr);

    // Where Finish tries the connection (not owned; set before Finish).
    void SetConnectionTester(NasConnectionTester* tester) { tester_ = tester; }

    void SetHost(const QString& host);
    void SetPort(const QString& port);
    void SetHttps(bool https);

    // The connection that passed the test, with the pin when the user trusted its certificate.
    const NasEntry& result() const { return result_; }

    void OnPageActivated() override;
    bool OnWizardFinish() override;

    // The controls, for tests that drive the page.
    QLineEdit* hostField() const { return host_; }
    QLineEdit* accountField() const { return account_; }
    QLineEdit* passwordField() const { return password_; }
    QComboBox* typeField() const { return type_; }
    QLineEdit* portField() const { return port_; }

  private:
    NasConnectionTester* tester_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* port_ = nullptr;
    NasEntry result_;
};

}  // namespace tandrel
