// Placeholder bodies until the connection dialogs and the wizard land.
#include "api/session/nas_session.h"
#include "ui/nas/dbclick_set_dlg.h"
#include "ui/nas/handle_wizard_sheet.h"
#include "ui/nas/wait_nas_response_dlg.h"

namespace tandrel {

CWaitNASResponseDlg::CWaitNASResponseDlg(NasSession& session, int mode, const QString& text,
                                         QWidget* parent)
    : CBaseDlg(parent), session_(session), mode_(mode), text_(text) {}

CWaitNASResponseDlg::~CWaitNASResponseDlg() = default;

// Returns Accepted whatever became of the login, so the outcome has to be read from the session.
// Modes other than kLogin send no request.
int CWaitNASResponseDlg::exec() {
    if (mode_ == kLogin) session_.RunRequest(RequestKind::Login, nullptr, true);
    return QDialog::Accepted;
}

// The host list is ignored and no controls are created, so hostList() stays null and binding()
// returns the value passed in.
CDBClickSetDlg::CDBClickSetDlg(const QString& binding, const QStringList&, QWidget* parent)
    : CBaseDlg(parent), binding_(binding) {}

CDBClickSetDlg::~CDBClickSetDlg() = default;

CHandleWizardSheet::CHandleWizardSheet(CNasKernel* kernel, QWidget* parent)
    : CBasePropSheet(Mode::kWizard, parent), kernel_(kernel) {}

CHandleWizardSheet::~CHandleWizardSheet() = default;

// Rejected reads as a cancelled wizard, so a caller that checks the outcome takes no entry.
int CHandleWizardSheet::Run(QWidget*) {
    return QDialog::Rejected;
}

}  // namespace tandrel
