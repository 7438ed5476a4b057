// Every way a download reaches a NAS page from the desktop: files and links dropped anywhere on
// the page, links pasted on the Downloads panel, torrent files chosen in the Add dialog.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/modal_driver.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/adding/link_ask_dlg.h"
#include "ui/adding/t_up_result_page.h"
#include "ui/adding/t_upload_sheet.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/dl_display_sel_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/mainframe/main_frame.h"
#include "ui/mainframe/main_view.h"
#include "ui/nas/nas_page.h"
#include "ui/session/request_wait_window.h"
#include "ui/session/ui_request_waiter.h"

namespace tandrel {
namespace {

using testing::ScriptedSink;
using testing::SimNas;

// Runs a real main window against a simulated NAS and judges each way of adding a download by the
// dialogs it opens and the requests the NAS logs. One simulator and one saved entry in slot 0
// serve all tests, while OpenPage builds a new window for each and cleanup destroys it. Dialogs
// are answered by timer-driven helpers that keep working inside a dialog's own event loop, so a
// helper has to exist before the drop, paste or call that opens its dialog. Tests clear the
// request log after the login, so the counts cover only the action under test.
constexpr int kWaitMs = 20000;

// Takes the several-torrent wizard through auto add: Next, the work, Finish.
class AutoAddDriver : public QObject {
  public:
    // The wizard is found by polling every 20 ms, because the code that opens it may be blocked in
    // its modal loop while timers still fire. Build the driver before the action that opens the
    // wizard.
    AutoAddDriver() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* sheet = modal ? modal->findChild<CTUploadSheet*>() : nullptr;
            // No modal window yet, or one without an upload sheet in it: leave it alone and look
            // again at the next tick.
            if (!sheet) return;
            // Only the check page gets a Next click. On any other page the driver waits until the
            // result page reports its work done.
            if (sheet->ActiveIndex() == CTUploadSheet::kCheckPage) {
                sheet->nextButton()->click();
            } else if (sheet->resultPage()->workDone()) {
                CTUpResultPage* result = sheet->resultPage();
                // The rows are counted before Finish is clicked, since the sheet and its result
                // page need not outlive that click.
                for (int row = 0; row < result->RowCount(); ++row)
                    done += result->IconOf(row) == CTUpResultPage::kDone ? 1 : 0;
                rows = result->RowCount();
                // The timer stops and the result is published before the click, so events handled
                // during the click cannot run this branch a second time and add to the counts
                // again.
                timer_.stop();
                finished = true;
                sheet->finishButton()->click();
            }
        });
        timer_.start();
    }
    // Set just before Finish is clicked, after rows and done have their final values, so a test
    // that sees it true can read both.
    bool finished = false;
    // Both counts stay 0 until the result page is done. One driver serves one wizard, as its timer
    // does not start again.
    int rows = 0;
    int done = 0;

  private:
    QTimer timer_;
};

}  // namespace

class AddingEntryPointsTest : public QObject {
    Q_OBJECT

  private:
    // Valid only while the application object built in main exists, which covers the whole test
    // run.
    COrnellApp& app() { return *COrnellApp::instance(); }

    // One saved NAS, its page logged in.
    CNasPage* OpenPage() {
        // Gives null if no page appears in time, so callers check the result before using it. The
        // page is assigned before the wait for the login, so a login that times out is recorded as
        // a test failure while the pointer is still returned.
        MainFrameHooks hooks;
        // Returning false stands for a cancelled wizard, and the empty updater hook keeps the
        // window from starting another program.
        hooks.runWizard = [](CMainView&, NasEntry&) { return false; };
        hooks.launchUpdater = [](bool) {};
        frame_ = std::make_unique<CMainFrame>(app(), std::move(hooks));
        frame_->show();
        CMainView* view = frame_->view();
        CNasPage* page = nullptr;
        // The QTRY macros leave by a plain return on failure, which a function returning a pointer
        // does not allow. The void lambda gives them something to return from.
        [&] {
            QTRY_COMPARE_WITH_TIMEOUT(view->PageCount(), 1, kWaitMs);
            page = view->PageForSlot(0);
            QTRY_VERIFY_WITH_TIMEOUT(page->session().IsConnected(), kWaitMs);
        }();
        return page;
    }

