// The Speed tab against the simulated NAS with moving tasks: one sample per applied poll, the
// sample is the sum of the list, a NAS that stops answering leaves a gap, the selected task's
// lines, a hidden tab does nothing, and the span choice is kept.

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "api/families/speed_log.h"
#include "api/session/nas_session.h"
#include "core/settings/speed_graph_settings.h"
#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "tests/downloads/downloads_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/details/info_dlg.h"
#include "ui/details/speed_graph.h"
#include "ui/details/speed_legend.h"
#include "ui/details/speed_page.h"
#include "ui/details/torrent_info_sheet.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"

namespace tandrel {
namespace {

constexpr std::int64_t kPoll = 3000;
constexpr std::int64_t kStartMs = 1'800'000'000'000;

// An independent reading of a speed text: "<number> KB/s" or MB/s or GB/s, else zero.
double Bytes(const std::u16string& text) {
    const std::string s = ToUtf8(text);
    const std::size_t space = s.find(' ');
    if (space == std::string::npos) return 0;
    const std::string unit = s.substr(space + 1);
    const double factor = unit == "KB/s" ? 1e3 : unit == "MB/s" ? 1e6 : unit == "GB/s" ? 1e9 : 0;
    return std::stod(s.substr(0, space)) * factor;
}

}  // namespace

class SpeedTabSimTest : public QObject {
    Q_OBJECT

  private:
    // One poll as the timer would make it, at the test's clock.
    void Poll() {
        QSignalSpy recorded(panel_, &CTorrentOptDlg::speedsRecorded);
        panel_->DirectUpdate();
        QCOMPARE(recorded.count(), 1);
    }
    void Step(std::int64_t ms) {
        nowMs_ += ms;
        nasSeconds_ += ms / 1000;
    }
    CSpeedPage* page() const { return details_->sheet()->speedPage(); }
    void ShowSpeedTab() {
        details_->resize(700, 260);
        details_->show();
        CTorrentInfoSheet* sheet = details_->sheet();
        for (int i = 0; i < sheet->PageCount(); ++i) {
            if (sheet->Page(i) == page()) sheet->SetActivePage(i);
        }
        QTRY_VERIFY(page()->isVisible());
    }

    std::unique_ptr<sim::NasSimulator> sim_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;
    CInfoDlg* details_ = nullptr;
    CTorrentOptDlg* panel_ = nullptr;
    std::int64_t nowMs_ = kStartMs;
    std::atomic<std::int64_t> nasSeconds_{1'700'000'000};

  private slots:
    void init() {
        nowMs_ = kStartMs;
        sim::SimConfig config;
        config.accounts.push_back({"alice", "pw", true, false});
        config.httpsPort = -1;
        config.generatedTasks = 200;
        config.generatedTasksMove = true;
        config.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(nasSeconds_.load()));
        };
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        QVERIFY2(sim_->Start(&error), error.c_str());
        NasConnection connection;
        connection.host = u"127.0.0.1";
        connection.port = FromUtf8(std::to_string(sim_->httpPort()));
        connection.account = u"alice";
        connection.password = u"pw";
        session_ = std::make_unique<NasSession>();
        session_->SetConnection(connection);
        hooks_ = std::make_unique<UiSessionHooks>();
        session_->SetMessageSink(hooks_.get());
        session_->SetRequestWaiter(&UiRequestWaiter::ForApplication());
        QVERIFY(session_->RunRequest(RequestKind::Login, {}, nullptr, true));
        session_->StartMonitor();
        details_ = new CInfoDlg(*session_, 0);
        panel_ = new CTorrentOptDlg(*session_, 0, details_);
        panel_->SetPollInterval(3600 * 1000);
        panel_->SetSpeedClock([this] { return nowMs_; });
        // The list the panel asks for at creation.
        QSignalSpy applied(panel_, &CTorrentOptDlg::taskListApplied);
        QVERIFY(applied.wait(10000));
    }

    void cleanup() {
        if (panel_) panel_->Shutdown();
        if (details_) details_->Shutdown();
        if (session_) session_->StopMonitor();
        delete panel_;
        delete details_;
        panel_ = nullptr;
        details_ = nullptr;
        session_.reset();
        hooks_.reset();
        if (sim_) sim_->Stop();
        sim_.reset();
    }

