#pragma once
// The category pane of a NAS page: "Downloads" with the five task categories and their counts.

#include "ui/toolkit/base_dlg.h"

namespace tandrel {

class CTorrentOptDlg;

class CDLDisplaySelDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CDLDisplaySelDlg(CTorrentOptDlg* panel, QWidget* parent = nullptr);
    ~CDLDisplaySelDlg() override;

  signals:
    // The user picked a category: the page shows the Downloads panel and the details.
    void showDownloadsRequested();

  private:
    CTorrentOptDlg* panel_;
};

}  // namespace tandrel
