#pragma once
// The add-NAS wizard: a NAS found on the network, an address typed by hand, or a Cloud ID; it
// finishes only after a test login succeeded.

#include "core/settings/nas_entry.h"
#include "ui/toolkit/base_prop_sheet.h"

namespace tandrel {

class CNasKernel;

class CHandleWizardSheet : public CBasePropSheet {
    Q_OBJECT

  public:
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

  private:
    CNasKernel* kernel_;
    int choice_ = 0;
    NasEntry result_;
};

}  // namespace tandrel
