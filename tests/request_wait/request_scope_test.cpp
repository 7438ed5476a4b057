// A window's request scope against the simulated NAS: whatever a request still has to tell a
// window that has gone reaches nobody, and a wait whose window went says so.

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

#include "api/families/pref_records.h"
#include "api/request/request_monitor.h"
#include "api/session/nas_session.h"
#include "api/session/saved_connection.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/session/request_scope.h"
#include "ui/session/request_wait_window.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {

// Runs a real session against an in-process simulated NAS, with requests going out through scopes
// owned by plain QObjects that stand for windows. For each test, init() builds simulator, hooks
// and session, logs in and starts the monitor; cleanup() takes them down in reverse. One test
// posts requests in the background and counts the signals that arrive; the other blocks in Run()
// and reads the flags of its result. Both destroy the owning object midway, and its scope goes
// with it as a child.
class RequestScopeTest : public QObject {
    Q_OBJECT

  private:
    // An upper bound for a wait, not a pause: the waits return as soon as their condition holds,
    // so only a failing test spends the 20 seconds.
    static constexpr int kWaitMs = 20000;

    std::unique_ptr<testing::SimNas> nas_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;

    bool Idle() const { return session_->monitor().pendingCount() == 0; }

  private slots:
    void init() {
        nas_ = std::make_unique<testing::SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error, 0, true), error.c_str());
        hooks_ = std::make_unique<UiSessionHooks>();
        session_ = std::make_unique<NasSession>();
        session_->SetConnection(ConnectionFromEntry(nas_->Entry()));
        // The session gets a bare pointer to the hooks, so the hooks have to outlive it; cleanup()
        // resets the session first for that reason.
        session_->SetMessageSink(hooks_.get());
        session_->SetRequestWaiter(&UiRequestWaiter::ForApplication());
        QVERIFY(session_->RunRequest(RequestKind::Login, {}, nullptr, false));
        session_->StartMonitor();
    }

    void cleanup() {
        // Takes back the delay and the failure set by a test before the teardown starts.
        nas_->sim().SetReplyDelay(std::chrono::milliseconds(0));
        nas_->sim().ClearFailures();
        session_->StopMonitor();
        session_.reset();
        hooks_.reset();
        nas_.reset();
    }

    // An open scope hears its posted requests; one whose window is destroyed while they run
    // hears nothing, also from the details' notice, whose worker waits until it is handled.
    void aWindowDestroyedWhileItsRequestsRunGetsNothing() {
        {
            // The scope is a child of this object, so leaving the block deletes it. This half
            // shows that the signal does arrive while the window lives; without it, a count of
            // zero below would prove little.
            QObject window;
            auto* scope = new RequestScope(*session_, &window);
            QSignalSpy feeds(scope, &RequestScope::feedsReady);
            session_->records().feedStage().Advance();
            QVERIFY(scope->Post(RequestKind::RssFeedList, args::FeedList{}));
            QVERIFY(feeds.wait(kWaitMs));
            QTRY_VERIFY_WITH_TIMEOUT(Idle(), kWaitMs);
            session_->records().feedStage().Reset();
        }

        // Holds each reply back for 300 ms, so the three requests are still unanswered when the
        // window is destroyed.
        nas_->sim().SetReplyDelay(std::chrono::milliseconds(300));
        int heard = 0;
        auto window = std::make_unique<QObject>();
        auto* scope = new RequestScope(*session_, window.get());
        // The receiver is the test object, which outlives the window. Only the end of the scope,
        // as sender, can silence these connections.
        connect(scope, &RequestScope::feedsReady, this, [&heard] { ++heard; });
        connect(scope, &RequestScope::detailsReady, this, [&heard] { ++heard; });
        connect(scope, &RequestScope::taskListReady, this, [&heard] { ++heard; });
        session_->records().feedStage().Advance();
        session_->records().detailsStage().Advance();
        session_->records().listStage().Advance();
        QVERIFY(scope->Post(RequestKind::RssFeedList, args::FeedList{}));
        QVERIFY(scope->Post(RequestKind::TorrentInfoByNumber, args::TaskDetails{1}));
        QVERIFY(scope->Post(RequestKind::TorrentList, args::TaskList{}));
        window.reset();  // the scope goes with it
        QTRY_VERIFY_WITH_TIMEOUT(Idle(), kWaitMs);
        // Delivers what was still queued when the monitor's count reached zero, so a late signal
        // would show in the count.
        QCoreApplication::processEvents();
        QCOMPARE(heard, 0);
        // Two feed requests, one from each half, and one details request: the NAS was asked even
        // though nobody heard the answer.
        QCOMPARE(nas_->Count("rss-feed-list"), 2);
        QCOMPARE(nas_->Count("torrent-info"), 1);
    }

    // The window goes while its synchronous request waits: the run says so once the wait ends,
    // and a closed scope posts nothing.
    void aRunWhoseWindowWentSaysSo() {
        nas_->sim().SetFailure("get-pref", sim::FailMode::Silent);
        UiRequestWaiter& waiter = UiRequestWaiter::ForApplication();
        // The window is destroyed from the waiting window's signal, so that window has to appear;
        // 20 ms brings it up soon.
        waiter.SetWindowDelay(std::chrono::milliseconds(20));
        auto* window = new QObject;
        auto* scope = new RequestScope(*session_, window);
        connect(
            &waiter, &UiRequestWaiter::waitWindowShown, this,
            [&] {
                // Deletes the scope too, while its Run() is still on the stack below. The
                // connection is single-shot because a second call would delete the same pointer
                // again.
                delete window;
                if (CRequestWaitWindow* shown = waiter.waitWindow()) shown->cancelButton()->click();
            },
            Qt::SingleShotConnection);
        PreferencesRecord prefs;
        // From here on scope and window dangle; only the returned result may be read.
        const ScopedRun run = scope->Run(RequestKind::GetPref, {}, &prefs, true);
        // The waiter is shared by the whole application, so the short delay would otherwise carry
        // over.
        waiter.SetWindowDelay(UiRequestWaiter::kWindowDelay);
        QVERIFY(run.gone);
        QVERIFY(run.cancelled);
        QVERIFY(!run);

        QObject other;
        auto* closed = new RequestScope(*session_, &other);
        closed->Close();
        QVERIFY(!closed->Post(RequestKind::TorrentList, args::TaskList{}));
        // The temporary scope lives until the full expression ends, so it is still there when
        // Run() returns and gone stays false. Closing the other scope of the same owner doesn't
        // affect it.
        const ScopedRun open =
            RequestScope(*session_, &other).Run(RequestKind::Logout, {}, nullptr, false);
        QVERIFY(!open.gone);
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Declared before the application, so it is also destroyed after it.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 1;
    tandrel::COrnellApp app(argc, argv);
    tandrel::RequestScopeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "request_scope_test.moc"
