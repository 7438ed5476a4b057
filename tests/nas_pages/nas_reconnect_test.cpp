// A NAS page whose NAS stopped answering tries the login again by itself: the countdown on the
// page, a NAS back after a restart live again without a click and said once, the outages that
// wait for the user, and no try while the user waits for a NAS.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/request/request_monitor.h"
#include "api/session/nas_session.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/nas/nas_page.h"
#include "ui/nas/nas_sheet.h"
#include "ui/nas/reconnect_countdown.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/search/torrent_search_dlg.h"
#include "ui/session/request_scope.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using std::chrono::milliseconds;
using testing::SimNas;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kTextCannotConnect = 219;
constexpr int kTextLoginRefused = 220;
constexpr int kTextSessionLost = 223;
constexpr int kTextReconnectNas = 218;
constexpr int kTextReconnectNow = 9144;
constexpr int kHourMs = 3600 * 1000;

// Waits short enough that a test sees several tries in well under a second.
const std::vector<milliseconds> kShortWaits{milliseconds(50), milliseconds(100), milliseconds(150)};

}  // namespace

class NasReconnectTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<CNasSheet> MakeSheet(const std::vector<milliseconds>& waits) {
        auto sheet = std::make_unique<CNasSheet>();
        SessionSettings settings;
        settings.reconnectWaits = waits;
        sheet->SetSessionSettings(settings);
        sheet->resize(1000, 600);
        sheet->show();
        return sheet;
    }

    static std::unique_ptr<SimNas> StartNas(int port = 0, const char* password = nullptr) {
        auto nas = std::make_unique<SimNas>();
        std::string error;
        const bool started = nas->Start(&error, 0, false, [&](sim::SimConfig& config) {
            config.httpPort = port;
            if (password) config.accounts.at(0).password = password;
        });
        if (!started) {
            qWarning("nas-sim did not start: %s", error.c_str());
            return nullptr;
        }
        return nas;
    }

    CNasPage* AddConnected(CNasSheet& sheet, const NasEntry& entry) {
        CNasPage* page = sheet.AddNasPage(entry);
        if (!page) return nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->session().IsConnected(), kWaitMs); }();
        return page;
    }

    // Refused connections meet the page's next poll; one is posted at once.
    static void TakeOffline(CNasPage& page, SimNas& nas) {
        QVERIFY(nas.sim().SetAcceptingConnections(false));
        page.session().PostRequest(RequestKind::TorrentList, args::TaskList{},
                                   page.downloadsPanel()->requestScope()->target());
        QTRY_VERIFY_WITH_TIMEOUT(!page.panesShown(), kWaitMs);
    }

    static void QuietPolls(CNasPage& page) {
        page.downloadsPanel()->SetPollInterval(kHourMs);
        page.searchPane()->SetPollInterval(kHourMs);
        page.rssPane()->SetPollInterval(kHourMs);
    }

    // The page waits for the user: no countdown, the plain Reconnect button.
    static void ExpectWaitsForUser(CNasPage& page) {
        QVERIFY(!page.reconnectCountdown()->armed());
        QVERIFY(!page.tryingByItself());
        QVERIFY(page.reconnectLine()->isHidden());
        QCOMPARE(page.reconnectButton()->text(), UiText(kTextReconnectNas));
    }

    testing::ScriptedSink* sink_ = nullptr;

  private slots:
    void init() { sink_ = testing::InstallSink(); }

    // The line counts down in whole seconds on the page's clock, the first wait is 5 s, the
    // try comes at its end and the next wait is 15 s.
    void countdownFollowsTheClock() {
        auto now = std::chrono::steady_clock::now();
        auto nas = StartNas();
        QVERIFY(nas);
        auto sheet = MakeSheet({});
        CNasPage* page = AddConnected(*sheet, nas->Entry());
        QVERIFY(page);
        page->reconnectCountdown()->SetClock([&now] { return now; });
        TakeOffline(*page, *nas);
        QTRY_VERIFY_WITH_TIMEOUT(page->reconnectCountdown()->armed(), kWaitMs);
        QVERIFY(page->reconnectLine()->isVisible());
        QCOMPARE(page->reconnectButton()->text(), UiText(kTextReconnectNow));
        const struct {
            int advanceMs;
            const char* line;
        } steps[] = {
            {0, "Reconnecting in 5 s"},    {400, "Reconnecting in 5 s"},
            {600, "Reconnecting in 4 s"},  {1000, "Reconnecting in 3 s"},
            {1000, "Reconnecting in 2 s"}, {999, "Reconnecting in 2 s"},
            {1, "Reconnecting in 1 s"},
        };
        for (const auto& step : steps) {
            now += milliseconds(step.advanceMs);
            page->reconnectCountdown()->Tick();
            QCOMPARE(page->reconnectLine()->text(), QString::fromLatin1(step.line));
            QCOMPARE(page->automaticTries(), 0);
        }
        now += milliseconds(1000);
        page->reconnectCountdown()->Tick();
        QCOMPARE(page->automaticTries(), 1);
        // The NAS is still away: the next wait is the second one.
        QTRY_COMPARE_WITH_TIMEOUT(page->reconnectLine()->text(),
                                  QStringLiteral("Reconnecting in 15 s"), kWaitMs);
        QVERIFY(!page->panesShown());
        QCOMPARE(page->offlineMessage()->text(), UiText(kTextCannotConnect));
    }

    // The NAS stops and starts again on the same port under a live page: the page is live again
    // within 20 s, without a click, and said so once. With the real first wait (5 s), with
    // short waits over several failed tries, and with a restart between two polls (the NAS
    // no longer knows the session).
    void aRestartedNasIsLiveAgainWithoutAClick_data() {
        QTest::addColumn<bool>("realWaits");
        QTest::addColumn<int>("failedTries");
        QTest::addColumn<bool>("betweenPolls");
        QTest::addColumn<int>("messageId");
        QTest::newRow("real first wait") << true << 0 << false << kTextCannotConnect;
        QTest::newRow("several tries") << false << 3 << false << kTextCannotConnect;
        QTest::newRow("between two polls") << false << 0 << true << kTextSessionLost;
    }

    void aRestartedNasIsLiveAgainWithoutAClick() {
        QFETCH(bool, realWaits);
        QFETCH(int, failedTries);
        QFETCH(bool, betweenPolls);
        QFETCH(int, messageId);
        auto nas = StartNas();
        QVERIFY(nas);
        const int port = nas->sim().httpPort();
        auto sheet = MakeSheet(realWaits ? std::vector<milliseconds>{} : kShortWaits);
        CNasPage* page = AddConnected(*sheet, nas->Entry());
        QVERIFY(page);
        if (betweenPolls) QuietPolls(*page);
        QSignalSpy said(page->sessionHooks(), &UiSessionHooks::connectionMessage);
        QSignalSpy panes(page, &CNasPage::panesShownChanged);
        QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0}, kWaitMs);

        nas.reset();  // stopped: its sessions are gone with it
        if (betweenPolls) {
            nas = StartNas(port);
            QVERIFY(nas);
            page->session().PostRequest(RequestKind::TorrentList, args::TaskList{},
                                        page->downloadsPanel()->requestScope()->target());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!page->panesShown(), kWaitMs);
        QElapsedTimer sinceOffline;
        sinceOffline.start();
        QTRY_VERIFY_WITH_TIMEOUT(page->automaticTries() >= failedTries && !page->tryingByItself(),
                                 kWaitMs);
        if (!nas) {
            nas = StartNas(port);
            QVERIFY(nas);
        }
        QTRY_VERIFY_WITH_TIMEOUT(page->panesShown(), kWaitMs);
        QVERIFY2(sinceOffline.elapsed() < kWaitMs,
                 qPrintable(QString::number(sinceOffline.elapsed())));
        QVERIFY(page->session().IsConnected());
        QVERIFY(page->automaticTries() > failedTries);
        // Live: the page asks the restarted NAS for its lists again.
        QTRY_VERIFY_WITH_TIMEOUT(nas->Count("torrent-list") >= (betweenPolls ? 2 : 1), kWaitMs);
        const std::vector<std::string> acts = nas->Acts();
        const auto login = std::find(acts.begin(), acts.end(), "login");
        QVERIFY(login != acts.end());
        QVERIFY(std::find(login, acts.end(), "torrent-list") != acts.end());
        // Said once, on the page; no box and no waiting window of the user's.
        QCOMPARE(said.count(), 1);
        QCOMPARE(said.at(0).at(0).toInt(), messageId);
        QCOMPARE(panes.count(), 2);
        QCoreApplication::processEvents();
        QVERIFY(sink_->seen().empty());
        QVERIFY(page->reconnectCountdown()->armed() == false);
        QVERIFY(page->offlinePane()->isHidden());
    }

    // A NAS whose download application is not running yet when the page logs in (a NAS on its
    // way up): the page re-checks the application by itself, without a new login, and is live
    // once it runs.
    void anApplicationThatStartsLaterIsFoundWithoutAClick() {
        auto nas = StartNas();
        QVERIFY(nas);
        nas->sim().SetHaulbay(true, false);
        auto sheet = MakeSheet(kShortWaits);
        CNasPage* page = sheet->AddNasPage(nas->Entry());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->session().status(), ConnectionStatus::AppMissing, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(page->automaticTries() >= 2, kWaitMs);
        QVERIFY(!page->panesShown());
        QCOMPARE(nas->Count("login"), 1);
        nas->sim().SetHaulbay(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(page->panesShown(), kWaitMs);
        QVERIFY(page->session().IsConnected());
        QCOMPARE(nas->Count("login"), 1);
        QVERIFY(nas->Count("app-info-installed") >= 3);
        QTRY_VERIFY_WITH_TIMEOUT(nas->Count("torrent-list") >= 1, kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(sink_->seen().empty());
    }

    // A refused login (the password changed while the NAS was away) and a login the user gave
    // up wait for the user: no countdown, no further try.
    void refusedOrGivenUpLoginsWaitForTheUser() {
        enum class Ends { kRefused, kGivenUp };
        for (const Ends ends : {Ends::kRefused, Ends::kGivenUp}) {
            const char* name = ends == Ends::kRefused ? "refused" : "given up";
            auto nas = StartNas();
            QVERIFY(nas);
            const int port = nas->sim().httpPort();
            auto sheet = MakeSheet(kShortWaits);
            CNasPage* page = AddConnected(*sheet, nas->Entry());
            QVERIFY2(page, name);
            TakeOffline(*page, *nas);
            QTRY_VERIFY2_WITH_TIMEOUT(page->automaticTries() >= 1, name, kWaitMs);
            if (ends == Ends::kRefused) {
                nas.reset();
                nas = StartNas(port, "another password");
                QVERIFY(nas);
                QTRY_COMPARE_WITH_TIMEOUT(page->session().status(), ConnectionStatus::LoginRefused,
                                          kWaitMs);
                QTRY_VERIFY2_WITH_TIMEOUT(!page->tryingByItself(), name, kWaitMs);
                QCOMPARE(page->offlineMessage()->text(), UiText(kTextLoginRefused));
            } else {
                nas->sim().SetFailure("login", sim::FailMode::Silent);
                QVERIFY(nas->sim().SetAcceptingConnections(true));
                // The user's own login, given up in its window. It may replace a try that
                // hangs on the silent NAS; then its window comes once the try has ended.
                bool cancelled = false;
                QTimer canceller;
                canceller.setInterval(10);
                connect(&canceller, &QTimer::timeout, this, [&] {
                    auto* wait =
                        qobject_cast<CWaitNASResponseDlg*>(QApplication::activeModalWidget());
                    if (!wait) return;
                    canceller.stop();
                    cancelled = true;
                    QTest::mouseClick(wait->cancelButton(), Qt::LeftButton);
                });
                canceller.start();
                page->reconnectButton()->click();
                QTRY_VERIFY2_WITH_TIMEOUT(cancelled, name, kWaitMs);
                QTRY_COMPARE_WITH_TIMEOUT(page->reconnectButton()->text(),
                                          UiText(kTextReconnectNas), kWaitMs);
                QVERIFY(!page->session().IsConnected());
            }
            const int tries = page->automaticTries();
            nas->sim().ClearRequests();
            ExpectWaitsForUser(*page);
            // Many times the longest wait: nothing more is tried.
            QTest::qWait(600);
            QCOMPARE(page->automaticTries(), tries);
            QCOMPARE(nas->Count("login"), 0);
            ExpectWaitsForUser(*page);
            nas->sim().ClearFailures();
        }
    }

    // While the user waits for a NAS (another window's request, a login or search window) a
    // try that falls due waits; it comes once the wait has ended.
    void noTryWhileTheUserWaits() {
        enum class Wait { kRequest, kLoginWindow };
        for (const Wait kind : {Wait::kRequest, Wait::kLoginWindow}) {
            const char* name = kind == Wait::kRequest ? "request" : "window";
            auto nas = StartNas();
            QVERIFY(nas);
            auto sheet = MakeSheet({milliseconds(50)});
            CNasPage* page = AddConnected(*sheet, nas->Entry());
            QVERIFY2(page, name);
            TakeOffline(*page, *nas);
            QTRY_VERIFY2_WITH_TIMEOUT(page->reconnectCountdown()->armed(), name, kWaitMs);
            const int before = page->automaticTries();
            int during = -1;
            std::atomic<bool> release{false};
            // Well past the wait: without the rule, several tries would have run by then.
            QTimer::singleShot(600, this, [&] {
                during = page->automaticTries();
                release.store(true);
            });
            if (kind == Wait::kRequest) {
                const WaitJob job{u"another NAS",
                                  [&release] {
                                      while (!release.load())
                                          std::this_thread::sleep_for(milliseconds(5));
                                  },
                                  [&release] { release.store(true); }};
                QVERIFY(UiRequestWaiter::ForApplication().RunWhileWaiting(job));
            } else {
                // Another page's search wait: the NAS never lists the search.
                NasSession other;
                CWaitNASResponseDlg window(other, CWaitNASResponseDlg::kSearchWait,
                                           QStringLiteral("never listed"));
                QTimer closer;
                closer.setInterval(10);
                connect(&closer, &QTimer::timeout, this, [&] {
                    if (release.load()) window.reject();
                });
                closer.start();
                window.exec();
            }
            QVERIFY2(during == before, name);
            QTRY_VERIFY2_WITH_TIMEOUT(page->automaticTries() > before, name, kWaitMs);
        }
    }

    // Reconnect now while the page tries by itself: the try ends at once and the user's login
    // runs in its window; removing a page in the middle of a try does not wait for the NAS.
    void theUserTakesOverATryAndRemovalEndsIt() {
        auto nas = StartNas();
        QVERIFY(nas);
        auto sheet = MakeSheet(kShortWaits);
        CNasPage* page = AddConnected(*sheet, nas->Entry());
        QVERIFY(page);
        TakeOffline(*page, *nas);
        QVERIFY(nas->sim().SetAcceptingConnections(true));
        nas->sim().SetFailure("login", sim::FailMode::Silent);
        nas->sim().ClearRequests();
        QTRY_VERIFY_WITH_TIMEOUT(page->tryingByItself() && nas->Count("login") == 1, kWaitMs);
        QCOMPARE(page->reconnectLine()->text(),
                 QStringLiteral("Waiting for the NAS 127.0.0.1 to answer..."));
        QCOMPARE(page->reconnectButton()->text(), UiText(kTextReconnectNow));

        bool windowShown = false;
        QTimer releaser;
        releaser.setInterval(10);
        connect(&releaser, &QTimer::timeout, this, [&] {
            if (!qobject_cast<CWaitNASResponseDlg*>(QApplication::activeModalWidget())) return;
            releaser.stop();
            windowShown = true;
            nas->sim().ClearFailures();
        });
        releaser.start();
        const int tries = page->automaticTries();
        page->reconnectButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(windowShown, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(page->panesShown(), kWaitMs);
        QCOMPARE(page->automaticTries(), tries);
        QVERIFY(page->session().IsConnected());

        // Lost again, and removed while a try hangs on a silent NAS.
        TakeOffline(*page, *nas);
        QVERIFY(nas->sim().SetAcceptingConnections(true));
        nas->sim().SetFailure("login", sim::FailMode::Silent);
        QTRY_VERIFY_WITH_TIMEOUT(page->tryingByItself(), kWaitMs);
        QElapsedTimer removal;
        removal.start();
        sheet->RemoveActiveNas();
        QVERIFY2(removal.elapsed() < 10000, qPrintable(QString::number(removal.elapsed())));
        QCOMPARE(sheet->PageCount(), 0);
        nas->sim().ClearFailures();
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::NasReconnectTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "nas_reconnect_test.moc"
