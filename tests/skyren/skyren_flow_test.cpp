// The whole run of the updater in one process: interactive and silent checks, the alert, the
// release notes, the download, the close request to tandrel and the installer start.
#include <QLocalServer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/runtime/named_lock.h"
#include "tests/skyren/skyren_test_support.h"
#include "ui/app/instance_channel.h"
#include "ui/app/instance_locks.h"
#include "ui/skyren/desktop_alert_wnd.h"
#include "ui/skyren/skyren_frame.h"
#include "ui/skyren/status_panel.h"
#include "ui/skyren/update_check_dlg.h"
#include "ui/skyren/update_note_dlg.h"
#include "ui/skyren/update_process_dlg.h"
#include "updater/installer_check.h"

using namespace tandrel;
using namespace tandrel::skyren;
using testing::QuickTiming;
using testing::UpdateFixture;

namespace {

// A running tandrel as the updater sees it: the single-instance lock and the instance socket.
// On "close" it notes the request in the installer's log, then lets the lock go.
class FakeTandrel : public QObject {
  public:
    // The lambda keeps a reference to the fixture, so the fixture must outlive this object; the
    // tests declare the fixture first for that reason. The constructor can't report a failure, so
    // it stores both results for ok(). A test that went on without the lock or the socket would
    // count no close requests for the wrong reason.
    FakeTandrel(const QString& runtimeDir, const UpdateFixture& fixture)
        : lock_(InstanceLocks::kLocalName, runtimeDir.toStdString()) {
        held_ = lock_.TryAcquire();
        listening_ =
            server_.Listen(runtimeDir + QLatin1Char('/') +
                           QLatin1String(InstanceLocks::kLocalName) + QStringLiteral(".sock"));
        // The count and the log line come before the release. Whoever waits for the lock can go on
        // as soon as it is free, and "close" has to stand in the log ahead of the installer's own
        // line.
        connect(&server_, &InstanceServer::closeRequested, this, [this, &fixture] {
            ++closeRequests_;
            fixture.AppendToLog(QStringLiteral("close"));
            lock_.Release();
        });
    }
    bool ok() const { return held_ && listening_; }
    int closeRequests() const { return closeRequests_; }

  private:
    platform::NamedLock lock_;
    InstanceServer server_;
    bool held_ = false;
    bool listening_ = false;
    int closeRequests_ = 0;
};

// Reads the window out of the first argument of the windowShown signal at `index`, counted from 0
// in the order shown. The result is nullptr both when that many windows have not been shown yet
// and when the window there has another type, so it serves as a wait condition and as a type
// check.
template <typename Window>
Window* ShownWindow(const QSignalSpy& shown, int index) {
    if (shown.count() <= index) return nullptr;
    return qobject_cast<Window*>(shown.at(index).at(0).value<QWidget*>());
}

// The limit for one wait, not for a test: qWaitFor returns as soon as its condition holds. The
// three waits of DownloadFromTheNotes can therefore take up to 180 seconds together before a
// hanging run is given up.
constexpr int kWaitMillis = 60000;

// From the notes window (the second shown) through "Download Now" to the download window's end.
CUpdateProcessDlg* DownloadFromTheNotes(const QSignalSpy& shown) {
    // Index 1 because the check window took index 0. If a different window comes second, the cast
    // keeps giving nullptr and the wait runs to its limit, so the caller sees nullptr instead of a
    // click on the wrong window.
    if (!QTest::qWaitFor([&shown] { return ShownWindow<CUpdateNoteDlg>(shown, 1) != nullptr; },
                         kWaitMillis)) {
        return nullptr;
    }
    ShownWindow<CUpdateNoteDlg>(shown, 1)->downloadButton()->click();
    if (!QTest::qWaitFor([&shown] { return ShownWindow<CUpdateProcessDlg>(shown, 2) != nullptr; },
                         kWaitMillis)) {
        return nullptr;
    }
    CUpdateProcessDlg* process = ShownWindow<CUpdateProcessDlg>(shown, 2);
    // The button is disabled while the download runs and enabled at its end, whether it went well
    // or not. A non-null result therefore doesn't mean that there is an installer; callers tell
    // the outcomes apart by the button's text or by installerPath().
    if (!process || !QTest::qWaitFor([process] { return process->panel().button()->isEnabled(); },
                                     kWaitMillis)) {
        return nullptr;
    }
    return process;
}

}  // namespace

