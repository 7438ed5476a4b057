#pragma once
// Third page of the add-NAS wizard: a Cloud ID with account and password. The Cloud ID names
// the host under the cloud-name domain; Finish tries HTTP first, then HTTPS.

#include <QString>

#include "core/settings/nas_entry.h"
#include "ui/toolkit/base_prop_page.h"

class QLineEdit;

namespace tandrel {

class NasConnectionTester;

class CCloudidAskPage : public CBasePropPage {
    Q_OBJECT

  public:
    explicit CCloudidAskPage(QWidget* parent = nullptr);

    // Where Finish tries the connection (not owned; set before Finish).
    void SetConnectionTester(NasConnectionTester* tester) { tester_ = tester; }
    // The DNS suffix of Cloud IDs ("Cloud_Name_Domain").
    void SetCloudNameDomain(const QString& domain) { domain_ = domain; }

    // "mynas" is the host "mynas." + domain; leading and trailing dots of the domain are not
    // doubled. Empty when the name is not one DNS label (letters, digits, inner hyphens).
    static QString CloudHost(const QString& name, const QString& domain);

    // What the page keeps between attempts: the port starts as "8000" and the HTTPS flag off.
    const QString& host() const { return host_; }
    const QString& port() const { return port_; }
    bool https() const { return https_; }
    // The connection that passed the test, with the pin when the user trusted its certificate.
    const NasEntry& result() const { return result_; }

    void OnPageActivated() override;
    bool OnWizardBack() override;
    bool OnWizardFinish() override;

    // The controls, for tests that drive the page.
    QLineEdit* cloudIdField() const { return cloudId_; }
    QLineEdit* accountField() const { return account_; }
    QLineEdit* passwordField() const { return password_; }

  signals:
    // Back goes straight to the first page.
    void backToChoice();

  private:
    void UpdateFinish();

    NasConnectionTester* tester_ = nullptr;
    QString domain_;
    QLineEdit* cloudId_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QString host_;
    QString port_ = QStringLiteral("8000");
    bool https_ = false;
    NasEntry result_;
};

}  // namespace tandrel
