// The four windows one by one: the check window's states and Stop, the release notes, the
// download window's outcomes, and the corner alert.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "tests/mainframe/icon_only_buttons.h"
#include "tests/skyren/skyren_test_support.h"
#include "ui/skyren/desktop_alert_wnd.h"
#include "ui/skyren/status_panel.h"
#include "ui/skyren/update_check_dlg.h"
#include "ui/skyren/update_note_dlg.h"
#include "ui/skyren/update_process_dlg.h"
#include "updater/update_folder.h"

using namespace tandrel;
using namespace tandrel::skyren;
using tandrel::skyren::testing::QuickTiming;
using tandrel::skyren::testing::UpdateFixture;

// Each test drives one window directly, without the frame. What would come next in a run shows
// here only as the dialog's result or the alert's signal, and the tests check those.
class SkyrenWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void checkWindowEndStates_data();
    void checkWindowEndStates();
    void checkWindowClosesWithOkWhenAnUpdateIsOffered();
    void stopDuringTheManifestDownloadClosesQuietly();
    void releaseNotesBox_data();
    void releaseNotesBox();
    void failedInstallerDownloadLeavesOnlyOk_data();
    void failedInstallerDownloadLeavesOnlyOk();
    void verifiedInstallerEnablesInstall();
    void readyWindowOffersLater_data();
    void readyWindowOffersLater();
    void cornerAlertTellsWhichButtonClosedIt();
    void cornerAlertClosesByItself();
};

// An empty switchName leaves the server as the fixture sets it up, and an empty versionOverride
// keeps the installed version 1.0.0.1. The last two columns are the texts expected in the panel's
// two lines.
void SkyrenWindowsTest::checkWindowEndStates_data() {
    QTest::addColumn<QString>("switchName");
    QTest::addColumn<QString>("versionOverride");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // One text for both error rows: the user isn't told whether the signature or the manifest was
    // the trouble.
    const QString failed = QStringLiteral(
        "VELMORA server connection failed. Please check your network environment and try again.");
    QTest::newRow("RD_Version 9.9: up to date")
        << QString() << QStringLiteral("9.9") << QStringLiteral("Version is up to date")
        << QStringLiteral("Tandrel 9.9 is currently the latest version.");
    QTest::newRow("pretty-printed manifest: up to date")
        << QStringLiteral("pretty") << QString() << QStringLiteral("Version is up to date")
        << QStringLiteral("Tandrel 1.0.0.1 is currently the latest version.");
    QTest::newRow("bad signature: error")
        << QStringLiteral("badSignature") << QString() << QStringLiteral("Error") << failed;
    QTest::newRow("manifest missing: error")
        << QStringLiteral("missingManifest") << QString() << QStringLiteral("Error") << failed;
}

void SkyrenWindowsTest::checkWindowEndStates() {
    QFETCH(QString, switchName);
    QFETCH(QString, versionOverride);
    QFETCH(QString, first);
    QFETCH(QString, second);
    sim::UpdateServerConfig config;
    config.prettyManifest = switchName == QLatin1String("pretty");
    config.badSignature = switchName == QLatin1String("badSignature");
    if (switchName == QLatin1String("missingManifest")) config.missing = "manifest";
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    if (!versionOverride.isEmpty())
        fixture.context().installedVersion = versionOverride.toStdString();

    CUpdateCheckDlg dlg(fixture.context(), QuickTiming());
    dlg.show();
    // The button's change to "Ok" marks that the check has ended, so the other parts of the panel
    // are compared only after it. The window must still be visible then, because these results
    // wait for the user.
    QTRY_COMPARE(dlg.panel().button()->text(), QStringLiteral("Ok"));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.panel().firstLine()->text(), first);
    QCOMPARE(dlg.panel().secondLine()->text(), second);
    QVERIFY(!dlg.panel().secondLine()->isHidden());
    QVERIFY(dlg.panel().bar()->isHidden());
    QCOMPARE(fixture.server().RequestCount(fixture.server().InstallerPath()), 0);

    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.panel().button()->click();
    QCOMPARE(finished.count(), 1);
    // Rejected stands for "no update to go on with", the same result for an up-to-date version and
    // for an error.
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
}

// The counterpart of the end states above: when there is an update the window closes by itself,
// without a click, and Accepted tells the caller to go on. The entry must remain readable after
// the dialog has finished, since the next windows are built from it.
void SkyrenWindowsTest::checkWindowClosesWithOkWhenAnUpdateIsOffered() {
    UpdateFixture fixture;
    QVERIFY(fixture.ok());
    CUpdateCheckDlg dlg(fixture.context(), QuickTiming());
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QCOMPARE(dlg.entry().version, std::string("2.0.0.0"));
}

