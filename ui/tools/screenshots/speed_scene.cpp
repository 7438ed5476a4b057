/*
 * Prepares the main window for a picture of the speed history and supplies the clock the scene
 * runs on. StartSpeedScene sends the schedule to the NAS session, hands SceneClockMs to the
 * downloads panel and brings the speed page to the front. The moments for selecting a task and
 * taking the picture are offsets from the same start time, so they can be compared directly with
 * SceneClockMs.
 */
#include "ui/tools/screenshots/speed_scene.h"

#include <QApplication>
#include <QDateTime>
#include <QPalette>
#include <QTimeZone>
#include <QWidget>

#include "api/bodies/pref_bodies.h"
#include "api/families/pref_records.h"
#include "api/families/schedule_limits.h"
#include "api/session/nas_session.h"
#include "ui/details/info_dlg.h"
#include "ui/details/speed_page.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/nas/nas_page.h"

namespace tandrel::shots {
namespace {

// Scene milliseconds for each real one. The poll interval is divided by it too: 3000 / 30 is a
// poll every 100 ms of real time.
constexpr std::int64_t kPace = 30;
constexpr std::int64_t kMinute = 60'000;

std::int64_t StartMs() {
    static const std::int64_t start =
        QDateTime(QDate(2027, 1, 4), QTime(8, 55), QTimeZone::utc()).toMSecsSinceEpoch();
    return start;
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x2b, 0x2d, 0x31), base(0x1e, 0x1f, 0x22), text(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb5));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(0x44, 0x46, 0x4b));
    p.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
    p.setColor(QPalette::Light, QColor(0x50, 0x52, 0x57));
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    return p;
}

}  // namespace

std::int64_t SceneClockMs() {
    // Set at the first call, which therefore returns about 08:55. A steady clock keeps the scene
    // from jumping when the system time is changed.
    static const auto began = std::chrono::steady_clock::now();
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
    return StartMs() + real * kPace;
}

std::chrono::system_clock::time_point SceneClock() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(SceneClockMs()));
}

std::int64_t SpeedPictureMs() {
    // Eight scene minutes are 480 s, reached 16 s of real time after the clock's first call.
    return StartMs() + 8 * kMinute;  // 09:03: five minutes before, three after the limit began
}

std::int64_t SpeedSelectMs() {
    // 08:58:30, so 4.5 of the 5 minutes shown at 09:03 come after the selection; in real time it
    // is 7 s after the clock's first call.
    return StartMs() + 3 * kMinute + kMinute / 2;
}

void StartSpeedScene(QWidget* window, bool dark) {
    if (dark) QApplication::setPalette(DarkPalette());
    auto* page = window->findChild<CNasPage*>();
    if (!page) return;
    // 09:00 to 10:00 every day in the limited mode (the simulated NAS keeps UTC, as the tool).
    ScheduleRecord schedule;
    schedule.schedulerEnabled = true;
    schedule.downloadLimitEnabled = true;
    schedule.downloadLimit = 20000;
    schedule.uploadLimitEnabled = true;
    schedule.uploadLimit = 6000;
    // The fill comes first because it would overwrite the limited hour; index 9 is the hour from
    // 09:00.
    for (auto& day : schedule.week) {
        day.fill(1);
        day[9] = kScheduleLimitedMode;
    }
    page->session().RunRequest(RequestKind::SchedulerSet, args::Text{ComposeScheduleBody(schedule)},
                               nullptr, false);
    CTorrentOptDlg* panel = page->downloadsPanel();
    panel->SetSpeedClock(&SceneClockMs);
    // One poll in 3 s of the scene's clock.
    panel->SetPollInterval(static_cast<int>(3000 / kPace));
    CTorrentInfoSheet* sheet = page->detailsPanel()->sheet();
    // The page is found by comparing pointers, so the order of the tabs may change without
    // touching this.
    for (int i = 0; i < sheet->PageCount(); ++i) {
        if (sheet->Page(i) == sheet->speedPage()) sheet->SetActivePage(i);
    }
    sheet->speedPage()->SetSpanMinutes(5);
}

}  // namespace tandrel::shots