    void eachPollIsTheSumOfTheList() {
        const std::size_t before = panel_->speedLog().nas().size();
        for (int i = 0; i < 4; ++i) {
            Step(kPoll);
            Poll();
            double down = 0, up = 0;
            std::u16string nasDown, nasUp;
            session_->records().tasks().Read([&](const TaskState& s) {
                for (const TaskRecord& t : s.list.tasks) {
                    down += Bytes(t.download);
                    up += Bytes(t.upload);
                }
                nasDown = s.list.totalDownloadSpeed;
                nasUp = s.list.totalUploadSpeed;
            });
            const SpeedHistory& h = panel_->speedLog().nas();
            QCOMPARE(h.size(), before + static_cast<std::size_t>(i) + 1);
            const SpeedSample& last = h.at(h.size() - 1);
            QCOMPARE(last.timeMs, nowMs_);
            QVERIFY(down > 0);  // the tasks move
            QVERIFY2(std::abs(last.download - down) <= 1e-6 * down + 1,
                     qPrintable(QStringLiteral("%1 vs %2").arg(last.download).arg(down)));
            QVERIFY(std::abs(last.upload - up) <= 1e-6 * up + 1);
            // The NAS's own total agrees but for its rounding to two decimals.
            QVERIFY(std::abs(last.download - Bytes(nasDown)) <= 0.01 * Bytes(nasDown) + 10);
            QVERIFY(std::abs(last.upload - Bytes(nasUp)) <= 0.01 * Bytes(nasUp) + 10);
        }
        // A category switch applies no new list: no sample.
        panel_->SetCategory(1);
        QCOMPARE(panel_->speedLog().nas().size(), before + 4);
    }