void SkyrenWindowsTest::stopDuringTheManifestDownloadClosesQuietly() {
    sim::UpdateServerConfig config;
    // Keeps the download open far longer than the waits below, so only the click on Stop can end
    // the dialog in time.
    config.slowMillis = 60000;
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    CUpdateCheckDlg dlg(fixture.context(), QuickTiming());
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    // The click must come while the request is under way, hence the wait for the server to have
    // counted it.
    QTRY_COMPARE(fixture.server().RequestCount("/update_app_win.json"), 1);
    QCOMPARE(dlg.panel().button()->text(), QStringLiteral("Stop"));
    dlg.panel().button()->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    // No error state on the way out.
    QCOMPARE(dlg.panel().firstLine()->text(), QStringLiteral("Checking for latest version"));
    QVERIFY(dlg.panel().secondLine()->isHidden());
}

// The notes are joined with line breaks and an empty note is kept as a blank line: "Faster lists",
// "" and "Fixes" become "Faster lists\n\nFixes". No notes at all give an empty box.
void SkyrenWindowsTest::releaseNotesBox_data() {
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QStringList() << QString();
    QTest::newRow("lines") << QStringList{QStringLiteral("Faster lists"), QString(),
                                          QStringLiteral("Fixes")}
                           << QStringLiteral("Faster lists\n\nFixes");
}

// Needs no server: the window works only from the product name and an entry filled in by hand.
void SkyrenWindowsTest::releaseNotesBox() {
    QFETCH(QStringList, notes);
    QFETCH(QString, shown);
    updater::ManifestEntry entry;
    entry.version = "2.0.0.0";
    for (const QString& note : notes)
        entry.releaseNotes.push_back(note.toStdString());
    CUpdateNoteDlg dlg("Tandrel", entry);
    QCOMPARE(dlg.notes()->toPlainText(), shown);
    QVERIFY(dlg.notes()->isReadOnly());
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("newVersionText"))->text(),
             QStringLiteral("A new version of Tandrel (2.0.0.0) is available. Would you like to "
                            "download it now?"));
    QCOMPARE(dlg.downloadButton()->text(), QStringLiteral("Download Now"));
    QCOMPARE(dlg.laterButton()->text(), QStringLiteral("Later"));
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    dlg.laterButton()->click();
    // Read without waiting, as the click closes the dialog before it returns.
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
}

void SkyrenWindowsTest::failedInstallerDownloadLeavesOnlyOk_data() {
    QTest::addColumn<bool>("tampered");
    QTest::newRow("tampered installer") << true;
    QTest::newRow("installer missing") << false;
}

// The manifest is left alone in both rows, so the check still reports an update. The failure
// appears only when the download window fetches the file, once with altered content and once with
// no file to fetch.
void SkyrenWindowsTest::failedInstallerDownloadLeavesOnlyOk() {
    QFETCH(bool, tampered);
    sim::UpdateServerConfig config;
    config.tamperedInstaller = tampered;
    if (!tampered) config.missing = "installer";
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    updater::CheckOutcome check = updater::CheckForUpdate(fixture.context());
    QCOMPARE(int(check.result), int(updater::CheckResult::kUpdate));

    CUpdateProcessDlg dlg(fixture.context(), check.entry, QuickTiming());
    // The button begins as a disabled "Install and Relaunch". After a failure the same button is
    // enabled with the text "Ok", so being enabled by itself doesn't mean that something can be
    // installed.
    QCOMPARE(dlg.panel().button()->text(), QStringLiteral("Install and Relaunch"));
    QVERIFY(!dlg.panel().button()->isEnabled());
    dlg.show();
    QTRY_VERIFY(dlg.panel().button()->isEnabled());
    QCOMPARE(dlg.panel().button()->text(), QStringLiteral("Ok"));
    // A single push button in the window means that no "Later" was added, because there is nothing
    // to put off.
    QCOMPARE(dlg.findChildren<QPushButton*>().size(), 1);
    QCOMPARE(dlg.panel().firstLine()->text(), QStringLiteral("Error"));
    QVERIFY(dlg.installerPath().empty());
    // installerPath() being empty doesn't show that the disk was cleaned up, so the place where
    // the installer would lie is looked at too.
    QVERIFY(!QFile::exists(
        QString::fromStdString(updater::InstallerPath(fixture.context().folder, "Tandrel"))));

    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.panel().button()->click();
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    QVERIFY(fixture.LogLines().isEmpty());
}

