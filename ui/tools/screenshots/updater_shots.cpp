/*
 * Runs two local update servers and pictures the updater's windows against them, one after
 * another. Both servers get the same freshly generated private key, and the context trusts the
 * matching public key. The check window is pictured against the slow server; the context is then
 * pointed at the quick one, whose offered entry feeds the notes and download windows. Each window
 * lives in its own block, so it is destroyed before the next one opens.
 */
#include "ui/tools/screenshots/updater_shots.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "core/strings/languages.h"
#include "sim/update/update_server.h"
#include "ui/skyren/desktop_alert_wnd.h"
#include "ui/skyren/status_panel.h"
#include "ui/skyren/update_check_dlg.h"
#include "ui/skyren/update_note_dlg.h"
#include "ui/skyren/update_process_dlg.h"
#include "updater/manifest_signature.h"

namespace tandrel::shots {
namespace {

// Upper limit for a wait on a window's state. A wait that runs out skips its picture, and the
// count at the end turns that into exit code 1.
constexpr int kWaitMillis = 60000;

sim::UpdateServerConfig ServedUpdate(const std::string& pem, int slowMillis) {
    sim::UpdateServerConfig config;
    config.privateKeyPem = pem;
    config.product = "Tandrel";
    config.version = "0.2.0.0";
    config.releaseNotes = {"Upload torrent files from this computer",
                           "RSS feeds and their download filters", "Torrent search on the NAS",
                           "Preferences and the weekly schedule",
                           "Fixes: long magnet links are no longer cut"};
    config.installer = std::string(200000, '\x7f');
    config.slowMillis = slowMillis;
    return config;
}

}  // namespace

int RunUpdaterScene(ShotWriter& writer, int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed; the
    // offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The updater reads its own language setting; the run chooses it directly.
    if (!writer.options().languageCode.isEmpty()) {
        SetTextLanguage(LanguageIdForCode(writer.options().languageCode.toStdU16String()));
    }
    QTemporaryDir temp;
    std::string pem, error;
    updater::PublicKey key{};
    if (!temp.isValid() || !updater::GenerateSigningKey(&pem, &key, &error)) return 2;
    // A slow server for the check in progress, a quick one for the rest.
    sim::UpdateServer slow(ServedUpdate(pem, 400));
    sim::UpdateServer quick(ServedUpdate(pem, 0));
    if (!slow.Start(&error) || !quick.Start(&error)) {
        std::fprintf(stderr, "the update server did not start: %s\n", error.c_str());
        return 2;
    }
    updater::UpdateContext context;
    context.product = "Tandrel";
    context.installedVersion = "0.1.0.0";
    context.trustedKeys = {key};
    context.folder = temp.path().toStdString();
    skyren::SkyrenTiming timing;
    timing.checkPause = std::chrono::milliseconds(0);
    timing.downloadPause = std::chrono::milliseconds(0);
    timing.alertAutoClose = std::chrono::milliseconds(0);

    context.settings.serverOverride = slow.BaseUrl();
    {
        skyren::CUpdateCheckDlg check(context, timing);
        check.show();
        QProgressBar* bar = check.panel().bar();
        // Both bounds are strict: at 20 or 100 the wait goes on, at 21 it ends, so the picture
        // shows a check under way.
        if (QTest::qWaitFor([bar] { return bar->value() > 20 && bar->value() < 100; },
                            kWaitMillis)) {
            writer.Save(&check, QStringLiteral("skyren-check"));
        }
    }

    context.settings.serverOverride = quick.BaseUrl();
    {
        skyren::CSkyrenDesktopAlertWnd alert(std::chrono::milliseconds(0));
        alert.Show(QStringLiteral("Tandrel"));
        QTest::qWait(500);  // the slide ends
        writer.Save(alert.window(), QStringLiteral("skyren-alert"));
    }

    // Run directly, without a window, because both remaining dialogs need the entry it returns.
    const updater::CheckOutcome check = updater::CheckForUpdate(context);
    if (check.result != updater::CheckResult::kUpdate) {
        std::fprintf(stderr, "no update offered: %s\n", check.why.c_str());
        return 2;
    }
    {
        skyren::CUpdateNoteDlg notes(context.product, check.entry);
        notes.show();
        QTest::qWait(100);
        writer.Save(&notes, QStringLiteral("skyren-notes"));
    }
    {
        skyren::CUpdateProcessDlg process(context, check.entry, timing);
        process.show();
        QPushButton* button = process.panel().button();
        if (QTest::qWaitFor([button] { return button->isEnabled(); }, kWaitMillis)) {
            writer.Save(&process, QStringLiteral("skyren-download"));
        }
    }
    // The writer must arrive with no pictures counted: four are expected from this function, so
    // three give 1. A missing picture outranks clipped texts, which give 5; setup failures have
    // already returned 2.
    if (writer.written() != 4) return 1;
    return writer.clipped() == 0 ? 0 : 5;
}

}  // namespace tandrel::shots
