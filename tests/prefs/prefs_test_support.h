#pragma once
// What the preferences tests share: a simulated NAS with a logged-in session per test, the sheet
// opened the way the panels open it and handed to the test once shown, and the bodies the NAS
// received.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/families/pref_records.h"
#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/adding/adding_test_support.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/prefs/open_preferences.h"
#include "ui/prefs/prefer_sheet.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel::testing {

class PrefsNas {
  public:
    // False, with the reason, when the NAS did not start or the login failed.
    bool Start(std::string* error) {
        nas_ = std::make_unique<SimNas>();
        if (!nas_->Start(error, 0, true)) return false;
        hooks_ = std::make_unique<UiSessionHooks>();
        bool loggedIn = false;
        session_ = PageLikeSession(*nas_, hooks_.get(), &loggedIn);
        if (!loggedIn) *error = "login failed";
        return loggedIn;
    }
    void Stop() {
        session_.reset();
        hooks_.reset();
        nas_.reset();
    }

    SimNas& nas() { return *nas_; }
    NasSession& session() { return *session_; }

    // What the NAS holds now, read as the sheet reads it.
    PreferencesRecord Read() {
        PreferencesRecord record;
        session_->RunRequest(RequestKind::PrefBundle, {}, &record, false);
        return record;
    }

    // The bodies of `act` that reached the NAS, in order.
    std::vector<std::string> Bodies(const std::string& act) const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : nas_->Requests()) {
            if (r.act == act) bodies.push_back(r.body);
        }
        return bodies;
    }

    // Opens the sheet through OpenPreferences and hands it to `drive` once it shows; `drive`
    // ends the sheet (OK or Cancel). False when the sheet never showed.
    bool DriveSheet(const std::function<void(CPreferSheet&)>& drive) {
        bool driven = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* sheet = modal ? modal->findChild<CPreferSheet*>() : nullptr;
            if (driven || !sheet || !sheet->isVisible()) return;
            timer.stop();
            driven = true;
            QPointer<QDialog> dialog = sheet->modalDialog();
            drive(*sheet);
            // A drive that failed half-way leaves the sheet open: close it, sending nothing.
            if (QDialog* open = dialog.data(); open && open->isVisible()) open->reject();
        });
        timer.start();
        OpenPreferences(nullptr, *session_, 0);
        return driven;
    }

  private:
    std::unique_ptr<SimNas> nas_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;
};

// The sheet's buttons while it runs.
inline void Ok(CPreferSheet& sheet) {
    if (QPushButton* ok = sheet.okButton()) ok->click();
}
inline void Apply(CPreferSheet& sheet) {
    if (QPushButton* apply = sheet.applyButton()) apply->click();
}
inline bool ApplyEnabled(const CPreferSheet& sheet) {
    const QPushButton* apply = sheet.applyButton();
    return apply && apply->isEnabled();
}

// Closes the sheet as Cancel does.
inline void Cancel(CPreferSheet& sheet) {
    if (QDialog* dialog = sheet.modalDialog()) dialog->reject();
}

// Whether `body` ("a=1&b=2&") holds `pair` as one of its pairs.
inline bool HasPair(const std::string& body, const std::string& pair) {
    return ("&" + body).find("&" + pair + "&") != std::string::npos;
}

}  // namespace tandrel::testing
