// Placeholder bodies until the task details land.
#include "api/session/nas_session.h"
#include "ui/details/info_dlg.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {

// Minimal details dialog: it keeps the session and NAS index and owns a completion target, which
// Shutdown closes. Clearing and refreshing the details do nothing here.
CInfoDlg::CInfoDlg(NasSession& session, int nasIndex, QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      nasIndex_(nasIndex),
      target_(new UiCompletionTarget(this)) {}

CInfoDlg::~CInfoDlg() = default;

void CInfoDlg::SetNasIndex(int nasIndex) {
    nasIndex_ = nasIndex;
}

void CInfoDlg::ClearDetails() {}

void CInfoDlg::OnDetailsRefresh(int, int) {}

void CInfoDlg::Shutdown() {
    target_->Close();
}

}  // namespace tandrel
