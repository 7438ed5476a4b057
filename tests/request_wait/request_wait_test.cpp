// A request the user waits for, against a NAS that accepts it and then stays silent: the window
// keeps painting and the other NAS page keeps updating, no window takes input but the waiting
// window, Cancel ends it at once without a message, a quick request shows no waiting window,
// and a close asked for during the wait is taken after it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

#include "api/request/request_monitor.h"
#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/edit_btn_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_list_model.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/mainframe/main_frame.h"
#include "ui/mainframe/main_view.h"
#include "ui/nas/nas_page.h"
#include "ui/rss/rss_dlg.h"
#include "ui/search/torrent_search_dlg.h"
#include "ui/session/request_scope.h"
#include "ui/session/request_wait_window.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/toolkit/base_button.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using testing::ScriptedSink;
using testing::SimNas;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kTextClose = 186;
constexpr int kTextCannotConnect = 219;
constexpr std::size_t kTasks = 40;

// Counts the paint events of one window's widgets.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_) ++paints;
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

class RequestWaitTest : public QObject {
    Q_OBJECT

  private:
    COrnellApp& app() { return *COrnellApp::instance(); }
    UiRequestWaiter& waiter() { return UiRequestWaiter::ForApplication(); }

    // A frame with one page per NAS, each logged in with its first list shown.
    std::unique_ptr<CMainFrame> FrameWithPages(int count) {
        for (int slot = 0; slot < count; ++slot) {
            testing::SaveEntry(nas_[slot]->Entry(), slot);
        }
        MainFrameHooks hooks;
        hooks.runWizard = [](CMainView&, NasEntry&) { return false; };
        hooks.launchUpdater = [](bool) {};
        auto frame = std::make_unique<CMainFrame>(app(), std::move(hooks));
        frame->resize(1000, 700);
        frame->show();
        CMainView* view = frame->view();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(view->PageCount(), count, kWaitMs); }();
        for (int slot = 0; slot < count; ++slot) {
            CNasPage* page = view->PageForSlot(slot);
            [&] { QTRY_VERIFY_WITH_TIMEOUT(page->session().IsConnected(), kWaitMs); }();
            CTListCtrl* list = page->downloadsPanel()->taskList();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(list->taskModel().rowCount() > 0, kWaitMs); }();
        }
        return frame;
    }

    // Selects the first BitTorrent task of the page's list.
    static bool SelectTorrent(CNasPage& page) {
        CTListCtrl* list = page.downloadsPanel()->taskList();
        for (int row = 0; row < list->taskModel().rowCount(); ++row) {
            const QString id = list->RowId(row);
            if (!id.isEmpty() && id.at(0).isDigit()) {
                list->clearSelection();
                list->SelectRow(row);
                return true;
            }
        }
        return false;
    }

    ScriptedSink* sink_ = nullptr;
    std::unique_ptr<SimNas> nas_[2];

  private slots:
    void initTestCase() {
        for (auto& nas : nas_) {
            nas = std::make_unique<SimNas>();
            std::string error;
            QVERIFY2(nas->Start(&error, kTasks), error.c_str());
        }
    }

    void init() {
        sink_ = testing::InstallSink();
        testing::DeleteAllEntries();
        app().settings() = AppSettings{};
        for (auto& nas : nas_) {
            nas->sim().ClearFailures();
            nas->sim().ClearRequests();
            nas->sim().SetAcceptingConnections(true);
        }
    }

    void silentStartKeepsTheWindowLivingAndCancelEndsItQuietly() {
        auto frame = FrameWithPages(2);
        CNasPage* waiting = frame->view()->PageForSlot(0);
        CNasPage* other = frame->view()->PageForSlot(1);
        other->downloadsPanel()->SetPollInterval(200);
        QVERIFY(SelectTorrent(*waiting));
        nas_[0]->sim().SetFailure("torrent-start", sim::FailMode::Silent);
        PaintCounter painted(frame.get());

        bool sawWindow = false, otherListUpdated = false, repainted = false;
        bool clickElsewhereIgnored = false;
        QElapsedTimer sinceCancel;
        QSignalSpy shown(&waiter(), &UiRequestWaiter::waitWindowShown);
        connect(
            &waiter(), &UiRequestWaiter::waitWindowShown, this,
            [&] {
                CRequestWaitWindow* window = waiter().waitWindow();
                sawWindow = window != nullptr && window->isVisible();
                // The other NAS page goes on polling and merging its list.
                QSignalSpy applied(other->downloadsPanel(), &CTorrentOptDlg::taskListApplied);
                otherListUpdated = applied.wait(kWaitMs) || applied.count() > 0;
                // The window paints what changes.
                const int before = painted.paints;
                frame->update();
                repainted = QTest::qWaitFor([&] { return painted.paints > before; }, kWaitMs);
                // Input anywhere but the waiting window goes nowhere, not even to the other
                // page's search box.
                QLineEdit* search = other->downloadsPanel()->searchBox()->edit();
                QTest::mouseClick(search, Qt::LeftButton);
                QTest::keyClicks(search, QStringLiteral("abc"));
                QCoreApplication::processEvents();
                clickElsewhereIgnored = search->text().isEmpty();
                if (window) {
                    sinceCancel.start();
                    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
                }
            },
            Qt::SingleShotConnection);

        waiting->downloadsPanel()->StartTasks();
        const qint64 cancelToReturn = sinceCancel.elapsed();

        QCOMPARE(shown.count(), 1);
        QVERIFY(sawWindow);
        QVERIFY(otherListUpdated);
        QVERIFY(repainted);
        QVERIFY(clickElsewhereIgnored);
        QVERIFY(sinceCancel.isValid());
        // Without the cancel the exchange would wait out the NAS's silence (minutes).
        QVERIFY2(cancelToReturn < 10000, qPrintable(QString::number(cancelToReturn)));
        QVERIFY(!waiter().waiting());
        QVERIFY(waiter().waitWindow() == nullptr);
        // Sent once, never again, and nothing else of the operation followed.
        QCOMPARE(nas_[0]->Count("torrent-start"), 1);
        QCOMPARE(nas_[0]->Count("download-start"), 0);
        QCoreApplication::processEvents();
        QVERIFY(sink_->seen().empty());
        QVERIFY(waiting->session().IsConnected());
        nas_[0]->sim().ClearFailures();
    }

    void otherRequestsAndMessagesWaitForTheEndOfTheWait() {
        constexpr int kTextDownloadStartFailed = 278;
        constexpr int kHour = 3600 * 1000;
        auto frame = FrameWithPages(2);
        CNasPage* waiting = frame->view()->PageForSlot(0);
        CNasPage* other = frame->view()->PageForSlot(1);
        QVERIFY(SelectTorrent(*waiting));
        QVERIFY(SelectTorrent(*other));
        // The other page asks its NAS only what the test posts.
        other->downloadsPanel()->SetPollInterval(kHour);
        other->searchPane()->SetPollInterval(kHour);
        other->rssPane()->SetPollInterval(kHour);
        nas_[0]->sim().SetFailure("torrent-start", sim::FailMode::Silent);
        nas_[1]->sim().SetFailure("download-start", sim::FailMode::Fail);
        const std::shared_ptr<CompletionTarget> target =
            other->downloadsPanel()->requestScope()->target();

        bool nestedStartSentNothing = false, otherWentOffline = false, reported = false;
        int messagesDuringWait = -1;
        bool deferredRanAfterWait = false, deferredRan = false;
        connect(
            &waiter(), &UiRequestWaiter::waitWindowShown, this,
            [&] {
                // A second request the user would wait for does not start inside this wait.
                other->downloadsPanel()->StartTasks();
                nestedStartSentNothing = nas_[1]->Count("torrent-start") == 0;
                waiter().WhenIdle(this, [&] {
                    deferredRan = true;
                    deferredRanAfterWait = !waiter().waiting();
                });
                // A posted act the other NAS refuses: its box comes after the wait. The monitor
                // has reported it once it no longer counts it.
                QTRY_COMPARE_WITH_TIMEOUT(other->session().monitor().pendingCount(), size_t{0},
                                          kWaitMs);
                other->session().PostRequest(RequestKind::DownloadStart, args::Text{u"id=2"},
                                             target);
                reported = QTest::qWaitFor(
                    [&] {
                        return nas_[1]->Count("download-start") == 1 &&
                               other->session().monitor().pendingCount() == 0;
                    },
                    kWaitMs);
                // The other NAS goes away: its page hears it and says so now, in no box.
                nas_[1]->sim().SetAcceptingConnections(false);
                other->session().PostRequest(RequestKind::TorrentList, args::TaskList{}, target);
                otherWentOffline = QTest::qWaitFor([&] { return !other->panesShown(); }, kWaitMs);
                QTest::qWait(100);
                messagesDuringWait = static_cast<int>(sink_->seen().size());
                if (CRequestWaitWindow* window = waiter().waitWindow()) {
                    window->cancelButton()->click();
                }
            },
            Qt::SingleShotConnection);

        waiting->downloadsPanel()->StartTasks();
        QVERIFY(nestedStartSentNothing);
        QVERIFY(reported);
        QVERIFY(otherWentOffline);
        QCOMPARE(messagesDuringWait, 0);
        QTRY_VERIFY_WITH_TIMEOUT(deferredRan, kWaitMs);
        QVERIFY(deferredRanAfterWait);
        QTRY_COMPARE_WITH_TIMEOUT(sink_->Count(kTextDownloadStartFailed), 1, kWaitMs);
        QCOMPARE(sink_->Count(kTextCannotConnect), 0);
        QCOMPARE(other->offlineMessage()->text(), UiText(kTextCannotConnect));
        QCOMPARE(nas_[0]->Count("torrent-start"), 1);
        nas_[0]->sim().ClearFailures();
        nas_[1]->sim().ClearFailures();
        nas_[1]->sim().SetAcceptingConnections(true);
    }

    void quickStartShowsNoWaitingWindow() {
        auto frame = FrameWithPages(1);
        CNasPage* page = frame->view()->PageForSlot(0);
        QVERIFY(SelectTorrent(*page));
        QSignalSpy started(&waiter(), &UiRequestWaiter::waitStarted);
        QSignalSpy shown(&waiter(), &UiRequestWaiter::waitWindowShown);
        page->downloadsPanel()->StartTasks();
        QVERIFY(started.count() >= 1);
        QCOMPARE(shown.count(), 0);
        QCOMPARE(nas_[0]->Count("torrent-start"), 1);
        QVERIFY(sink_->seen().empty());
    }

    void closeAskedForDuringTheWaitIsTakenAfterIt() {
        auto frame = FrameWithPages(1);
        CNasPage* page = frame->view()->PageForSlot(0);
        QVERIFY(SelectTorrent(*page));
        nas_[0]->sim().SetFailure("torrent-start", sim::FailMode::Silent);

        bool openDuringWait = false;
        int questionsDuringWait = -1;
        connect(
            &waiter(), &UiRequestWaiter::waitWindowShown, this,
            [&] {
                // What the desktop does when the user closes the window.
                frame->windowHandle()->close();
                QCoreApplication::processEvents();
                openDuringWait = frame->isVisible();
                questionsDuringWait = sink_->Count(kTextClose);
                if (CRequestWaitWindow* window = waiter().waitWindow()) {
                    window->cancelButton()->click();
                }
            },
            Qt::SingleShotConnection);

        page->downloadsPanel()->StartTasks();
        QVERIFY(openDuringWait);
        QCOMPARE(questionsDuringWait, 0);
        nas_[0]->sim().ClearFailures();
        // The close question comes once the wait is over, and the answer closes the window.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->isVisible(), kWaitMs);
        QCOMPARE(sink_->Count(kTextClose), 1);
        QCOMPARE(nas_[0]->Count("torrent-start"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(nas_[0]->Count("logout"), 1, kWaitMs);
    }

    void cleanupTestCase() {
        for (auto& nas : nas_)
            nas.reset();
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 1;
    tandrel::COrnellApp app(argc, argv);
    tandrel::RequestWaitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "request_wait_test.moc"