// Each test builds its own server, frame and fake tandrel, but they share one runtime folder and
// so one lock name and one socket path. A FakeTandrel has to be gone before the next test or data
// row makes its own, or the ok() check there fails.
class SkyrenFlowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void interactiveGoodPathClosesTandrelThenInstallsOnce_data();
    void interactiveGoodPathClosesTandrelThenInstallsOnce();
    void silentCheckShowsTheAlertAndDetailLeadsToTheNotes();
    void silentRefusalsShowNothingAndRunNothing_data();
    void silentRefusalsShowNothingAndRunNothing();
    void tamperedInstallerIsNeverRun();
    void laterEndsWithoutDownloading();
    void laterOnTheReadyWindowRunsNothingAndDeletesTheInstaller();
    void stopDuringTheCheckEndsSkyrenQuietly();

  private:
    // Lives as long as the test object, so the lock and socket folder stays in place through all
    // tests and is removed after the last one.
    QTemporaryDir runtime_;
};

// Qt Test runs this once before the first test. The variable has to be set before a frame or a
// script is started, because child processes inherit the environment as it is at their start.
void SkyrenFlowTest::initTestCase() {
    QVERIFY(runtime_.isValid());
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("VELMORA_RUNTIME_DIR", runtime_.path().toUtf8());
}

// Both rows go through the download, the close request and the installer. They differ in the
// installer's exit code, 0 or 1, and in whether "relaunched" is expected in the log at the end.
void SkyrenFlowTest::interactiveGoodPathClosesTandrelThenInstallsOnce_data() {
    QTest::addColumn<bool>("installerFails");
    QTest::newRow("installed: tandrel starts again") << false;
    QTest::newRow("installer failed: no start") << true;
}

void SkyrenFlowTest::interactiveGoodPathClosesTandrelThenInstallsOnce() {
    QFETCH(bool, installerFails);
    UpdateFixture fixture;
    QVERIFY(fixture.ok());
    FakeTandrel tandrel(runtime_.path(), fixture);
    QVERIFY(tandrel.ok());
    // The failing script logs the same line as the normal one and then exits with 1, so the
    // expected log of the two rows differs only by the start of tandrel. The setting is replaced
    // before the frame is built from the context.
    if (installerFails) {
        fixture.context().settings.testInstaller =
            fixture.LoggingScript(QStringLiteral("failing.sh"), QStringLiteral("installer $*"), 1)
                .toStdString();
    }
    CSkyrenFrame::Hooks hooks;
    const std::string relaunch =
        fixture.LoggingScript(QStringLiteral("tandrel.sh"), QStringLiteral("relaunched"))
            .toStdString();
    // Puts a logging script in the place of the real program, so that a start of tandrel shows up
    // as the line "relaunched". The path is captured by value and doesn't depend on this
    // function's local string.
    hooks.productProgram = [relaunch] { return relaunch; };

    // `true` asks for the interactive run, which begins with the check window; the silent tests
    // pass `false`. The spies must be connected before Start(), since the first windowShown comes
    // during that call.
    CSkyrenFrame frame(fixture.context(), true, QuickTiming(), hooks);
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    // Checked without waiting: Start() has to show the check window before it returns.
    QVERIFY(ShownWindow<CUpdateCheckDlg>(shown, 0));
    // The check window closes with OK by itself; the notes follow.
    CUpdateProcessDlg* process = DownloadFromTheNotes(shown);
    QVERIFY(process);
    // The path is copied before the click because the window's own state may change or go away
    // while the run ends, and the log is compared with this path further down.
    const QString installer = QString::fromStdString(process->installerPath());
    QVERIFY(!installer.isEmpty());
    QVERIFY(fixture.LogLines().isEmpty());  // nothing before "Install and Relaunch"
    process->panel().button()->click();

    QTRY_COMPARE(finished.count(), 1);
    // True in both rows, even when the installer exits with 1. The flag alone therefore doesn't
    // tell whether the installation worked; only the log shows the difference.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(tandrel.closeRequests(), 1);
    // The installer has ended when the run ends; tandrel, started detached, writes when it runs.
    // It was given the download with the manifest's size and SHA-256, the package and version.
    const QString checked =
        QStringLiteral("installer %1 %2 %3 tandrel 2.0.0.0")
            .arg(installer)
            .arg(testing::TestInstallerBytes().size())
            .arg(QString::fromStdString(updater::Sha256Hex(testing::TestInstallerBytes())));
    QStringList expected = {QStringLiteral("close"), checked};
    if (!installerFails) expected << QStringLiteral("relaunched");
    // Waits for the number of lines first, 3 when the installer succeeds and 2 when it fails,
    // because the detached script may write after the run has finished. The comparison after it
    // then checks the texts and their order.
    QTRY_COMPARE(fixture.LogLines().size(), expected.size());
    QCOMPARE(fixture.LogLines(), expected);
    // One request for the whole run: the file that was verified is the one that is started,
    // without a second download.
    QCOMPARE(fixture.server().RequestCount(fixture.server().InstallerPath()), 1);
}

