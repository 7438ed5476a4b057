// The Downloads panel against the simulated NAS: what it sends for sorting, searching and the
// task operations, the refresh cycle, and the category counts of a real list.

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <chrono>
#include <memory>

#include "api/session/nas_session.h"
#include "core/text/text_codec.h"
#include "sim/nas_simulator.h"
#include "tests/downloads/downloads_test_support.h"
#include "ui/adding/content_file_model.h"
#include "ui/adding/link_ask_dlg.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/details/info_dlg.h"
#include "ui/downloads/edit_btn_dlg.h"
#include "ui/downloads/remove_task_dlg.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_list_model.h"
#include "ui/downloads/task_row.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/prefs/prefer_sheet.h"
#include "ui/session/ui_request_waiter.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/base_button.h"

namespace tandrel {

// Each test slot acts on a real panel and then compares the simulator's request log, the recorded
// message numbers and the widget state with what it expects. Before each test or data row, init()
// starts a fresh simulator, logs a session in, builds the details window and the panel, waits for
// the first list and empties the log. Later log entries therefore come from the test itself, which
// holds only while the panel's own polling stays slow. cleanup() takes the fixture down from the
// widgets back to the simulator.
class DownloadsPanelSimTest : public QObject {
    Q_OBJECT

  private:
    struct Sent {
        std::string act, query, body;
    };

    // Copies the log since the last ClearRequests(), leaving out the login and the two app checks,
    // so that exact counts and positions such as sent[0] refer to panel traffic only. A new
    // background request type in the session would have to be skipped here too, or the size checks
    // would fail.
    std::vector<Sent> SentSinceStart() const {
        std::vector<Sent> sent;
        for (const sim::LoggedRequest& r : sim_->Requests()) {
            if (r.act == "login" || r.act == "app-info-installed" || r.act == "chk-app-accessible")
                continue;
            sent.push_back({r.act, r.query, r.body});
        }
        return sent;
    }

    // A parameter that is absent gives an empty string, the same as one present without a value.
    static QString QueryValue(const std::string& query, const char* name) {
        return QUrlQuery(QString::fromStdString(query)).queryItemValue(QString::fromLatin1(name));
    }

    // Replaces the selection with the rows of the given ids. Ids are looked up in the list as
    // currently shown, so a task hidden by the category or the search text is not found and fails
    // the check.
    void Select(std::initializer_list<const char*> ids) {
        CTListCtrl* list = panel_->taskList();
        list->clearSelection();
        for (const char* id : ids) {
            const int row = list->FindRowById(QString::fromLatin1(id));
            QVERIFY2(row >= 0, id);
            list->SelectRow(row);
        }
    }

    std::unique_ptr<sim::NasSimulator> sim_;
    std::unique_ptr<UiSessionHooks> hooks_;
    std::unique_ptr<NasSession> session_;
    // Raw pointers owned by the fixture: init() creates both and cleanup() deletes them and sets
    // them back to null.
    CInfoDlg* details_ = nullptr;
    CTorrentOptDlg* panel_ = nullptr;
    // Query of the first list request, kept because init() empties the log before the test body
    // runs.
    std::string firstListQuery_;

  private slots:
    void init() {
        sim::SimConfig config;
        config.accounts.push_back({"alice", "pw", true, false});
        config.httpsPort = -1;
        config.generatedTasks = 100;
        // A NAS whose clock stands still: the list stays as it is between requests.
        config.clock = [] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
        };
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        QVERIFY2(sim_->Start(&error), error.c_str());

        NasConnection connection;
        connection.host = u"127.0.0.1";
        // The port is read back from the simulator, so this must come after Start().
        connection.port = FromUtf8(std::to_string(sim_->httpPort()));
        connection.account = u"alice";
        connection.password = u"pw";
        session_ = std::make_unique<NasSession>();
        session_->SetConnection(connection);
        hooks_ = std::make_unique<UiSessionHooks>();
        // The sink and the waiter are set before the first RunRequest(), so the login below
        // already goes through them.
        session_->SetMessageSink(hooks_.get());
        session_->SetRequestWaiter(&UiRequestWaiter::ForApplication());
        QVERIFY(session_->RunRequest(RequestKind::Login, {}, nullptr, true));
        session_->StartMonitor();

