#include "ui/details/info_dlg.h"

#include <QVBoxLayout>

#include "api/families/notifications.h"
#include "api/families/stage_turn.h"
#include "api/session/nas_session.h"
#include "ui/details/content_page.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/details/trans_info_page.h"
#include "ui/session/request_scope.h"

namespace tandrel {
namespace {

// Room around the sheet, in pixels.
constexpr int kSheetMargin = 3;

}  // namespace

CInfoDlg::CInfoDlg(NasSession& session, int nasIndex, QWidget* parent)
    : CBasePane(parent),
      session_(session),
      nasIndex_(nasIndex),
      scope_(new RequestScope(session, this)),
      sheet_(new CTorrentInfoSheet(session, nasIndex)) {
    sheet_->CreateChild(font().pointSize(), font().family(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
    layout->addWidget(sheet_);
    connect(scope_, &RequestScope::detailsReady, this, &CInfoDlg::OnRequestReport);
}

CInfoDlg::~CInfoDlg() {
    scope_->Close();
}

void CInfoDlg::SetNasIndex(int nasIndex) {
    nasIndex_ = nasIndex;
    sheet_->SetNasIndex(nasIndex);
}

void CInfoDlg::SetTask(int taskNumber, const std::u16string& type) {
    taskNumber_ = taskNumber;
    sheet_->transferPage()->SetTaskType(type);
}

void CInfoDlg::ClearDetails() {
    showing_ = false;
    sheet_->transferPage()->ClearValues();
    sheet_->filesPage()->ClearRows();
}

void CInfoDlg::OnDetailsRefresh(Refreshing what) {
    showing_ = true;
    Refresh(what);
}

void CInfoDlg::OnRequestReport(bool firstFill) {
    // The files page is rebuilt on a first fill only; later replies update the transfer values.
    if (showing_) {
        Refresh({.files = firstFill, .fetch = true});
        return;
    }
    // The details were cleared while the request ran (an HTTP/FTP task was chosen, or the task
    // left the list): its reply is taken off the stage without being shown, so the next choice
    // of a task fetches at once.
    session_.records().detailsStage().DropReply();
}

void CInfoDlg::Refresh(Refreshing what) {
    StageCounter& stage = session_.records().detailsStage();
    bool gone = false;
    const auto fetch = [this, &gone] {
        const ScopedRun run = scope_->Run(RequestKind::TorrentInfoByNumber,
                                          args::TaskDetails{taskNumber_}, nullptr, true);
        gone = run.gone;
        return run.succeeded;
    };
    if (what.fetch && SendOnTurn(stage, fetch) == TurnOutcome::kNotSent) return;
    if (gone) return;
    // A background request still under way, or its reply was applied already: nothing to show.
    ApplyOnTurn(stage, [this, what] {
        sheet_->transferPage()->OnRefresh(nasIndex_);
        if (what.files) sheet_->filesPage()->OnFilesRefresh(nasIndex_);
    });
}

void CInfoDlg::Shutdown() {
    scope_->Close();
}

}  // namespace tandrel