void SkyrenFlowTest::silentCheckShowsTheAlertAndDetailLeadsToTheNotes() {
    UpdateFixture fixture;
    QVERIFY(fixture.ok());
    CSkyrenDesktopAlertWnd* alert = nullptr;
    CSkyrenFrame::Hooks hooks;
    // The frame gets the ownership through the returned pointer, while the test keeps a raw one to
    // reach the buttons. That raw pointer is good only while the frame keeps the alert. The delay
    // of 0 turns the automatic closing off, so the alert waits for the click.
    hooks.makeAlert = [&alert] {
        auto made = std::make_unique<CSkyrenDesktopAlertWnd>(std::chrono::milliseconds(0));
        alert = made.get();
        return made;
    };
    CSkyrenFrame frame(fixture.context(), false, QuickTiming(), hooks);
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    QTRY_VERIFY(alert != nullptr);
    // The alert is reported through windowShown as well and takes index 0, which is why the notes
    // are looked for at index 1 below.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(frame.currentWindow(), alert->window());
    alert->content()->detailButton()->click();
    QTRY_VERIFY(ShownWindow<CUpdateNoteDlg>(shown, 1));
    CUpdateNoteDlg* notes = ShownWindow<CUpdateNoteDlg>(shown, 1);
    QCOMPARE(frame.currentWindow(), notes);
    notes->laterButton()->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(fixture.server().RequestCount(fixture.server().InstallerPath()), 0);
}

// Each row changes one thing against an update that would be offered, so a failure points at the
// check concerned.
void SkyrenFlowTest::silentRefusalsShowNothingAndRunNothing_data() {
    QTest::addColumn<QString>("switchName");
    QTest::newRow("bad signature") << QStringLiteral("badSignature");
    QTest::newRow("signature missing") << QStringLiteral("missingSignature");
    QTest::newRow("manifest missing") << QStringLiteral("missingManifest");
    QTest::newRow("nothing newer") << QStringLiteral("upToDate");
}

void SkyrenFlowTest::silentRefusalsShowNothingAndRunNothing() {
    QFETCH(QString, switchName);
    sim::UpdateServerConfig config;
    config.badSignature = switchName == QLatin1String("badSignature");
    if (switchName == QLatin1String("missingSignature")) config.missing = "signature";
    if (switchName == QLatin1String("missingManifest")) config.missing = "manifest";
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    if (switchName == QLatin1String("upToDate")) fixture.context().installedVersion = "9.9";
    bool alertMade = false;
    CSkyrenFrame::Hooks hooks;
    hooks.makeAlert = [&alertMade] {
        alertMade = true;
        return std::make_unique<CSkyrenDesktopAlertWnd>(std::chrono::milliseconds(0));
    };
    CSkyrenFrame frame(fixture.context(), false, QuickTiming(), hooks);
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(shown.count(), 0);
    // Stricter than the count of shown windows: an alert that was created but never shown would
    // fail here too.
    QVERIFY(!alertMade);
    QCOMPARE(fixture.server().RequestCount(fixture.server().InstallerPath()), 0);
    QVERIFY(fixture.LogLines().isEmpty());
}

