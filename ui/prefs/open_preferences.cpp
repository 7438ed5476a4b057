#include "ui/prefs/open_preferences.h"

#include <QPointer>
#include <QWidget>

#include "api/families/pref_records.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/prefer_sheet.h"
#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

bool OpenPreferences(QWidget* owner, NasSession& session, int nasIndex) {
    PreferencesRecord record;
    QPointer<QWidget> alive(owner);
    const RunResult read = session.RunRequest(RequestKind::PrefBundle, {}, &record, false);
    if ((owner && !alive) || read.cancelled) return false;
    // The bundle's result is its last act's. Without the preferences (or with some of their
    // members missing) OK would send zeros and blank folders, without the schedule an empty week.
    if (!read || !record.prefsLoaded || !record.scheduleLoaded || !record.prefsReplyComplete ||
        !record.scheduleReplyComplete) {
        if (COrnellApp* app = COrnellApp::instance()) {
            app->ShowMessage(prefs_text::kPreferencesUnreadable,
                             UiText(prefs_text::kPreferencesUnreadable), AppMessage::Icon::kError,
                             UiText(text_id::kAppTitle), owner);
        }
        return false;
    }
    CPreferSheet sheet(session, nasIndex, record);
    sheet.Run(owner);
    return true;
}

}  // namespace tandrel
