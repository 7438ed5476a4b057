#include "ui/prefs/prefer_sheet.h"

#include <QPointer>
#include <QPushButton>

#include "api/bodies/pref_bodies.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/bandwidth_page.h"
#include "ui/prefs/connect_page.h"
#include "ui/prefs/dl_sche_page.h"
#include "ui/prefs/general_page.h"
#include "ui/prefs/prefs_texts.h"
#include "ui/prefs/ts_site_page.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

QString TabText(int textId) {
    return QStringLiteral("    %1    ").arg(UiText(textId));
}

}  // namespace

CPreferSheet::CPreferSheet(NasSession& session, int nasIndex, PreferencesRecord& record,
                           QWidget* parent)
    : CBasePropSheet(Mode::kTabs, parent),
      session_(session),
      nasIndex_(nasIndex),
      record_(record),
      scope_(new RequestScope(session, this)) {
    using namespace prefs_text;
    setWindowTitle(UiText(text_id::kAppTitle));
    SetHasApplyButton(true);
    general_ = new CGeneralPage(record_, session_);
    connect_ = new CConnectPage(record_);
    bandwidth_ = new CBandwidthPage(record_);
    schedule_ = new CDLSchePage(record_);
    engines_ = new CTSSitePage(record_);
    AddPage(general_, TabText(kGeneralTab));
    AddPage(connect_, TabText(kConnectionTab));
    AddPage(bandwidth_, TabText(kBandwidthTab));
    AddPage(schedule_, TabText(kScheduleTab));
    AddPage(engines_, TabText(kEnginesTab));
    for (int i = 0; i < PageCount(); ++i) {
        connect(static_cast<CPrefPage*>(Page(i)), &CPrefPage::changed, this,
                [this] { SetModified(true); });
    }
    connect(this, &CBasePropSheet::pageActivated, this, &CPreferSheet::OnPageActivated);
    shownIndex_ = ActiveIndex();
}

int CPreferSheet::Run(QWidget* owner) {
    const COrnellApp* app = COrnellApp::instance();
    const QFont font = app ? app->uiFont() : this->font();
    SetModified(false);
    return RunModal(font.pointSize(), font.family(), owner);
}

void CPreferSheet::SetModified(bool modified) {
    modified_ = modified;
    if (QPushButton* apply = applyButton()) apply->setEnabled(modified);
}

void CPreferSheet::OnPageActivated(int index) {
    // Numbers typed on these two pages are checked as the user leaves them.
    if (CBasePropPage* left = Page(shownIndex_); left == connect_ || left == bandwidth_) {
        static_cast<CPrefPage*>(left)->SaveControls();
    }
    // Updated last, because the check above needs the index of the page being left.
    shownIndex_ = index;
}

bool CPreferSheet::OnSheetOk() {
    if (modified_) SaveAndApply();
    return true;
}

void CPreferSheet::OnSheetApply() {
    SaveAndApply();
    // Cleared after saving, because a refused number is put back into its field during
    // SaveControls, and that textChanged marks the sheet modified again.
    SetModified(false);
}

void CPreferSheet::SaveAndApply() {
    for (CPrefPage* page :
         std::initializer_list<CPrefPage*>{engines_, schedule_, general_, connect_, bandwidth_}) {
        page->SaveControls();
    }
    ApplyPreferences();
}

void CPreferSheet::ApplyPreferences() {
    const RequestScope::Life alive = scope_->life();
    if (!scope_->Run(RequestKind::SetPref, args::Text{SetPrefBody(record_.prefs)}, nullptr, true) ||
        !alive)
        return;
    if (!scope_->Run(RequestKind::SchedulerSet, args::Text{ComposeScheduleBody(record_.schedule)},
                     nullptr, true) ||
        !alive)
        return;
    // The NAS now follows this schedule: the Speed tab draws its limits.
    session_.records().schedule().Write([this](KnownSchedule& known) {
        known.known = true;
        known.schedule = record_.schedule;
    });
    for (SearchSiteRecord& site : record_.sites) {
        if (site.enabled == site.enabledAsLoaded) continue;
        // A refused engine does not stop the others; the NAS now holds what it accepted.
        if (scope_->Run(RequestKind::SearchSiteEnable,
                        args::Text{SearchSiteEnableBody(site.name, site.enabled)}, nullptr, true)) {
            site.enabledAsLoaded = site.enabled;
        }
        if (!alive) return;
    }
}

}  // namespace tandrel