// The altered installer passes the check and the notes, since only the downloaded file is wrong.
// The download window then ends with "Ok" in place of "Install and Relaunch", and clicking it
// finishes the run with false.
void SkyrenFlowTest::tamperedInstallerIsNeverRun() {
    sim::UpdateServerConfig config;
    config.tamperedInstaller = true;
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    FakeTandrel tandrel(runtime_.path(), fixture);
    QVERIFY(tandrel.ok());
    CSkyrenFrame frame(fixture.context(), true, QuickTiming());
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    CUpdateProcessDlg* process = DownloadFromTheNotes(shown);
    QVERIFY(process);
    QCOMPARE(process->panel().button()->text(), QStringLiteral("Ok"));
    process->panel().button()->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(tandrel.closeRequests(), 0);  // tandrel keeps running
    // The close request and the installer write to the same log, so an empty log rules out both.
    QVERIFY(fixture.LogLines().isEmpty());
}

void SkyrenFlowTest::laterEndsWithoutDownloading() {
    UpdateFixture fixture;
    QVERIFY(fixture.ok());
    CSkyrenFrame frame(fixture.context(), true, QuickTiming());
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    QTRY_VERIFY(ShownWindow<CUpdateNoteDlg>(shown, 1));
    ShownWindow<CUpdateNoteDlg>(shown, 1)->laterButton()->click();
    QTRY_COMPARE(finished.count(), 1);
    // The check window and the notes, and no download window after them.
    QCOMPARE(shown.count(), 2);
    QCOMPARE(fixture.server().RequestCount(fixture.server().InstallerPath()), 0);
}

void SkyrenFlowTest::laterOnTheReadyWindowRunsNothingAndDeletesTheInstaller() {
    UpdateFixture fixture;
    QVERIFY(fixture.ok());
    FakeTandrel tandrel(runtime_.path(), fixture);
    QVERIFY(tandrel.ok());
    CSkyrenFrame frame(fixture.context(), true, QuickTiming());
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    CUpdateProcessDlg* process = DownloadFromTheNotes(shown);
    QVERIFY(process);
    const QString installer = QString::fromStdString(process->installerPath());
    // Shows that the file was there before the click; without this the check for its absence at
    // the end would also pass if nothing had been downloaded.
    QVERIFY(QFile::exists(installer));
    QVERIFY(process->laterButton());
    process->laterButton()->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(tandrel.closeRequests(), 0);  // tandrel keeps running
    QVERIFY(fixture.LogLines().isEmpty());
    QVERIFY(!QFile::exists(installer));
    QCOMPARE(shown.count(), 3);  // no window after it
}

void SkyrenFlowTest::stopDuringTheCheckEndsSkyrenQuietly() {
    sim::UpdateServerConfig config;
    // Long enough that the check can't end by itself within the test: QTRY_COMPARE gives up after
    // five seconds by default, so the run has to end through the Stop button.
    config.slowMillis = 60000;
    UpdateFixture fixture(config);
    QVERIFY(fixture.ok());
    CSkyrenFrame frame(fixture.context(), true, QuickTiming());
    QSignalSpy shown(&frame, &CSkyrenFrame::windowShown);
    QSignalSpy finished(&frame, &CSkyrenFrame::finished);
    frame.Start();
    CUpdateCheckDlg* check = ShownWindow<CUpdateCheckDlg>(shown, 0);
    QVERIFY(check);
    // Waits until the server has seen the manifest request. A click before that would test a stop
    // ahead of the download and not in the middle of it.
    QTRY_COMPARE(fixture.server().RequestCount("/update_app_win.json"), 1);
    check->panel().button()->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(shown.count(), 1);  // no error window, no notes
}

// The Q_OBJECT class is defined in a .cpp file, so the moc output must be included after it, or
// its meta-object is missing at link time.
QTEST_MAIN(SkyrenFlowTest)
#include "skyren_flow_test.moc"