void SkyrenWindowsTest::verifiedInstallerEnablesInstall() {
    sim::UpdateServerConfig config;
    config.slowMillis = 1;  // several pieces: the bar moves
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    updater::CheckOutcome check = updater::CheckForUpdate(fixture.context());
    QCOMPARE(int(check.result), int(updater::CheckResult::kUpdate));
    CUpdateProcessDlg dlg(fixture.context(), check.entry, QuickTiming());
    // Connected before the window is shown, so that early changes of the bar are counted as well.
    QSignalSpy bar(dlg.panel().bar(), &QProgressBar::valueChanged);
    dlg.show();
    QTRY_VERIFY(dlg.panel().button()->isEnabled());
    QCOMPARE(dlg.panel().firstLine()->text(), QStringLiteral("Ready to install"));
    QCOMPARE(dlg.panel().button()->text(), QStringLiteral("Install and Relaunch"));
    QCOMPARE(dlg.panel().bar()->value(), 100);
    // Asks for a minimum and not an exact number, since how many steps are seen depends on how the
    // pieces arrive.
    QVERIFY(bar.count() >= 2);
    QVERIFY(!dlg.installerPath().empty());
    QVERIFY(dlg.laterButton());
    QVERIFY(dlg.laterButton()->isVisible());
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.panel().button()->click();
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    QVERIFY(fixture.LogLines().isEmpty());  // the window only downloads; the frame installs
    // After Accepted the file has to stay, because the frame still has to run it. Rejected on the
    // ready window deletes it, as readyWindowOffersLater() checks.
    QVERIFY(QFile::exists(QString::fromStdString(dlg.installerPath())));
}

// Both ways of declining must have the same effect, so closing the window can't leave an installer
// behind that "Later" would have removed.
void SkyrenWindowsTest::readyWindowOffersLater_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Later") << false;
    QTest::newRow("the window closed") << true;
}

void SkyrenWindowsTest::readyWindowOffersLater() {
    QFETCH(bool, closeBox);
    UpdateFixture fixture;
    QVERIFY(fixture.ok());
    updater::CheckOutcome check = updater::CheckForUpdate(fixture.context());
    QCOMPARE(int(check.result), int(updater::CheckResult::kUpdate));
    CUpdateProcessDlg dlg(fixture.context(), check.entry, QuickTiming());
    // laterButton() is null until the installer is ready, so callers must test the pointer before
    // they use it.
    QVERIFY(!dlg.laterButton());  // not while it downloads
    dlg.show();
    QTRY_VERIFY(dlg.panel().button()->isEnabled());
    QVERIFY(dlg.laterButton());
    QCOMPARE(dlg.laterButton()->text(), QStringLiteral("Later"));
    QCOMPARE(dlg.panel().button()->text(), QStringLiteral("Install and Relaunch"));
    // Copied now, because installerPath() is empty after the window is declined and the file could
    // no longer be looked up.
    const QString installer = QString::fromStdString(dlg.installerPath());
    QVERIFY(QFile::exists(installer));
    QSignalSpy finished(&dlg, &QDialog::finished);
    if (closeBox) {
        dlg.close();
    } else {
        dlg.laterButton()->click();
    }
    // Exactly one signal: closing the window must not report its result a second time while it
    // cleans up.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    // Nothing runs, and the verified installer is deleted: the next check downloads it again.
    QVERIFY(dlg.installerPath().empty());
    QVERIFY(!QFile::exists(installer));
    QVERIFY(fixture.LogLines().isEmpty());
}

void SkyrenWindowsTest::cornerAlertTellsWhichButtonClosedIt() {
    // Each round makes a new alert, as one alert closes once. The signal's argument has to be true
    // for the detail button and false for the close button; the frame relies on it to choose
    // between the notes and the end of the run.
    for (bool detail : {true, false}) {
        // With a delay of 0 the alert doesn't close by itself, so the only signal counted below
        // comes from the click.
        CSkyrenDesktopAlertWnd alert(std::chrono::milliseconds(0));
        QSignalSpy closed(&alert, &DesktopAlert::closed);
        alert.Show(QStringLiteral("Tandrel"));
        QVERIFY(alert.window()->isVisible());
        QVERIFY(alert.window()->windowFlags() & Qt::FramelessWindowHint);
        // The caption's cross says that it closes.
        QCOMPARE(tandrel::testing::IconOnlyButtonCount(alert.window()), 1);
        QCOMPARE(tandrel::testing::IconOnlyButtonsWithoutTip(alert.window()), QStringList());
        QCOMPARE(alert.content()->findChild<QLabel*>(QStringLiteral("alertText"))->text(),
                 QStringLiteral("The latest version of Tandrel is ready for download."));
        (detail ? alert.content()->detailButton() : alert.content()->closeButton())->click();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toBool(), detail);
        QVERIFY(!alert.window()->isVisible());
    }
}

void SkyrenWindowsTest::cornerAlertClosesByItself() {
    CSkyrenDesktopAlertWnd alert(std::chrono::milliseconds(50));
    QSignalSpy closed(&alert, &DesktopAlert::closed);
    alert.Show(QStringLiteral("Tandrel"));
    // The 50 ms timer can fire only once events are processed, which happens inside this wait, so
    // the signal can't be missed between Show() and here. The 10 seconds are just a limit for slow
    // machines.
    QVERIFY(closed.wait(10000));
    // Running out of time counts as closing and not as a wish for details, so the argument is
    // false as with the close button.
    QCOMPARE(closed.at(0).at(0).toBool(), false);
}

QTEST_MAIN(SkyrenWindowsTest)
#include "skyren_windows_test.moc"