    void aNasThatStopsAnsweringLeavesAGap() {
        ShowSpeedTab();
        page()->SetSpanMinutes(5);
        for (int i = 0; i < 5; ++i) {
            Step(kPoll);
            Poll();
        }
        const std::int64_t lastHeard = nowMs_;
        QVERIFY(page()->legend()->texts().value(0).startsWith(QStringLiteral("Download: ")));
        QVERIFY(!page()->legend()->texts().value(0).contains(QStringLiteral("--,")));
        // The list fails for a minute: polls go on, no sample is added, the values go blank.
        sim_->SetFailure("torrent-list", sim::FailMode::Html500);
        const std::size_t kept = panel_->speedLog().nas().size();
        for (int i = 0; i < 20; ++i) {
            Step(kPoll);
            panel_->DirectUpdate();
        }
        QCOMPARE(panel_->speedLog().nas().size(), kept);
        QVERIFY(!panel_->speedLog().nas().Current(nowMs_).has_value());
        // Nothing heard for a while: the shown tab goes on without a poll, no current value.
        page()->SetQuietRefreshInterval(20);
        QTRY_VERIFY(
            page()->legend()->texts().value(0).startsWith(QStringLiteral("Download: --, peak ")));
        sim_->SetFailure("torrent-list", sim::FailMode::None);
        // Back: logged in again, as the page does once the NAS answers.
        if (!session_->IsConnected()) {
            QVERIFY(session_->RunRequest(RequestKind::Login, {}, nullptr, true));
        }
        for (int i = 0; i < 3; ++i) {
            Step(kPoll);
            Poll();
        }
        const SpeedView view = panel_->speedLog().nas().View(nowMs_, 5 * 60'000, 400);
        int gaps = 0;
        for (std::size_t i = 0; i < view.points.size(); ++i) {
            // Never a drop to zero (the first list came before the NAS's tasks moved).
            if (i > 0) QVERIFY(view.points[i].download > 0);
            if (!view.points[i].gapBefore) continue;
            ++gaps;
            QVERIFY(view.points[i - 1].timeMs <= lastHeard);
            QVERIFY(view.points[i].timeMs >= lastHeard + 60'000);
        }
        QCOMPARE(gaps, 1);
    }

    void theSelectedTaskHasItsOwnLinesWhileSelected() {
        ShowSpeedTab();
        Step(kPoll);
        Poll();
        CTListCtrl* list = panel_->taskList();
        // A moving task: its own speed is in the list.
        int row = -1;
        for (int r = 0; r < list->taskModel().rowCount() && row < 0; ++r) {
            if (Bytes(list->taskModel().RowAt(r)->cells[kColumnDownload].toStdU16String()) > 0)
                row = r;
        }
        QVERIFY(row >= 0);
        const QString id = list->RowId(row);
        // As a click does: the selection changes, then the list tells the panel.
        list->SelectRow(row);
        emit list->listSelectionChanged();
        QTRY_COMPARE(panel_->speedLog().selectedTask(), id.toStdU16String());
        for (int i = 0; i < 3; ++i) {
            Step(kPoll);
            Poll();
        }
        const SpeedHistory& task = panel_->speedLog().task();
        QCOMPARE(task.size(), std::size_t{3});
        const double listed = session_->records().tasks().Read([&](const TaskState& s) {
            for (const TaskRecord& t : s.list.tasks)
                if (QString::fromStdU16String(t.taskKey) == id) return Bytes(t.download);
            return -1.0;
        });
        QCOMPARE(static_cast<double>(task.at(2).download), listed);
        const QString taskText = QStringLiteral("Selected task: download %1, upload ")
                                     .arg(QString::fromStdU16String(FormatSpeed(listed)));
        QVERIFY2(page()->legend()->texts().last().startsWith(taskText),
                 qPrintable(page()->legend()->texts().join(QLatin1Char('|'))));
        QVERIFY(page()->graph()->taskAxisTop() > 0);
        QVERIFY(!page()->graph()->speedLabels().isEmpty());
        // No selection: the task's history goes and so do its lines.
        list->clearSelection();
        emit list->listSelectionChanged();
        QTRY_VERIFY(panel_->speedLog().selectedTask().empty());
        Step(kPoll);
        Poll();
        QCOMPARE(panel_->speedLog().task().size(), std::size_t{0});
        QVERIFY(!page()->legend()->texts().last().startsWith(QStringLiteral("Selected task")));
        QCOMPARE(page()->graph()->taskAxisTop(), 0.0);
    }

    void aHiddenTabDrawsNothing() {
        // Never shown: the history is kept, the page neither refreshes nor paints.
        const std::uint64_t refreshes = page()->refreshes();
        const std::uint64_t paints = page()->graph()->paints();
        for (int i = 0; i < 3; ++i) {
            Step(kPoll);
            Poll();
        }
        QCOMPARE(page()->refreshes(), refreshes);
        QCOMPARE(page()->graph()->paints(), paints);
        ShowSpeedTab();
        QTRY_VERIFY(page()->graph()->paints() > paints);
        const std::uint64_t shown = page()->refreshes();
        Step(kPoll);
        Poll();
        QCOMPARE(page()->refreshes(), shown + 1);
        // Another tab on top: hidden again.
        details_->sheet()->SetActivePage(0);
        QTRY_VERIFY(!page()->isVisible());
        Step(kPoll);
        Poll();
        QCOMPARE(page()->refreshes(), shown + 1);
    }

    void theSpanChoiceIsKept() {
        struct Case {
            int index;
            std::uint32_t minutes;
        } cases[] = {{0, 5}, {2, 360}, {1, 30}};
        for (const Case& c : cases) {
            QComboBox* span = page()->spanSelector();
            span->setCurrentIndex(c.index);
            emit span->activated(c.index);
            QCOMPARE(page()->spanMinutes(), c.minutes);
            QCOMPARE(LoadSpeedGraphSpan(COrnellApp::instance()->store()), c.minutes);
            // A page made later (another NAS, the next start) starts with it.
            CSpeedPage later(*session_);
            QCOMPARE(later.spanMinutes(), c.minutes);
            QCOMPARE(later.spanSelector()->currentIndex(), c.index);
        }
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    QTemporaryDir home;
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    tandrel::testing::InstallRecordingMessages();
    tandrel::SpeedTabSimTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "speed_tab_sim_test.moc"