        testing::RecordingMessages::shown.clear();
        // The details window comes first because the panel's constructor takes a pointer to it.
        details_ = new CInfoDlg(*session_, 0);
        panel_ = new CTorrentOptDlg(*session_, 0, details_);
        // One hour in milliseconds, so no timed poll adds a request during a test. Tests that need
        // polling shorten the interval and then put this value back.
        panel_->SetPollInterval(3600 * 1000);
        QSignalSpy applied(panel_, &CTorrentOptDlg::taskListApplied);
        // wait() only returns true for a signal emitted while it runs. The first list therefore
        // has to be applied from the event loop, not inside the panel's constructor.
        QVERIFY(applied.wait(10000));
        QVERIFY(panel_->taskList()->taskModel().rowCount() > 0);
        const std::vector<Sent> sent = SentSinceStart();
        QVERIFY(!sent.empty());
        // front() is the earliest request left after filtering; headerClicksSortOnTheNas() reads
        // the initial sort order from it.
        firstListQuery_ = sent.front().query;
        sim_->ClearRequests();
    }

    // Order matters: both windows shut down before the monitor stops, and they are deleted before
    // the session they were built on. The session goes before the hooks, since it was given a
    // plain pointer to them, and the simulator goes last. The null checks let this run on a
    // fixture that is only partly built.
    void cleanup() {
        if (panel_) panel_->Shutdown();
        if (details_) details_->Shutdown();
        if (session_) session_->StopMonitor();
        delete panel_;
        delete details_;
        details_ = nullptr;
        panel_ = nullptr;
        session_.reset();
        hooks_.reset();
        if (sim_) sim_->Stop();
        sim_.reset();
    }

    void categoryCountsOfTheNasList() {
        // The lambda returns the task vector by value, so this is a private copy. The pointer
        // taken into it below stays valid while the panel switches categories.
        std::vector<TaskRecord> tasks =
            session_->records().tasks().Read([](const TaskState& s) { return s.list.tasks; });
        QCOMPARE(panel_->counts()[TaskCategory::All], static_cast<int>(tasks.size()));
        const TaskRecord* paused = nullptr;
        for (const TaskRecord& task : tasks) {
            if (task.status == u"Paused") paused = &task;
        }
        QVERIFY(paused);
        const QString pausedId = QString::fromStdU16String(paused->taskKey);
        // A paused task is unfinished and idle, so it must be listed under Downloading and
        // Inactive and be missing from Active and Completed.
        const std::pair<TaskCategory, bool> shown[] = {
            {TaskCategory::Downloading, true},
            {TaskCategory::Inactive, true},
            {TaskCategory::Active, false},
            {TaskCategory::Completed, false},
        };
        for (const auto& [category, listed] : shown) {
            panel_->SetCategory(static_cast<int>(category));
            QCOMPARE(panel_->taskList()->FindRowById(pausedId) >= 0, listed);
            // The number next to a category must equal the rows shown when that category is
            // chosen.
            QCOMPARE(panel_->taskList()->taskModel().rowCount(), panel_->counts()[category]);
        }
        const CategoryCounts& counts = panel_->counts();
        // Downloading with Completed, and Active with Inactive, each split the whole list in two.
        // A task that falls into neither half of a pair makes the sum too small, and one counted
        // in both makes it too large.
        QCOMPARE(counts[TaskCategory::Downloading] + counts[TaskCategory::Completed],
                 counts[TaskCategory::All]);
        QCOMPARE(counts[TaskCategory::Active] + counts[TaskCategory::Inactive],
                 counts[TaskCategory::All]);
        QVERIFY(sim_->Requests().empty());  // a category switch fetches nothing
    }

