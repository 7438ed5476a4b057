// Placeholder bodies until the Downloads panel lands.
#include "api/session/nas_session.h"
#include "ui/downloads/dl_display_sel_dlg.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {

// Keeps the session and the details host and gives the panel its own completion target; it makes
// no controls here.
CTorrentOptDlg::CTorrentOptDlg(NasSession& session, int nasIndex, CInfoDlg* details,
                               QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      nasIndex_(nasIndex),
      details_(details),
      target_(new UiCompletionTarget(this)) {}

CTorrentOptDlg::~CTorrentOptDlg() = default;

void CTorrentOptDlg::SetNasIndex(int nasIndex) {
    nasIndex_ = nasIndex;
}

// A fixed height in pixels, whatever the UI scale.
int CTorrentOptDlg::ToolbarHeight() const {
    return 32;
}

// Ignores its argument and changes nothing.
void CTorrentOptDlg::DirectUpdate(int) {}

void CTorrentOptDlg::Shutdown() {
    target_->Close();
}

// Only the panel pointer is kept, so header() and categoryList() return null with this body.
CDLDisplaySelDlg::CDLDisplaySelDlg(CTorrentOptDlg* panel, QWidget* parent)
    : CBaseDlg(parent), panel_(panel) {}

CDLDisplaySelDlg::~CDLDisplaySelDlg() = default;

}  // namespace tandrel
