// The NAS sheet and its pages against a simulated NAS: tabs, layout, the right-side switch, the
// first login and giving it up, going offline and back (said once, on the page, and whether the
// page tries again by itself), reconnecting, and the orderly end of a page.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "api/families/refresh_stage.h"
#include "api/request/request_monitor.h"
#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "sim/nas_simulator.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/details/info_dlg.h"
#include "ui/downloads/dl_display_sel_dlg.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/nas/nas_page.h"
#include "ui/nas/nas_sheet.h"
#include "ui/nas/wait_nas_response_dlg.h"
#include "ui/rss/rss_dlg.h"
#include "ui/rss/rss_result_dlg.h"
#include "ui/search/torrent_search_dlg.h"
#include "ui/search/ts_result_dlg.h"
#include "ui/session/request_scope.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/split_container.h"
#include "ui/toolkit/split_strategy.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

using testing::SimNas;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kTextCannotConnect = 219;
constexpr int kTextLoginRefused = 220;
constexpr int kTextReconnectNow = 9144;
// The pages here try their lost NAS again only after an hour: nas_reconnect_test.cpp covers the
// tries; here they must not change what a test looks at.
const std::vector<std::chrono::milliseconds> kHourlyTries{std::chrono::hours(1)};

}  // namespace

class NasPagesTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<CNasSheet> MakeSheet() {
        auto sheet = std::make_unique<CNasSheet>();
        SessionSettings settings;
        settings.reconnectWaits = kHourlyTries;
        sheet->SetSessionSettings(settings);
        sheet->resize(1000, 600);
        sheet->show();
        return sheet;
    }

    // Adds a page and waits until its first login has ended.
    CNasPage* AddConnected(CNasSheet& sheet, const NasEntry& entry) {
        // The sheet refuses a page by returning null, as it does for a fourth NAS.
        CNasPage* page = sheet.AddNasPage(entry);
        if (!page) return nullptr;
        // On failure the QTRY macros leave the enclosing function with a plain return, which a
        // function returning a pointer does not allow, so they sit in a void lambda. After a
        // timeout the failure is recorded and the page is returned all the same.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->session().IsConnected(), kWaitMs); }();
        return page;
    }

    // The page shows why its panes are gone, and a way back; when the NAS may come back by
    // itself, the countdown to the next try and Reconnect now.
    static void ExpectOfflinePane(CNasPage& page, int messageId, bool triesByItself) {
        QVERIFY(page.offlinePane()->isVisible());
        QCOMPARE(page.offlinePane()->geometry(), page.rect());
        QCOMPARE(page.offlineTitle()->text(), page.host() + QStringLiteral(" is not connected."));
        QCOMPARE(page.offlineMessage()->text(), UiText(messageId));
        QVERIFY(page.reconnectButton()->isVisible());
        QVERIFY(page.reconnectButton()->isEnabled());
        QCOMPARE(page.reconnectButton()->text(), UiText(triesByItself ? kTextReconnectNow : 218));
        QCOMPARE(page.reconnectLine()->isVisible(), triesByItself);
        if (triesByItself)
            QVERIFY(page.reconnectLine()->text().startsWith(QStringLiteral("Reconnecting in ")));
    }

    // Set again by init() for each test and never deleted here.
    testing::ScriptedSink* sink_ = nullptr;
    std::unique_ptr<SimNas> nas_;

  private slots:
    // When a check fails in here QTest runs none of the tests, so they can rely on a started
    // simulator.
    void initTestCase() {
        nas_ = std::make_unique<SimNas>();
        std::string error;
        QVERIFY2(nas_->Start(&error), error.c_str());
    }

    // A test that failed halfway may have left the NAS closed or the app missing, so both are put
    // right here. The request log is emptied as well, because many checks compare exact counts.
    void init() {
        sink_ = testing::InstallSink();
        nas_->sim().ClearRequests();
        nas_->sim().ClearFailures();
        nas_->sim().SetAcceptingConnections(true);
        nas_->sim().SetHaulbay(true, true);
    }

    void tabsCarryHostAndPaneImage() {
        auto sheet = MakeSheet();
        CNasPage* page = AddConnected(*sheet, nas_->Entry());
        QVERIFY(page);
        auto* tabs = sheet->findChild<QTabWidget*>();
        // The tab text is the host followed by six blanks.
        QCOMPARE(tabs->tabText(0), QStringLiteral("127.0.0.1      "));
        // Image 1 stands for a page with its panes shown, 0 for one whose panes are hidden.
        QCOMPARE(sheet->TabImage(0), 1);
        QVERIFY(!tabs->tabIcon(0).isNull());
        // Called directly while the NAS is up, so the tab image is seen to follow the panes
        // without any failed request.
        page->ShowPanes(false);
        QCOMPARE(sheet->TabImage(0), 0);
        QVERIFY(page->pageSplit()->isHidden());
        page->ShowPanes(true);
        QCOMPARE(sheet->TabImage(0), 1);
        QVERIFY(page->pageSplit()->isVisible());
    }

    // The pages poll at their own moments: one kept large reader serves them all.
    void pagesOfOneSheetShareTheirReplyReaders() {
        auto sheet = MakeSheet();
        CNasPage* first = sheet->AddNasPage(nas_->Entry());
        CNasPage* second = sheet->AddNasPage(nas_->Entry());
        QVERIFY(first && second);
        const reply::ReaderPool* pool = first->session().MakeTransferOptions().readers;
        QVERIFY(pool);
        QCOMPARE(second->session().MakeTransferOptions().readers, pool);
        auto other = MakeSheet();
        CNasPage* elsewhere = other->AddNasPage(nas_->Entry());
        QVERIFY(elsewhere);
        QVERIFY(elsewhere->session().MakeTransferOptions().readers != pool);
    }

    void pageLayoutAndRightSideSwitch() {
        auto sheet = MakeSheet();
        CNasPage* page = sheet->AddNasPage(nas_->Entry());
        CSplitContainer* split = page->pageSplit();
        QCOMPARE(split->geometry(), page->rect());
        // The cast gives null for any other strategy, which QVERIFY counts as a failure.
        QVERIFY(dynamic_cast<const CVerticalSpliter*>(&split->strategy()));
        // Neither side goes below 20 pixels.
        QVERIFY(!split->DragTo(10));
        // DragTo() returns false for a refused position. Ten pixels from the right edge leaves the
        // right side 10, as position 10 did for the left; 150 leaves enough on both sides.
        QVERIFY(!split->DragTo(split->width() - 10));
        QVERIFY(split->DragTo(150));
        QCOMPARE(split->pane(1), page->rightPart());
        QCOMPARE(page->rightPart()->pane(0), page->downloadsPanel());
        QCOMPARE(page->rightPart()->pane(1), page->detailsPanel());
        // The left side is two splitters, one inside the other: the outer holds the inner one and
        // the RSS pane, the inner holds the categories and the search. A failed cast has to stop
        // the test before the result is used.
        auto* left = qobject_cast<CSplitContainer*>(split->pane(0));
        QVERIFY(left);
        QCOMPARE(left->pane(1), page->rssPane());
        auto* upper = qobject_cast<CSplitContainer*>(left->pane(0));
        QVERIFY(upper);
        QCOMPARE(upper->pane(0), page->categoryPane());
        QCOMPARE(upper->pane(1), page->searchPane());
        // Every header strip lines up with the Downloads panel's toolbar row.
        const int strip = page->downloadsPanel()->ToolbarHeight();
        QCOMPARE(page->searchPane()->stripHeight(), strip);
        QCOMPARE(page->rssPane()->header()->maximumHeight(), strip);
        QCOMPARE(page->searchPane()->title(), QStringLiteral("Torrent Search"));
        QCOMPARE(page->rssPane()->header()->text(), QStringLiteral("RSS"));
        QVERIFY(page->rssResultsPanel()->isHidden());
        QVERIFY(page->searchResultsPanel()->isHidden());

        // The outer splitter keeps its two places and only pane 1 is exchanged; the panel that
        // gives way must be hidden, or two would be visible at once.
        page->ShowRightPane(CNasPage::RightPane::kRssResults);
        QCOMPARE(split->pane(1), page->rssResultsPanel());
        QVERIFY(page->rssResultsPanel()->isVisible());
        QVERIFY(page->rightPart()->isHidden());
        page->ShowRightPane(CNasPage::RightPane::kSearchResults);
        QCOMPARE(split->pane(1), page->searchResultsPanel());
        QVERIFY(page->rssResultsPanel()->isHidden());
        // A panel that was hidden until now must also be given room, not only be marked visible.
        QVERIFY(page->searchResultsPanel()->geometry().width() > 0);
        // The category pane asks for the Downloads panel back.
        emit page->categoryPane()->showDownloadsRequested();
        // No wait is needed, since the page has already reacted when the emit returns.
        QCOMPARE(split->pane(1), page->rightPart());
        QVERIFY(page->rightPart()->isVisible());
        QVERIFY(page->searchResultsPanel()->isHidden());
    }

    // The panes are parts of the page, not dialogs: Escape, on a pane or on any control of it
    // that takes the focus, hides nothing and leaves the right side as it was.
    void escapeInAPaneHidesNothing() {
        auto sheet = MakeSheet();
        CNasPage* page = AddConnected(*sheet, nas_->Entry());
        QVERIFY(page);
        using Right = CNasPage::RightPane;
        struct Case {
            const char* name;
            Right right;
            QWidget* pane;
        };
        const Case cases[] = {
            {"downloads", Right::kDownloads, page->downloadsPanel()},
            {"details", Right::kDownloads, page->detailsPanel()},
            {"category", Right::kDownloads, page->categoryPane()},
            {"search", Right::kDownloads, page->searchPane()},
            {"rss", Right::kDownloads, page->rssPane()},
            {"search results", Right::kSearchResults, page->searchResultsPanel()},
            {"rss results", Right::kRssResults, page->rssResultsPanel()},
        };
        for (const Case& c : cases) {
            page->ShowRightPane(c.right);
            QVERIFY2(c.pane->isVisible(), c.name);
            QList<QWidget*> targets = c.pane->findChildren<QWidget*>();
            targets.removeIf([](const QWidget* w) {
                return !w->isVisible() || w->focusPolicy() == Qt::NoFocus;
            });
            QVERIFY2(!targets.isEmpty(), c.name);
            targets.prepend(c.pane);
            for (QWidget* target : targets) {
                QTest::keyClick(target, Qt::Key_Escape);
                const QString where = QStringLiteral("%1 pane, Escape on %2")
                                          .arg(QLatin1String(c.name),
                                               QLatin1String(target->metaObject()->className()));
                QVERIFY2(c.pane->isVisible(), qPrintable(where));
                QVERIFY2(page->rightPane() == c.right, qPrintable(where));
            }
        }
    }

    // The search and RSS panes poll while they are on screen: Escape in them leaves the poll
    // running; hiding the page's panes stops it and showing them polls again at once.
    void panePollsOutliveEscapeAndFollowThePanes() {
        auto sheet = MakeSheet();
        CNasPage* page = AddConnected(*sheet, nas_->Entry());
        QVERIFY(page);
        page->rssPane()->SetPollInterval(100);
        page->searchPane()->SetPollInterval(50);
        const std::pair<QWidget*, const char*> polled[] = {
            {page->rssPane(), "rss-feed-list"},
            {page->searchPane(), "torrent-search-index"},
        };
        for (const auto& [pane, act] : polled) {
            QTest::keyClick(pane, Qt::Key_Escape);
            const int before = nas_->Count(act);
            QTRY_VERIFY2_WITH_TIMEOUT(nas_->Count(act) >= before + 2, act, kWaitMs);
        }

        page->ShowPanes(false);
        QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0}, kWaitMs);
        std::vector<int> hidden;
        for (const auto& [pane, act] : polled)
            hidden.push_back(nas_->Count(act));
        QTest::qWait(1000);  // several intervals of both polls
        for (size_t i = 0; i < std::size(polled); ++i)
            QCOMPARE(nas_->Count(polled[i].second), hidden[i]);

        page->ShowPanes(true);
        for (size_t i = 0; i < std::size(polled); ++i)
            QTRY_VERIFY2_WITH_TIMEOUT(nas_->Count(polled[i].second) > hidden[i], polled[i].second,
                                      kWaitMs);
    }

    void nasGoingAwayHidesThePanesOnceAndReconnectShowsThem() {
        auto sheet = MakeSheet();
        CNasPage* page = AddConnected(*sheet, nas_->Entry());
        QSignalSpy panes(page, &CNasPage::panesShownChanged);
        QVERIFY(nas_->sim().SetAcceptingConnections(false));
        const std::shared_ptr<CompletionTarget> target =
            page->downloadsPanel()->requestScope()->target();
        // The page's own first polls may meet the closed NAS before this post and have it
        // refused; either way one failure takes the panes away.
        page->session().PostRequest(RequestKind::TorrentList, args::TaskList{}, target);
        QTRY_COMPARE_WITH_TIMEOUT(panes.count(), 1, kWaitMs);
        QCOMPARE(panes.at(0).at(0).toBool(), false);
        QVERIFY(!page->panesShown());
        QCOMPARE(sheet->TabImage(0), 0);
        // The runner admits only the login now; nothing more is posted or reported.
        QVERIFY(!page->session().PostRequest(RequestKind::TorrentList, args::TaskList{}, target));
        QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0}, kWaitMs);
        QTest::qWait(1200);
        QCOMPARE(panes.count(), 1);
        // Said on the page only (aLostNasIsSaidOnceOnThePage).
        QCOMPARE(sink_->Count(kTextCannotConnect), 0);
        ExpectOfflinePane(*page, kTextCannotConnect, true);

        // The page's own Reconnect button does what the Actions menu's command does.
        QVERIFY(nas_->sim().SetAcceptingConnections(true));
        page->reconnectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(panes.count(), 2, kWaitMs);
        QCOMPARE(panes.at(1).at(0).toBool(), true);
        QVERIFY(page->session().IsConnected());
        QCOMPARE(sheet->TabImage(0), 1);
        QVERIFY(page->offlinePane()->isHidden());
        QVERIFY(page->pageSplit()->isVisible());
    }

    // Losing the NAS is said once, on the page: the offline text names the reason and no box
    // covers Reconnect, whether the page's own polls or a synchronous request with messages met
    // the NAS gone, and after a Reconnect that fails as well. A refusal by a NAS that is still
    // connected stays a box.
    void aLostNasIsSaidOnceOnThePage() {
        enum class Meets { kPolls, kSynchronousRequest, kRefusalWhileConnected };
        const struct {
            const char* name;
            Meets meets;
        } cases[] = {
            {"polls", Meets::kPolls},
            {"synchronous request", Meets::kSynchronousRequest},
            {"refusal while connected", Meets::kRefusalWhileConnected},
        };
        constexpr int kTextStartFailed = 267;
        constexpr int kHour = 3600 * 1000;
        for (const auto& c : cases) {
            nas_->sim().SetAcceptingConnections(true);
            nas_->sim().ClearFailures();
            auto sheet = MakeSheet();
            CNasPage* page = AddConnected(*sheet, nas_->Entry());
            QVERIFY2(page, c.name);
            sink_ = testing::InstallSink();
            if (c.meets == Meets::kPolls) {
                page->searchPane()->SetPollInterval(50);
                QVERIFY(nas_->sim().SetAcceptingConnections(false));
            } else {
                // Only the request below reaches the NAS.
                page->downloadsPanel()->SetPollInterval(kHour);
                page->searchPane()->SetPollInterval(kHour);
                page->rssPane()->SetPollInterval(kHour);
                QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0},
                                          kWaitMs);
                if (c.meets == Meets::kSynchronousRequest) {
                    QVERIFY(nas_->sim().SetAcceptingConnections(false));
                } else {
                    nas_->sim().SetFailure("torrent-start", sim::FailMode::Fail);
                }
                QVERIFY2(!page->session().RunRequest(RequestKind::TorrentStart, args::Text{u"id=4"},
                                                     nullptr, true),
                         c.name);
            }
            if (c.meets == Meets::kRefusalWhileConnected) {
                QCOMPARE(sink_->Count(kTextStartFailed), 1);
                QVERIFY(page->panesShown());
                continue;
            }
            QTRY_VERIFY2_WITH_TIMEOUT(!page->panesShown(), c.name, kWaitMs);
            // What the monitor reports is on its way before its count drops.
            QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0}, kWaitMs);
            QCoreApplication::processEvents();
            QVERIFY2(sink_->seen().empty(), c.name);
            ExpectOfflinePane(*page, kTextCannotConnect, true);
            QVERIFY(!page->offlineTitle()->text().contains(UiText(kTextCannotConnect)));

            // Reconnect while the NAS is still away: the page says it again, nothing else.
            page->reconnectButton()->click();
            QCoreApplication::processEvents();
            QVERIFY2(sink_->seen().empty(), c.name);
            QVERIFY(!page->panesShown());
            ExpectOfflinePane(*page, kTextCannotConnect, true);
        }
        nas_->sim().SetAcceptingConnections(true);
    }

    // A NAS that logs in and then answers the lists the page polls (tasks, feeds, the search
    // index) with something of no use: the page goes offline and says on the page what came,
    // no box for any of it, and asks the NAS nothing more until Reconnect.
    void hostileRepliesAreNamedOnThePageAndStopThePolls_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("messageId");
        QTest::addColumn<int>("deadline");
        // The NAS may come back by itself from what it answered: the page tries again later.
        QTest::addColumn<bool>("retries");
        using M = sim::FailMode;
        using S = ConnectionStatus;
        // The deadline is short only where it is meant to end the exchange: a large reply may
        // take a while on a loaded machine.
        auto row = [](const char* name, M mode, int number, S status, int messageId, bool retries,
                      int deadline = 0) {
            QTest::newRow(name) << static_cast<int>(mode) << number << static_cast<int>(status)
                                << messageId << deadline << retries;
        };
        row("above the reply cap", M::Oversize, 0, S::ReplyTooLarge, text_id::kReplyTooLarge,
            false);
        row("millions of tiny values", M::ManyValuesTolerant, 20'000'000, S::ReplyTooLarge,
            text_id::kReplyTooLarge, false);
        row("cut-off JSON", M::Malformed, 0, S::ReplyUnreadable, text_id::kReplyUnreadable, false);
        row("a number beyond range", M::HugeNumber, 0, S::ReplyUnreadable,
            text_id::kReplyUnreadable, false);
        row("an error page", M::Html500, 0, S::ErrorPage, text_id::kReplyErrorPage, true);
        row("a redirect", M::Redirect, 0, S::ErrorPage, text_id::kReplyErrorPage, true);
        row("a trickle", M::Drip, 20, S::TooSlow, text_id::kNasTooSlow, true, 1);
    }

    void hostileRepliesAreNamedOnThePageAndStopThePolls() {
        QFETCH(int, mode);
        QFETCH(int, number);
        QFETCH(int, status);
        QFETCH(int, messageId);
        QFETCH(int, deadline);
        QFETCH(bool, retries);
        auto sheet = MakeSheet();
        // A byte every 20 ms never stalls; a deadline of a second ends the trickle.
        SessionSettings settings;
        settings.stallSeconds = 60;
        settings.deadlineSeconds = deadline;
        settings.reconnectWaits = kHourlyTries;
        sheet->SetSessionSettings(settings);
        for (const char* act : {"torrent-list", "rss-feed-list", "torrent-search-index"})
            nas_->sim().SetFailure(act, static_cast<sim::FailMode>(mode), number);
        CNasPage* page = sheet->AddNasPage(nas_->Entry());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(page->session().status()), status, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->panesShown(), kWaitMs);
        // What the monitor reports is on its way before its count drops.
        QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0}, kWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(sink_->seen().empty());
        ExpectOfflinePane(*page, messageId, retries);
        // The next poll sends nothing: the session admits only a login now.
        page->downloadsPanel()->OnLoggedIn();
        QVERIFY(page->session().records().listStage().Is(RefreshStage::Idle));
        QCOMPARE(page->session().monitor().pendingCount(), size_t{0});

        // Reconnect once the NAS behaves, and the page is back.
        nas_->sim().ClearFailures();
        page->reconnectButton()->click();
        QVERIFY(page->session().IsConnected());
        QTRY_VERIFY_WITH_TIMEOUT(page->panesShown(), kWaitMs);
        QVERIFY(sink_->seen().empty());
    }

    // The task list is asked for as soon as a login is through, the first one and one after the
    // NAS came back; the panel's poll, an hour away here, plays no part.
    void theTaskListFollowsEachLogin() {
        auto sheet = MakeSheet();
        CNasPage* page = sheet->AddNasPage(nas_->Entry());
        page->downloadsPanel()->SetPollInterval(3600 * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(nas_->Count("torrent-list"), 1, kWaitMs);
        std::vector<std::string> acts = nas_->Acts();
        const auto login = std::find(acts.begin(), acts.end(), "login");
        QVERIFY(login < std::find(acts.begin(), acts.end(), "torrent-list"));

        QVERIFY(nas_->sim().SetAcceptingConnections(false));
        // Refused when a poll of the page met the closed NAS first; the panes go either way.
        page->session().PostRequest(RequestKind::TorrentList, args::TaskList{},
                                    page->downloadsPanel()->requestScope()->target());
        QTRY_VERIFY_WITH_TIMEOUT(!page->panesShown(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->session().monitor().pendingCount(), size_t{0}, kWaitMs);
        QVERIFY(nas_->sim().SetAcceptingConnections(true));
        nas_->sim().ClearRequests();
        page->reconnectButton()->click();
        QVERIFY(page->session().IsConnected());
        QTRY_COMPARE_WITH_TIMEOUT(nas_->Count("torrent-list"), 1, kWaitMs);
        acts = nas_->Acts();
        QCOMPARE(acts.front(), std::string("login"));
    }

    void reconnectWhileConnectedDoesNothingAndAppMissingRechecksHaulbay() {
        auto sheet = MakeSheet();
        CNasPage* page = AddConnected(*sheet, nas_->Entry());
        const int logins = nas_->Count("login");
        sheet->ReconnectActiveNas();
        // Gives a login sent by mistake time to reach the simulator before the count is compared.
        QTest::qWait(100);
        QCOMPARE(nas_->Count("login"), logins);

        // With the second flag off the login itself works, but the page ends with AppMissing.
        nas_->sim().SetHaulbay(true, false);
        auto other = MakeSheet();
        CNasPage* missing = other->AddNasPage(nas_->Entry());
        QTRY_COMPARE_WITH_TIMEOUT(missing->session().status(), ConnectionStatus::AppMissing,
                                  kWaitMs);
        // Emptied here so that the counts below cover the reconnect alone.
        nas_->sim().ClearRequests();
        nas_->sim().SetHaulbay(true, true);
        other->ReconnectActiveNas();
        QCOMPARE(nas_->Count("app-info-installed"), 1);
        // The login of this page is still held, so only the app is asked about again; a new login
        // would be a needless second session.
        QCOMPARE(nas_->Count("login"), 0);
        QVERIFY(missing->session().IsConnected());
        // The page in the first sheet keeps its own session and is not touched by the other
        // sheet's reconnect.
        QVERIFY(page->session().IsConnected());
    }

    void removingTheFirstPageMovesTheOthersForwardAndLogsOut() {
        auto sheet = MakeSheet();
        CNasPage* first = AddConnected(*sheet, nas_->Entry(u"127.0.0.1"));
        CNasPage* second = AddConnected(*sheet, nas_->Entry(u"localhost"));
        CNasPage* third = AddConnected(*sheet, nas_->Entry(u"127.0.0.1"));
        QVERIFY(first && second && third);
        QVERIFY(!sheet->AddNasPage(nas_->Entry()));
        QCOMPARE(sheet->Hosts(), (QStringList{"127.0.0.1", "localhost", "127.0.0.1"}));
        // A posted request still on its way when the page goes: the page waits for it.
        nas_->sim().SetReplyDelay(std::chrono::milliseconds(400));
        QVERIFY(first->session().PostRequest(RequestKind::TorrentList, args::TaskList{},
                                             first->downloadsPanel()->requestScope()->target()));
        nas_->sim().ClearRequests();
        sheet->SetActivePage(0);
        sheet->RemoveActiveNas();
        nas_->sim().SetReplyDelay(std::chrono::milliseconds(0));
        // The logout is the last thing the NAS heard from the page; the page shown next polls
        // the search index and the feeds at once.
        QCOMPARE(nas_->Count("logout"), 1);
        std::vector<std::string> acts = nas_->Acts();
        std::erase(acts, std::string("torrent-search-index"));
        std::erase(acts, std::string("rss-feed-list"));
        QCOMPARE(acts.back(), std::string("logout"));
        QCOMPARE(sheet->PageCount(), 2);
        QCOMPARE(sheet->NasPage(0), second);
        QCOMPARE(second->slot(), 0);
        QCOMPARE(second->downloadsPanel()->nasIndex(), 0);
        QCOMPARE(second->detailsPanel()->nasIndex(), 0);
        QCOMPARE(third->slot(), 1);
        QCOMPARE(third->downloadsPanel()->nasIndex(), 1);
        QCOMPARE(third->searchPane()->nasIndex(), 1);
        std::vector<NasEntry> entries = sheet->Entries();
        QCOMPARE(entries.size(), size_t{2});
        QCOMPARE(entries[0].host, std::u16string(u"localhost"));
        QCOMPARE(entries[1].slot, 1);
        QCOMPARE(sheet->findChild<QTabWidget*>()->tabText(0), QStringLiteral("localhost      "));
    }

    void closingTheSheetLogsEveryPageOut() {
        {
            // The inner block destroys the sheet at its closing brace, and the logouts are counted
            // directly after it.
            auto sheet = MakeSheet();
            AddConnected(*sheet, nas_->Entry(u"127.0.0.1"));
            AddConnected(*sheet, nas_->Entry(u"localhost"));
            nas_->sim().ClearRequests();
        }
        QCOMPARE(nas_->Count("logout"), 2);
    }

    void failedFirstLoginLeavesThePageWithItsStatus() {
        auto sheet = MakeSheet();
        NasEntry wrong = nas_->Entry();
        wrong.SetPassword(u"not it");
        CNasPage* page = sheet->AddNasPage(wrong);
        QSignalSpy panes(page, &CNasPage::panesShownChanged);
        QTRY_COMPARE_WITH_TIMEOUT(page->session().status(), ConnectionStatus::LoginRefused,
                                  kWaitMs);
        QCOMPARE(sheet->PageCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(panes.count(), 1, kWaitMs);
        // The page says why, and no box says it again.
        QCOMPARE(sink_->Count(kTextLoginRefused), 0);
        ExpectOfflinePane(*page, kTextLoginRefused, false);
        nas_->sim().ClearRequests();
        sheet.reset();
        // No login held: no logout on the way out.
        QCOMPARE(nas_->Count("logout"), 0);
    }

    // A NAS that takes the login and never answers would hold the first login for the whole
    // stall time. Cancel ends it at once: the page says it is not connected, nothing is shown on
    // top of it and nothing more is sent; Reconnect logs in.
    void cancellingTheFirstLoginLeavesThePageOfflineAtOnce() {
        nas_->sim().SetFailure("login", sim::FailMode::Silent);
        auto sheet = MakeSheet();
        QString line;
        QElapsedTimer sinceCancel;
        qint64 cancelToGone = -1;
        QTimer canceller;
        canceller.setInterval(10);
        connect(&canceller, &QTimer::timeout, this, [&] {
            auto* wait = qobject_cast<CWaitNASResponseDlg*>(QApplication::activeModalWidget());
            if (!wait || nas_->Count("login") == 0) return;
            canceller.stop();
            line = wait->textLabel()->text();
            connect(wait, &QObject::destroyed, this, [&] { cancelToGone = sinceCancel.elapsed(); });
            sinceCancel.start();
            QTest::mouseClick(wait->cancelButton(), Qt::LeftButton);
        });
        canceller.start();
        CNasPage* page = sheet->AddNasPage(nas_->Entry());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(cancelToGone >= 0, kWaitMs);
        QVERIFY2(cancelToGone < 10000, qPrintable(QString::number(cancelToGone)));
        QCOMPARE(line, QStringLiteral("Waiting for the NAS 127.0.0.1 to answer..."));
        QVERIFY(!page->session().IsConnected());
        QVERIFY(!page->session().loggedIn());
        QTRY_VERIFY_WITH_TIMEOUT(!page->panesShown(), kWaitMs);
        // The user gave up: the page waits for the user's Reconnect.
        ExpectOfflinePane(*page, kTextCannotConnect, false);
        QCoreApplication::processEvents();
        QVERIFY(sink_->seen().empty());
        QCOMPARE(page->session().monitor().pendingCount(), size_t{0});
        QCOMPARE(nas_->Acts(), std::vector<std::string>{"login"});

        nas_->sim().ClearFailures();
        nas_->sim().ClearRequests();
        page->reconnectButton()->click();
        QVERIFY(page->session().IsConnected());
        QCOMPARE(nas_->Acts().front(), std::string("login"));
        QTRY_VERIFY_WITH_TIMEOUT(page->panesShown(), kWaitMs);
        QVERIFY(sink_->seen().empty());
    }

    void cleanupTestCase() { nas_.reset(); }
};

}  // namespace tandrel

// The environment is made before the application and, as locals go in reverse order, outlives both
// it and the test. If it could not be set up, the program ends with 2 before any application
// object exists.
int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::NasPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "nas_pages_test.moc"
