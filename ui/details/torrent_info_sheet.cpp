/*
 * Builds the three tabs of the details sheet on one shared session and passes a changed NAS number
 * on to the pages that use one.
 */
#include "ui/details/torrent_info_sheet.h"

#include "core/strings/string_table.h"
#include "ui/details/content_page.h"
#include "ui/details/speed_page.h"
#include "ui/details/trans_info_page.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTransferTab = 167;
constexpr int kTextSpeedTab = 9640;

}  // namespace

CTorrentInfoSheet::CTorrentInfoSheet(NasSession& session, int nasIndex, QWidget* parent)
    : CBasePropSheet(Mode::kTabs, parent),
      transfer_(new CTransInfoPage(session, nasIndex)),
      files_(new CContentPage(session, nasIndex)),
      speed_(new CSpeedPage(session)) {
    AddPage(transfer_, UiText(kTextTransferTab));
    AddPage(files_, UiText(common_text::kFiles));
    AddPage(speed_, UiText(kTextSpeedTab));
}

// The transfer page only stores the number, and its labels change at its next OnRefresh. The speed
// page works from the session alone and takes no number.
void CTorrentInfoSheet::SetNasIndex(int nasIndex) {
    transfer_->SetNasIndex(nasIndex);
    files_->SetNasIndex(nasIndex);
}

}  // namespace tandrel