    void headerClicksSortOnTheNas() {
        // The list starts in queue order, the state in which Up is still available, as the button
        // check below confirms before any header is clicked.
        QCOMPARE(QueryValue(firstListQuery_, "sortby"), QStringLiteral("position"));
        QCOMPARE(QueryValue(firstListQuery_, "orderby"), QStringLiteral("asc"));
        panel_->resize(900, 500);
        panel_->show();
        // The header needs its final layout before section positions can be turned into click
        // points.
        QVERIFY(QTest::qWaitForWindowExposed(panel_));
        Select({"4"});
        panel_->EnableTaskButtons(true);
        QVERIFY(panel_->button(CTorrentOptDlg::Tool::Up)->isEnabled());
        QHeaderView* header = panel_->taskList()->horizontalHeader();
        auto click = [header](int column) {
            // The middle of the section is clicked because a press near a section's edge starts a
            // column resize instead of a sort.
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(x, header->height() / 2));
        };
        // The first click on a column asks for descending order and each further click on it flips
        // the order. Three clicks on column 0 give desc, asc, desc, and the move to column 1
        // starts again at desc. Nothing waits afterwards, so each request must already be logged
        // when its click returns.
        for (int column : {0, 0, 0, 1})
            click(column);
        std::vector<QString> orders;
        for (const Sent& sent : SentSinceStart()) {
            QCOMPARE(QString::fromStdString(sent.act), QStringLiteral("torrent-list"));
            orders.push_back(QueryValue(sent.query, "sortby") + " " +
                             QueryValue(sent.query, "orderby"));
        }
        QCOMPARE(orders, (std::vector<QString>{"name desc", "name asc", "name desc", "size desc"}));
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Up and Down stay off for good, and greyed in the menu.
        panel_->EnableTaskButtons(true);
        QVERIFY(!panel_->button(CTorrentOptDlg::Tool::Up)->isEnabled());
        QVERIFY(!panel_->button(CTorrentOptDlg::Tool::Down)->isEnabled());
        QVERIFY(panel_->button(CTorrentOptDlg::Tool::Start)->isEnabled());
        Select({"4"});
        auto menu = panel_->MakeContextMenu();
        QVERIFY(menu);
        // The two queue entries are found by position, as the last two in the menu. An entry added
        // after them would make these checks look at the wrong actions.
        const QList<QAction*> actions = menu->actions();
        QVERIFY(!actions.at(actions.size() - 1)->isEnabled());
        QVERIFY(!actions.at(actions.size() - 2)->isEnabled());
    }

    void quickTypingSendsOneRequest() {
        QLineEdit* edit = panel_->searchBox()->edit();
        QTest::keyClicks(edit, QStringLiteral("part"), {}, 30);
        QTRY_VERIFY_WITH_TIMEOUT(!SentSinceStart().empty(), 3000);
        // The first request is already logged here; the extra wait gives a second one, sent for a
        // partly typed text, time to appear.
        QTest::qWait(900);
        std::vector<Sent> sent = SentSinceStart();
        QCOMPARE(sent.size(), size_t{1});
        QCOMPARE(QueryValue(sent[0].query, "filter"), QStringLiteral("part"));
        // Clearing and typing the same text again before the box reports sends nothing.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("part"), {}, 20);
        QTest::qWait(1200);
        // The log was not cleared in between, so the one entry is still the search from the first
        // round.
        QCOMPARE(SentSinceStart().size(), size_t{1});
    }

    void escapeInTheSearchBoxClearsItAndHidesNothing() {
        CEditBtnDlg* box = panel_->searchBox();
        QLineEdit* edit = box->edit();
        QTest::keyClicks(edit, QStringLiteral("part"));
        QTest::keyClick(edit, Qt::Key_Escape);
        // isHidden() reports an explicit hide only. isVisible() would not do, since this test
        // never shows the panel and a child of an unshown window is not visible either.
        QVERIFY(!box->isHidden());
        QCOMPARE(edit->text(), QString());
        QTest::keyClick(edit, Qt::Key_Escape);  // an empty box stays too
        QVERIFY(!box->isHidden());
    }

    // Keys other than Up and Down update the buttons and the details like a click.
    void selectionKeysAreEvaluatedLikeAClick_data() {
        // Each row becomes a separate run of the test below with a fresh fixture. The key travels
        // as an int and is cast back to Qt::Key before use.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("home") << int(Qt::Key_Home) << Qt::KeyboardModifiers();
        QTest::newRow("end") << int(Qt::Key_End) << Qt::KeyboardModifiers();
        QTest::newRow("ctrl_a") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void selectionKeysAreEvaluatedLikeAClick() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        CTListCtrl* list = panel_->taskList();
        // Makes row 5 current without selecting it, so that Home and End both have somewhere to
        // move from.
        list->selectionModel()->setCurrentIndex(list->model()->index(5, 0),
                                                QItemSelectionModel::NoUpdate);
        list->clearSelection();
        // Sets a known starting state: with Remove off and no details row, whatever is on
        // afterwards was caused by the key press.
        panel_->EnableTaskButtons(false);
        QVERIFY(!panel_->button(CTorrentOptDlg::Tool::Remove)->isEnabled());
        QCOMPARE(panel_->detailsRow(), -1);

        QTest::keyClick(list, static_cast<Qt::Key>(key), modifiers);
        QVERIFY(list->SelectedCount() > 0);
        QVERIFY(panel_->button(CTorrentOptDlg::Tool::Remove)->isEnabled());
        const int mark = list->SelectionMark();
        const bool bitTorrent = !list->RowId(mark).startsWith(QStringLiteral("HF"));
        // The details follow the marked row only for BitTorrent tasks. Ids starting with HF belong
        // to HTTP/FTP tasks, for which the details row is -1.
        QCOMPARE(panel_->detailsRow(), bitTorrent ? mark : -1);
    }

    // Details of a magnet still fetching its metadata come without a file list; the selected
    // task is still asked for on every tick.
    void detailsWithoutAFileListKeepRefreshing() {
        CTListCtrl* list = panel_->taskList();
        // Finds the first BitTorrent row, starting at 1 so that a row above it exists. That row is
        // made current, and one press of Down then lands on the wanted row through the real key
        // handling.
        int row = 1;
        while (list->RowId(row).startsWith(QStringLiteral("HF")))
            ++row;
        list->selectionModel()->setCurrentIndex(list->model()->index(row - 1, 0),
                                                QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(panel_->detailsRow(), row);
        auto infos = [this] {
            int count = 0;
            for (const sim::LoggedRequest& r : sim_->Requests())
                count += r.act == "torrent-info";
            return count;
        };
        const int before = infos();
        QCOMPARE(before, 1);  // the choice fetched at once
        sim_->SetFailure("torrent-info", sim::FailMode::EmptySuccess);
        panel_->SetPollInterval(20);
        // Counts from the one fetch already made, so at least four in total. Several are needed,
        // because a refresh that gave up after the first empty reply would still add one.
        QTRY_VERIFY_WITH_TIMEOUT(infos() >= before + 3, 10000);
        panel_->SetPollInterval(3600 * 1000);
        sim_->ClearFailures();
    }

    void startSplitsBitTorrentAndHttpIds() {
        // The mixed selection is split by kind: 4 and 9 go out together in one torrent request,
        // while HF2 goes to the download request with its prefix removed, as id=2. A single list
        // refresh follows both.
        Select({"4", "9", "HF2"});
        panel_->StartTasks();
        const std::vector<Sent> sent = SentSinceStart();
        QCOMPARE(sent.size(), size_t{3});
        QCOMPARE(sent[0].act, std::string("torrent-start"));
        QCOMPARE(sent[0].body, std::string("id=4,9"));
        QCOMPARE(sent[1].act, std::string("download-start"));
        QCOMPARE(sent[1].body, std::string("id=2"));
        QCOMPARE(sent[2].act, std::string("torrent-list"));
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{});
    }

    // A failed part shows its message; the list is refreshed when the other part succeeded,
    // and not when nothing did.
    void failedPartShowsItsMessage() {
        sim_->SetFailure("torrent-start", sim::FailMode::Fail);
        Select({"4", "HF2"});
        panel_->StartTasks();
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{267});
        std::vector<Sent> sent = SentSinceStart();
        // The failed torrent-start is logged too, so the three entries are the failed part, the
        // HTTP part that still ran, and the refresh.
        QCOMPARE(sent.size(), size_t{3});
        QCOMPARE(sent[1].act, std::string("download-start"));
        QCOMPARE(sent[2].act, std::string("torrent-list"));

        sim_->ClearRequests();
        Select({"4"});
        panel_->StartTasks();
        // The recorded messages were not cleared, so the second 267 is the one from this round.
        QCOMPARE(testing::RecordingMessages::shown, (std::vector<int>{267, 267}));
        sent = SentSinceStart();
        QCOMPARE(sent.size(), size_t{1});
        QCOMPARE(sent[0].act, std::string("torrent-start"));
    }

    void removeSendsTheChosenMode_data() {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<std::string>("body");
        // The dialog's choice ends up in the mode field: 0 removes the job alone, 1 removes its
        // data as well.
        QTest::newRow("job only") << false << std::string("id=4&mode=0");
        QTest::newRow("job and data") << true << std::string("id=4&mode=1");
    }

    void removeSendsTheChosenMode() {
        QFETCH(bool, withData);
        QFETCH(std::string, body);
        Select({"4", "HF2"});
        bool answered = false;
        QString question;
        // RemoveTasks() blocks in a modal dialog, so the answer is queued beforehand and runs from
        // the dialog's own event loop. The answered flag shows afterwards that the dialog really
        // appeared.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<CRemoveTaskDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            question = dialog->question()->text();
            QVERIFY(dialog->jobOnlyButton()->isChecked());
            if (withData) dialog->withDataButton()->click();
            answered = true;
            dialog->okButton()->click();
        });
        panel_->RemoveTasks();
        QVERIFY(answered);
        QCOMPARE(question, QStringLiteral("Do you want to remove the 2 selected tasks?"));
        const std::vector<Sent> sent = SentSinceStart();
        QCOMPARE(sent.size(), size_t{3});
        QCOMPARE(sent[0].act, std::string("torrent-remove"));
        QCOMPARE(sent[0].body, body);
        QCOMPARE(sent[1].act, std::string("download-delete"));
        // substr(4) drops "id=4" and keeps the rest, so "id=4&mode=1" becomes "id=2&mode=1" here.
        // Both kinds of task must get the same mode.
        QCOMPARE(sent[1].body, "id=2" + body.substr(4));
        QCOMPARE(sent[2].act, std::string("torrent-list"));
        // The refresh has been applied by the time RemoveTasks() returns, so the removed task is
        // already gone from the list.
        QCOMPARE(panel_->taskList()->FindRowById(QStringLiteral("4")), -1);
    }

    void removeCancelledSendsNothing() {
        Select({"4"});
        const TaskRow* row = panel_->taskList()->FindTaskRowById(QStringLiteral("4"));
        QVERIFY(row);
        // The name is copied before RemoveTasks() runs, so the comparison below does not depend on
        // the row still being there.
        const QString name = row->cells[kColumnName];
        QString question;
        QTimer::singleShot(0, this, [&] {
            if (auto* dialog = qobject_cast<CRemoveTaskDlg*>(QApplication::activeModalWidget())) {
                question = dialog->question()->text();
                dialog->cancelButton()->click();
            }
        });
        panel_->RemoveTasks();
        QVERIFY(SentSinceStart().empty());
        QCOMPARE(question, QString::fromUtf8("Do you want to remove the task “%1”?").arg(name));
    }

    // The question names one task, its middle cut when the name is long (the whole name in the
    // tool tip), and counts several.
    void removeQuestionNamesTheTaskOrCountsThem() {
        const QString longName = QStringLiteral("Season.01.Episode.07.") + QString(200, u'x') +
                                 QStringLiteral(".1080p.mkv");
        // Wide characters show that the limit is a width and not a number of characters: a name
        // cut to a fixed count would take far more room in this script than in Latin letters.
        const QString wide = QString(120, QChar(0x6F22)) + QStringLiteral(".iso");
        struct Case {
            const char* tag;
            QStringList names;
            QString whole;  // the question when nothing is cut; empty: cut
            QString head, tail;
        };
        const Case cases[] = {
            {"short name",
             {QStringLiteral("ubuntu.iso")},
             QString::fromUtf8("Do you want to remove the task “ubuntu.iso”?"),
             {},
             {}},
            {"long name", {longName}, {}, QStringLiteral("Season.01"), QStringLiteral("1080p.mkv")},
            {"wide characters", {wide}, {}, QString(1, QChar(0x6F22)), QStringLiteral(".iso")},
            {"two tasks",
             {QStringLiteral("a"), longName},
             QStringLiteral("Do you want to remove the 2 selected tasks?"),
             {},
             {}},
        };
        for (const Case& c : cases) {
            CRemoveTaskDlg dialog(c.names);
            const QString text = dialog.question()->text();
            if (!c.whole.isEmpty()) {
                QCOMPARE(text, c.whole);
                continue;
            }
            const QString prefix = QString::fromUtf8("Do you want to remove the task “");
            const QString suffix = QString::fromUtf8("”?");
            QVERIFY2(text.startsWith(prefix) && text.endsWith(suffix), c.tag);
            // Takes out the text between the quotation marks, so that the ellipsis, both ends and
            // the width are checked on the name alone.
            const QString shown =
                text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
            QVERIFY2(shown.contains(QChar(0x2026)), c.tag);
            QVERIFY2(shown.startsWith(c.head) && shown.endsWith(c.tail), c.tag);
            // Measured with the label's own font, since the limit is a multiple of that font's
            // average character width.
            const QFontMetrics metrics = dialog.question()->fontMetrics();
            QVERIFY2(metrics.horizontalAdvance(shown) <=
                         CRemoveTaskDlg::kNameWidthChars * metrics.averageCharWidth(),
                     c.tag);
            QCOMPARE(dialog.question()->toolTip(), c.names.front());
        }
    }

    void queueMovesOnlyBitTorrentTasks() {
        Select({"HF1", "HF2"});
        panel_->MoveTasks(true);
        // With only HTTP/FTP tasks selected not even a list refresh is sent.
        QVERIFY(SentSinceStart().empty());
        Select({"9", "HF1", "4"});
        panel_->MoveTasks(false);
        const std::vector<Sent> sent = SentSinceStart();
        QCOMPARE(sent.size(), size_t{2});
        QCOMPARE(sent[0].act, std::string("torrent-queue"));
        // HF1 is dropped from between the other two, and the remaining ids appear as 9,4, the
        // order in which they were selected, not sorted by number.
        QCOMPARE(sent[0].body, std::string("id=9,4&direction=down"));
        QCOMPARE(sent[1].act, std::string("torrent-list"));
    }

    // The background poll and DirectUpdate share one stage: while a polled list is on its way,
    // a direct refresh sends nothing, and the poll's reply is applied once it arrives.
    void directUpdateWaitsForThePolledList() {
        // The delay keeps the polled list under way long enough for DirectUpdate() to be called in
        // the meantime.
        sim_->SetReplyDelay(std::chrono::milliseconds(600));
        QSignalSpy applied(panel_, &CTorrentOptDlg::taskListApplied);
        panel_->SetPollInterval(50);
        QTRY_VERIFY_WITH_TIMEOUT(!SentSinceStart().empty(), 3000);
        // Slowed down again as soon as one poll is out; otherwise further polls could add to the
        // count.
        panel_->SetPollInterval(3600 * 1000);
        panel_->DirectUpdate();
        QCOMPARE(SentSinceStart().size(), size_t{1});
        // This needs the signal to arrive during the wait, so it also shows that DirectUpdate()
        // returned without waiting for the polled reply.
        QVERIFY(applied.wait(5000));
        QCOMPARE(session_->records().listStage().value(), RefreshStage::Idle);
        sim_->SetReplyDelay(std::chrono::milliseconds(0));
        panel_->DirectUpdate();
        QCOMPARE(SentSinceStart().size(), size_t{2});
        // With nothing else under way, DirectUpdate() completes the whole refresh before it
        // returns: the request is logged and the stage is idle again without any wait here.
        QCOMPARE(session_->records().listStage().value(), RefreshStage::Idle);
    }

    void addOpensTheDialogOnTheDefaultFolderAndRefreshesAfterLinks() {
        QString folderShown;
        // The preferences are read first (a wait of its own): look until the dialog is there.
        testing::ModalDriver<CLinkAskDlg> driver([&](CLinkAskDlg* dialog) {
            folderShown = dialog->saveFolder();
            dialog->SetMode(CLinkAskDlg::kUrls);
            dialog->SetLinkType(LinkType::HttpFtp);
            dialog->urlListEdit()->setPlainText(QStringLiteral("http://h.example/f.iso"));
            dialog->okButton()->click();
        });
        panel_->AddTask();
        QVERIFY(!folderShown.isEmpty());
        std::vector<std::string> acts;
        for (const Sent& sent : SentSinceStart())
            acts.push_back(sent.act);
        // The order is part of the check: the preferences come before the dialog, and the list is
        // refreshed only after the links were sent.
        QCOMPARE(acts, (std::vector<std::string>{"get-pref", "download-add", "torrent-list"}));
        QVERIFY(testing::RecordingMessages::shown.empty());
    }

    void preferencesOpenTheSheet() {
        int sheetNas = -1;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The sheet is looked up as a child because the active modal widget is the dialog
            // around it. The timer keeps repeating until the sheet exists, since requests may run
            // before it opens.
            auto* sheet = modal ? modal->findChild<CPreferSheet*>() : nullptr;
            if (!sheet) return;
            closer.stop();
            sheetNas = sheet->nasIndex();
            if (QDialog* dialog = sheet->modalDialog()) dialog->reject();
        });
        closer.start(20);
        panel_->OpenPreferences();
        QCOMPARE(sheetNas, panel_->nasIndex());
        QVERIFY(testing::RecordingMessages::shown.empty());
        // The preferences refused, the schedule and the engines read: still no sheet.
        sim_->SetFailure("get-pref", sim::FailMode::Fail);
        // Back to -1, so that a sheet opening in spite of the refusal would be noticed. The timer
        // runs again for the same case and would close that sheet, so the test does not hang.
        sheetNas = -1;
        closer.start(20);
        panel_->OpenPreferences();
        closer.stop();
        QCOMPARE(sheetNas, -1);
        QCOMPARE(testing::RecordingMessages::shown, std::vector<int>{283});
    }

    void editSendsTheFileSelectionOfBitTorrentTasksOnly() {
        // An HTTP/FTP task has no files to choose: nothing opens, nothing is sent.
        Select({"HF1"});
        // Cleared after selecting, so that anything the selection itself sent is not taken for the
        // work of EditTasks().
        sim_->ClearRequests();
        panel_->EditTasks();
        QVERIFY(SentSinceStart().empty());

        Select({"HF1", "4"});
        sim_->ClearRequests();
        int files = 0;
        QString title;
        testing::ModalDriver<CTaskContentAskDlg> driver([&](CTaskContentAskDlg* dialog) {
            files = dialog->fileModel().rowCount();
            title = dialog->windowTitle();
            // Everything is unchecked first, then only file 0 is checked, so the expected lists
            // are known for any number of files.
            dialog->deselectAllButton()->click();
            dialog->fileModel().SetChecked(0, true);
            dialog->okButton()->click();
        });
        panel_->EditTasks();
        QVERIFY(driver.handled);
        QCOMPARE(title, QStringLiteral("Edit Download Task"));
        QVERIFY(files >= 1);
        std::vector<std::string> acts;
        std::string setBody;
        for (const Sent& sent : SentSinceStart()) {
            // Only the two requests of the edit are kept; others that happen to be logged do not
            // disturb the order check.
            if (sent.act == "torrent-info" || sent.act == "torrent-set") acts.push_back(sent.act);
            if (sent.act == "torrent-set") setBody = sent.body;
        }
        QCOMPARE(acts, (std::vector<std::string>{"torrent-info", "torrent-set"}));
        // Builds the expected list with a comma after each index: three files give "1,2,". With a
        // single file it is empty and the body ends in "&file_unwanted=&file_wanted=0,".
        QString unwanted;
        for (int index = 1; index < files; ++index)
            unwanted += QString::number(index) + QLatin1Char(',');
        const QString body = QString::fromStdString(setBody);
        // Only the start and the end of the body are compared, so the folder value in the middle
        // may be anything.
        QVERIFY2(body.startsWith(QStringLiteral("id=4&download_dir=")), setBody.c_str());
        QVERIFY2(body.endsWith(QStringLiteral("&file_unwanted=") + unwanted +
                               QStringLiteral("&file_wanted=0,")),
                 setBody.c_str());
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Declared first so that the temporary home outlives the application and the test object. The
    // environment is prepared before the application is constructed, so its start-up already sees
    // it.
    QTemporaryDir home;
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    // Must come before the tests run, since they compare the recorded message numbers.
    tandrel::testing::InstallRecordingMessages();
    tandrel::DownloadsPanelSimTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "downloads_panel_sim_test.moc"