    // Sends a drag over `target` and drops it there, as the desktop would.
    static bool Drop(QWidget* target, QMimeData& mime) {
        // Plays both steps of a drag by hand. sendEvent delivers at once, so whatever the handlers
        // do directly has happened before Drop returns, and the mime data only has to live as long
        // as the call.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A widget that refuses the drag gets no drop, as with a real desktop, so false covers a
        // refusal at either step.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // Ctrl+V on the task list, its window active as after a click on it.
    void PasteOnTheTaskList(CTorrentOptDlg* panel) {
        frame_->activateWindow();
        // A failed check here leaves only this helper. The failure is recorded, but the calling
        // test goes on with its next line.
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        panel->taskList()->setFocus();
        QTRY_VERIFY(panel->taskList()->hasFocus());
        QTest::keyClick(panel->taskList(), Qt::Key_V, Qt::ControlModifier);
    }

    // Writes a torrent into the test's temporary folder and gives its path. The name also turns up
    // as the torrent's name in the content dialog, so use a different one for each file.
    QString Torrent(const char* name) {
        return testing::WriteTorrent(files_.path(), QString::fromLatin1(name));
    }

    // Not owned here. init sets it again before each test.
    ScriptedSink* sink_ = nullptr;
    std::unique_ptr<SimNas> nas_;
    // Declared after the simulator, so it is destroyed first even if cleanupTestCase did not run.
    std::unique_ptr<CMainFrame> frame_;
    QTemporaryDir files_;

  private slots:
    // Old entries go before the new one is saved, since OpenPage waits for exactly one page.
    void initTestCase() {
        nas_ = std::make_unique<SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error), error.c_str());
        testing::DeleteAllEntries();
        QVERIFY(testing::SaveEntry(nas_->Entry(), 0));
    }

    // Failures and logged requests live in the shared simulator, so what one test leaves there
    // would otherwise show up in the next.
    void init() {
        sink_ = testing::InstallSink();
        nas_->sim().ClearRequests();
        nas_->sim().ClearFailures();
    }

    // Also runs after a failed test, so two windows do not share the one saved NAS at the same
    // time.
    void cleanup() { frame_.reset(); }

    void filesDroppedOnThePageGoThroughTheWizard() {
        CNasPage* page = OpenPage();
        QVERIFY(page);
        nas_->sim().ClearRequests();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Torrent("dropped-one")),
                      QUrl::fromLocalFile(Torrent("dropped-two"))});
        // Has to exist before the drop, which may not return until the wizard is closed.
        AutoAddDriver wizard;
        // On the category pane, away from the task list: the page takes it.
        QVERIFY(Drop(page->categoryPane(), mime));
        QTRY_VERIFY_WITH_TIMEOUT(wizard.finished, kWaitMs);
        QCOMPARE(wizard.rows, 2);
        QCOMPARE(wizard.done, 2);
        QTRY_COMPARE_WITH_TIMEOUT(nas_->Count("torrent-add"), 2, kWaitMs);
        QCOMPARE(nas_->Count("torrent-upload"), 2);
        // Two files need only one read of the preferences: the default folder is fetched for the
        // batch, not for each torrent.
        QCOMPARE(nas_->Count("get-pref"), 1);
        QCOMPARE(sink_->seen().size(), size_t{0});
    }

    // The preferences refused, files dropped: they go on without a default folder, as the Add
    // dialog does. A read given up on stops the drop, and nothing is said.
    void droppedFilesWhenThePreferencesAreNotRead_data() {
        // A refused read still uploads both files, while a read that was given up on uploads none.
        QTest::addColumn<bool>("givenUp");
        QTest::addColumn<int>("uploads");
        QTest::newRow("get-pref refused") << false << 2;
        QTest::newRow("get-pref given up") << true << 0;
    }
    void droppedFilesWhenThePreferencesAreNotRead() {
        QFETCH(bool, givenUp);
        QFETCH(int, uploads);
        CNasPage* page = OpenPage();
        QVERIFY(page);
        const QStringList files = {Torrent("unread-one"), Torrent("unread-two")};
        nas_->sim().ClearRequests();
        // Silent leaves the request without an answer, so the wait window has time to appear. Fail
        // answers with a refusal.
        nas_->sim().SetFailure("get-pref", givenUp ? sim::FailMode::Silent : sim::FailMode::Fail);
        // Only a silent NAS is given up on: a refusal that is slow to come is still a refusal.
        UiRequestWaiter& waiter = UiRequestWaiter::ForApplication();
        bool cancelled = false;
        QMetaObject::Connection cancel;
        if (givenUp) {
            // The wait window shows after 20 ms instead of the usual delay, and its Cancel is
            // clicked as soon as it is announced.
            waiter.SetWindowDelay(std::chrono::milliseconds(20));
            cancel = connect(&waiter, &UiRequestWaiter::waitWindowShown, this, [&] {
                if (CRequestWaitWindow* w = waiter.waitWindow()) {
                    w->cancelButton()->click();
                    cancelled = true;
                }
            });
        }
        AutoAddDriver wizard;
        page->downloadsPanel()->AddTorrentItems(files);
        // The waiter belongs to the whole application and the handler refers to local variables,
        // so both the connection and the delay are undone before any check can leave the test
        // early. In the refused case the connection is empty and disconnecting it does nothing.
        disconnect(cancel);
        waiter.SetWindowDelay(UiRequestWaiter::kWindowDelay);
        nas_->sim().ClearFailures();
        QCOMPARE(cancelled, givenUp);
        QCOMPARE(nas_->Count("get-pref"), 1);
        // Checked without waiting: AddTorrentItems is expected to return only after the wizard has
        // closed, or after the read was given up on.
        QCOMPARE(wizard.finished, !givenUp);
        if (!givenUp) {
            QCOMPARE(wizard.rows, 2);
            QCOMPARE(wizard.done, 2);
        }
        QCOMPARE(nas_->Count("torrent-upload"), uploads);
        QTRY_COMPARE_WITH_TIMEOUT(nas_->Count("torrent-add"), uploads, kWaitMs);
        QCOMPARE(sink_->seen().size(), size_t{0});
    }

    void aDroppedMagnetLinkOpensTheContentDialog() {
        CNasPage* page = OpenPage();
        QVERIFY(page);
        nas_->sim().ClearRequests();
        QMimeData mime;
        mime.setText(QStringLiteral(
            "magnet:?xt=urn:btih:6a1f0c3e9b7d24680ace13579bdf02468ace1357&dn=dropped+link"));
        QString name;
        testing::ModalDriver<CTaskContentAskDlg> content([&](CTaskContentAskDlg* dialog) {
            name = dialog->nameValue()->text();
            dialog->okButton()->click();
        });
        QVERIFY(Drop(page->categoryPane(), mime));
        QTRY_VERIFY_WITH_TIMEOUT(content.handled, kWaitMs);
        QCOMPARE(name, QStringLiteral("dropped link"));
        QTRY_COMPARE_WITH_TIMEOUT(nas_->Count("torrent-add"), 1, kWaitMs);
        // The link is resolved by one torrent-add-url request and added by one torrent-add. The
        // log counts the two names apart.
        QCOMPARE(nas_->Count("torrent-add-url"), 1);

        // Prose is no download: the page does not take the drag.
        QMimeData prose;
        // A magnet link in the middle of a sentence, with a second line after it, must not count
        // as a link.
        prose.setText(QStringLiteral("see you at magnet:?xt=urn:btih:1 tomorrow\nbye"));
        QVERIFY(!Drop(page->categoryPane(), prose));
    }

    void pastedLinksOpenTheAddDialogFilledIn() {
        CNasPage* page = OpenPage();
        QVERIFY(page);
        CTorrentOptDlg* panel = page->downloadsPanel();

        const QString magnet = QStringLiteral(
            "magnet:?xt=urn:btih:7b2e1d4f0a9c8b7e6d5c4b3a29180f7e6d5c4b3a&dn=pasted+film");
        QGuiApplication::clipboard()->setText(magnet);
        nas_->sim().ClearRequests();
        // Recorded inside the dialog's handler and checked after it, because the dialog may be
        // gone by the time the test goes on.
        bool torrentUrlMode = false;
        QString field, name;
        testing::ModalDriver<CLinkAskDlg> add([&](CLinkAskDlg* dialog) {
            torrentUrlMode =
                dialog->mode() == CLinkAskDlg::kUrls && dialog->linkType() == LinkType::TorrentUrl;
            field = dialog->torrentUrlEdit()->text();
            dialog->okButton()->click();
        });
        testing::ModalDriver<CTaskContentAskDlg> content([&](CTaskContentAskDlg* dialog) {
            name = dialog->nameValue()->text();
            dialog->okButton()->click();
        });
        PasteOnTheTaskList(panel);
        QTRY_VERIFY_WITH_TIMEOUT(content.handled, kWaitMs);
        QVERIFY(add.handled);
        QVERIFY(torrentUrlMode);
        QCOMPARE(field, magnet);
        QCOMPARE(name, QStringLiteral("pasted film"));
        QTRY_COMPARE_WITH_TIMEOUT(nas_->Count("torrent-add"), 1, kWaitMs);

        // Plain links fill the list of their type.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("ftp://files.example/a.iso\r\nftp://files.example/b.iso\r\n"));
        int count = 0;
        testing::ModalDriver<CLinkAskDlg> list([&](CLinkAskDlg* dialog) {
            // A list of the wrong type gives -1, so the single comparison with 2 checks both type
            // and number. The text has two links, each ended by a line break, and the last break
            // must not add a third.
            count = dialog->linkType() == LinkType::HttpFtp ? dialog->acceptedCount() : -1;
            dialog->reject();
        });
        PasteOnTheTaskList(panel);
        QTRY_VERIFY_WITH_TIMEOUT(list.handled, kWaitMs);
        QCOMPARE(count, 2);

        // Text that holds no link opens nothing and sends nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("just a note"));
        nas_->sim().ClearRequests();
        // Should a dialog open against expectation, it is rejected at once, so the test fails
        // instead of hanging in a modal loop.
        testing::ModalDriver<CLinkAskDlg> none([](CLinkAskDlg* dialog) { dialog->reject(); });
        PasteOnTheTaskList(panel);
        QVERIFY(!none.handled);
        QCOMPARE(nas_->Count("get-pref"), 0);
    }

    void torrentFilesChosenInTheAddDialogAreUploaded() {
        CNasPage* page = OpenPage();
        QVERIFY(page);
        const QString file = Torrent("chosen-file");
        nas_->sim().ClearRequests();
        QString name, folder;
        testing::ModalDriver<CLinkAskDlg> add([&](CLinkAskDlg* dialog) {
            // Replaces the system's file dialog, which a test could not answer, with a function
            // that hands back the prepared file.
            dialog->SetFileChooser([&](QWidget*, const QString&) { return QStringList{file}; });
            dialog->SetMode(CLinkAskDlg::kTorrentFiles);
            dialog->browseFilesButton()->click();
            dialog->okButton()->click();
        });
        testing::ModalDriver<CTaskContentAskDlg> content([&](CTaskContentAskDlg* dialog) {
            name = dialog->nameValue()->text();
            folder = dialog->folderEdit()->text();
            dialog->okButton()->click();
        });
        page->downloadsPanel()->AddTask();
        // No waiting here: AddTask is expected to return only after both dialogs have been
        // answered.
        QVERIFY(add.handled);
        QVERIFY(content.handled);
        QCOMPARE(name, QStringLiteral("chosen-file"));
        // The test types no folder, so this one comes from the simulated NAS's preferences.
        QCOMPARE(folder, QStringLiteral("/Download"));
        QCOMPARE(nas_->Count("torrent-upload"), 1);
        QCOMPARE(nas_->Count("torrent-add"), 1);
        QCOMPARE(sink_->seen().size(), size_t{0});
    }

    void cleanupTestCase() {
        // The window goes first, while the NAS it is logged in to still answers.
        frame_.reset();
        nas_.reset();
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Built before the application, so the private settings are in place when the application
    // starts, and destroyed after it.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::AddingEntryPointsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "adding_entry_points_test.moc"
