#pragma once
// The Downloads panel of a NAS page: the live task list of its NAS with the toolbar, the
// category counts, the search filter and the totals line.

#include <QStringList>

#include "ui/toolkit/base_dlg.h"

namespace tandrel {

class CInfoDlg;
class NasSession;
class UiCompletionTarget;

class CTorrentOptDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `details`: the page's details host, told which task to show.
    CTorrentOptDlg(NasSession& session, int nasIndex, CInfoDlg* details, QWidget* parent = nullptr);
    ~CTorrentOptDlg() override;

    void SetNasIndex(int nasIndex);
    int nasIndex() const { return nasIndex_; }
    NasSession& session() { return session_; }

    // Height of the toolbar row; the other panes of the page give their header strips this height.
    int ToolbarHeight() const;

    // Refreshes the task list now (lParam 2 also drops the details selection).
    void DirectUpdate(int lParam);

    // The page is closing: polling stops and notices of requests still running are dropped.
    void Shutdown();

    // Where posted task-list requests report.
    UiCompletionTarget* completionTarget() const { return target_; }

  signals:
    // Files dropped on the task list, for the upload flow.
    void filesDropped(const QStringList& paths);

  private:
    NasSession& session_;
    int nasIndex_;
    CInfoDlg* details_;
    UiCompletionTarget* target_;
};

}  // namespace tandrel
