#pragma once
// Opens the preferences sheet of a NAS from any window: reads the preferences, the schedule and
// the search engines, then shows the sheet. A failed read shows message 283 instead.

class QWidget;

namespace tandrel {

class NasSession;

// True when the sheet was shown.
bool OpenPreferences(QWidget* owner, NasSession& session, int nasIndex);

}  // namespace tandrel
