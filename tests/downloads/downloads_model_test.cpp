// The Downloads panel without a NAS: categories, ids, the merge of fetched lists into the rows,
// the selection kept by id, finished-task notices, the search box and file drops.

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <future>

#include "api/families/family_parsers.h"
#include "api/request/reply_check.h"
#include "api/session/nas_session.h"
#include "core/settings/column_settings.h"
#include "core/settings/registry_layout.h"
#include "core/strings/languages.h"
#include "core/strings/text_tables.h"
#include "core/text/shown_text.h"
#include "platform/registry/registry_store.h"
#include "tests/downloads/downloads_test_support.h"
#include "ui/adding/link_ask_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/details/info_dlg.h"
#include "ui/downloads/dl_display_sel_dlg.h"
#include "ui/downloads/edit_btn_dlg.h"
#include "ui/downloads/finish_watcher.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_ids.h"
#include "ui/downloads/task_list_model.h"
#include "ui/downloads/task_status_text.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/session/request_scope.h"
#include "ui/session/ui_session_hooks.h"
#include "ui/toolkit/base_button.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/progress_delegate.h"

namespace tandrel {

using testing::ManyTasks;
using testing::Task;

// Drives the Downloads panel and its parts in one process, with task lists supplied by the tests
// and no NAS. Feed writes a list into the session's records and lets the panel apply it; the reply
// tests instead send JSON through CheckReply and ParseFamilyReply and wait for the panel. The
// model tests call TaskListModel directly, with Merge or with a plan and ApplyMerge. Results are
// read from rows, signals, counts and recorded notices. Qt Test runs the private slots and feeds
// those with a matching _data slot one row at a time.
class DownloadsModelTest : public QObject {
    Q_OBJECT

  private:
    // Puts `tasks` into the session as a reply would and lets the panel apply them.
    static void Feed(NasSession& session, CTorrentOptDlg& panel, std::vector<TaskRecord> tasks,
                     std::u16string download = u"1 MB/s", std::u16string upload = u"2 KB/s") {
        session.records().tasks().Write([&](TaskState& state) {
            // The list was passed by value, so moving it here leaves the caller's vector whole for
            // later changes and comparisons.
            state.list.tasks = std::move(tasks);
            state.list.totalDownloadSpeed = download;
            state.list.totalUploadSpeed = upload;
        });
        // Called after Write has returned and let go of the list, since the panel has to read the
        // same records to apply them.
        panel.ApplyTaskList();
    }

    // Gives the ids from top to bottom, so comparing them checks the order of the rows and not
    // just which tasks are shown.
    static QStringList ShownIds(const CTListCtrl& list) {
        QStringList ids;
        for (int row = 0; row < list.taskModel().rowCount(); ++row)
            ids.push_back(list.RowId(row));
        return ids;
    }

    // Reads Qt's selection, what the user sees marked, while SelectedIds gives the list's own
    // record in click order. Tests compare both to show that they agree. The ids are sorted as
    // text because the order of selectedRows carries no meaning here.
    static QStringList VisiblySelectedIds(const CTListCtrl& list) {
        QStringList ids;
        for (const QModelIndex& index : list.selectionModel()->selectedRows())
            ids.push_back(list.RowId(index.row()));
        ids.sort();
        return ids;
    }

  private slots:
    void categories_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QList<bool>>("belongs");  // All, Downloading, Completed, Active, Inactive
        QTest::newRow("downloading")
            << "Downloading" << QList<bool>{true, true, false, true, false};
        QTest::newRow("seeding") << "Seeding" << QList<bool>{true, false, true, true, false};
        QTest::newRow("finished") << "Finished" << QList<bool>{true, false, true, false, true};
        QTest::newRow("paused") << "Paused" << QList<bool>{true, true, false, false, true};
        QTest::newRow("queued") << "Queued" << QList<bool>{true, true, false, false, true};
        // Statuses are compared letter by letter. In lower case the word is neither completed nor
        // active, so it falls to the other half of each pair: Downloading means not completed,
        // Inactive means not active.
        QTest::newRow("case matters") << "seeding" << QList<bool>{true, true, false, false, true};
    }

    // Checks the test for one category and the counter together, so the number beside a category
    // and the rows shown in it cannot drift apart. The loop relies on the categories being
    // numbered from 0 in the order of the data column.
    void categories() {
        QFETCH(QString, status);
        QFETCH(QList<bool>, belongs);
        CategoryCounts counts;
        counts.Add(status.toStdU16String());
        for (int category = 0; category < kCategoryCount; ++category) {
            const auto c = static_cast<TaskCategory>(category);
            QCOMPARE(BelongsTo(c, status.toStdU16String()), belongs[category]);
            QCOMPARE(counts[c], belongs[category] ? 1 : 0);
        }
    }

    // A plain number stands for itself; otherwise the two leading characters are dropped, whatever
    // they are, and the rest is read: xy7 gives 7. If nothing readable is left, as with HF or 12a,
    // the number is 0.
    void taskNumbers_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("number");
        QTest::newRow("BitTorrent") << "12" << 12;
        QTest::newRow("HTTP/FTP") << "HF12" << 12;
        QTest::newRow("any two characters go") << "xy7" << 7;
        QTest::newRow("prefix only") << "HF" << 0;
        QTest::newRow("not a number") << "12a" << 0;
    }

    void taskNumbers() {
        QFETCH(QString, id);
        QFETCH(int, number);
        QCOMPARE(TaskNumber(id), number);
    }

    void mergeWritesOnlyChangedCells() {
        TaskListModel model;
        CategoryCounts counts;
        std::vector<TaskRecord> tasks = ManyTasks(50);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.Merge(tasks, TaskCategory::All, counts);
        QCOMPARE(model.rowCount(), 50);
        // Fifty new rows arrive with one insertion signal, not fifty, so an attached view lays
        // itself out once.
        QCOMPARE(inserted.count(), 1);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const std::uint64_t before = model.cellWrites();
        bool shifted = false;
        CategoryCounts again;
        // Merging the same list again must write no cell, send no signal and not call the
        // callback, which is meant for rows that get another task.
        const auto steady = model.Merge(tasks, TaskCategory::All, again, [&] { shifted = true; });
        QCOMPARE(steady.cellWrites, 0);
        QCOMPARE(model.cellWrites(), before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!shifted);
        // The counts are made afresh on each merge, starting from an empty counter, even when no
        // cell needed writing.
        QCOMPARE(again, counts);

        // Percent and download speed of row 7 are neighbours: one announcement for both cells;
        // the ETA of row 20 alone.
        tasks[7].percent = u"55.5";
        tasks[7].download = u"3 MB/s";
        tasks[20].etaText = u"--";
        CategoryCounts third;
        const auto moved = model.Merge(tasks, TaskCategory::All, third);
        // Two cells in row 7 and one in row 20 make 3 writes but 2 signals, because the two
        // neighbouring cells are announced as one area.
        QCOMPARE(moved.cellWrites, 3);
        QCOMPARE(changed.count(), 2);
        const auto first = changed.at(0);
        QCOMPARE(first.at(0).toModelIndex(), model.index(7, kColumnPercent));
        QCOMPARE(first.at(1).toModelIndex(), model.index(7, kColumnDownload));
        const auto second = changed.at(1);
        QCOMPARE(second.at(0).toModelIndex(), model.index(20, kColumnEta));
        QCOMPARE(second.at(1).toModelIndex(), model.index(20, kColumnEta));
        QCOMPARE(model.index(7, kColumnPercent).data().toString(), QStringLiteral("55.5"));
    }

    // A name too long for a row: the cell shows it cut, the tool tip and the session's record
    // keep it whole, and a steady list rewrites nothing. A change past the cut is a change of
    // the name (the tool tip), a name that becomes short leaves nothing whole behind.
    void longNamesAreShownCutAndKeptWhole() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        std::vector<TaskRecord> tasks = ManyTasks(5);
        // 1,048,576 letters and a short ending. The ending lies far past the cut, so it can be
        // seen in the tool tip but not in the cell.
        const std::u16string longName = std::u16string(1 << 20, u'n') + u" end";
        tasks[1].name = longName;
        // Exactly the longest text a row shows: the limit itself still counts as short enough and
        // gets no cut mark.
        tasks[3].name = std::u16string(kLongestShownText, u's');  // shown whole
        Feed(session, panel, tasks);
        const TaskListModel& model = panel.taskList()->taskModel();
        const auto name = [&](int row, int role) {
            return model.index(row, kColumnName).data(role).toString();
        };
        QCOMPARE(name(1, Qt::DisplayRole), QString::fromStdU16String(ShownText(longName)));
        QVERIFY(name(1, Qt::DisplayRole).endsWith(QChar(kCutMark)));
        QCOMPARE(name(1, Qt::ToolTipRole), QString::fromStdU16String(longName));
        QCOMPARE(name(3, Qt::DisplayRole), QString::fromStdU16String(tasks[3].name));
        QCOMPARE(name(3, Qt::ToolTipRole), QString::fromStdU16String(tasks[3].name));
        // The cut is made for display; the session's record must keep the full name for whatever
        // else reads it.
        QCOMPARE(session.records().tasks().Read(
                     [](const TaskState& state) { return state.list.tasks[1].name; }),
                 longName);

        const std::uint64_t writes = model.cellWrites();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Comparing a new long name with the cut text in the cell would find a difference each
        // time and rewrite the row at every poll.
        Feed(session, panel, tasks);
        QCOMPARE(model.cellWrites(), writes);
        QCOMPARE(changed.count(), 0);

        // The steps build on each other: each one changes the name left by the step before, so
        // each must bring exactly one signal for the name cell. In the first step the shown text
        // stays the same and just the tool tip changes.
        struct Step {
            const char* what;
            std::u16string name;
            bool cut;
        };
        const Step steps[] = {
            {"changed past the cut", longName + u"!", true},
            {"changed within the cut", u"m" + longName, true},
            {"short again", u"short", false},
            {"long again", longName, true},
        };
        for (const Step& step : steps) {
            tasks[1].name = step.name;
            changed.clear();
            Feed(session, panel, tasks);
            QVERIFY2(changed.count() == 1, step.what);
            QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(1, kColumnName));
            QCOMPARE(name(1, Qt::DisplayRole), QString::fromStdU16String(ShownText(step.name)));
            QCOMPARE(name(1, Qt::ToolTipRole), QString::fromStdU16String(step.name));
            // The row keeps the whole name apart from the cell only while the cell is cut. It is
            // empty for a short name, so a long one that became short does not linger in the tool
            // tip.
            QCOMPARE(model.RowAt(1)->wholeName.isEmpty(), !step.cut);
        }
    }

    // Status and type cells of equal text share one string among their rows; changing one
    // row's status changes that cell alone.
    void statusAndTypeCellsShareOneStringPerValue() {
        TaskListModel model;
        CategoryCounts counts;
        std::vector<TaskRecord> tasks;
        for (int i = 0; i < 6; ++i) {
            // Rows 0, 2 and 4 are downloading and rows 1, 3 and 5 are seeding, which gives each
            // status several rows that can share its text.
            tasks.push_back(Task(u"t" + std::u16string(1, char16_t(u'0' + i)), u"n",
                                 i % 2 ? u"Seeding" : u"Downloading"));
        }
        model.Merge(tasks, TaskCategory::All, counts);
        // Returns a copy of the string, which in Qt shares the buffer of the original, so the
        // addresses compared below are those the rows really hold.
        auto cell = [&](int row, int column) { return model.RowAt(row)->cells[column]; };
        // Compares the buffer addresses, not the texts: equal words in separate buffers would fail
        // here.
        QCOMPARE(cell(0, kColumnStatus).constData(), cell(2, kColumnStatus).constData());
        QCOMPARE(cell(1, kColumnStatus).constData(), cell(5, kColumnStatus).constData());
        QVERIFY(cell(0, kColumnStatus).constData() != cell(1, kColumnStatus).constData());
        QCOMPARE(cell(0, kColumnType).constData(), cell(5, kColumnType).constData());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        tasks[2].status = u"Seeding";
        CategoryCounts again;
        QCOMPARE(model.Merge(tasks, TaskCategory::All, again).cellWrites, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(2, kColumnStatus));
        QCOMPARE(cell(2, kColumnStatus), QStringLiteral("Seeding"));
        // Row 2 must move over to the buffer of the other seeding rows, and rows 0 and 4 must keep
        // their word. Writing the new status into the shared buffer would change all three.
        QCOMPARE(cell(2, kColumnStatus).constData(), cell(1, kColumnStatus).constData());
        QCOMPARE(cell(0, kColumnStatus), QStringLiteral("Downloading"));
        QCOMPARE(cell(4, kColumnStatus), QStringLiteral("Downloading"));
    }

    // Rows in a row with the same changed columns share one announcement; every announced cell
    // changed, and a cell text copied out before the merge keeps its old value.
    void neighbouringRowsShareOneAnnouncement() {
        TaskListModel model;
        CategoryCounts counts;
        std::vector<TaskRecord> tasks = ManyTasks(12);
        model.Merge(tasks, TaskCategory::All, counts);
        // This copy shares its buffer with the cell. The merge below must not write the new text
        // into that buffer while somebody else holds it.
        const QString held = model.index(4, kColumnDownload).data().toString();
        for (int row : {3, 4, 5}) {
            tasks[static_cast<size_t>(row)].percent = u"99.9";
            tasks[static_cast<size_t>(row)].download = u"1 B/s";
        }
        // Row 6 touches the block above but changes one column where rows 3 to 5 change two, so it
        // needs a signal of its own.
        tasks[6].percent = u"12.5";
        tasks[8].etaText = u"0:00:01";
        // Longer than the old text, so the cell's buffer cannot simply be filled again and has to
        // grow.
        tasks[9].etaText = u"a much longer text than the ETA held before";
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        CategoryCounts again;
        const auto result = model.Merge(tasks, TaskCategory::All, again);
        struct Area {
            int top, bottom, left, right;
        };
        // Three rows by two columns, one cell, and two rows by one column: 6 + 1 + 2 = 9 cells.
        // Row 7 is unchanged and keeps the second and third areas apart.
        const Area expected[] = {{3, 5, kColumnPercent, kColumnDownload},
                                 {6, 6, kColumnPercent, kColumnPercent},
                                 {8, 9, kColumnEta, kColumnEta}};
        QCOMPARE(changed.count(), 3);
        int announcedCells = 0;
        for (int i = 0; i < changed.count(); ++i) {
            const QModelIndex from = changed.at(i).at(0).toModelIndex();
            const QModelIndex to = changed.at(i).at(1).toModelIndex();
            QCOMPARE(from.row(), expected[i].top);
            QCOMPARE(to.row(), expected[i].bottom);
            QCOMPARE(from.column(), expected[i].left);
            QCOMPARE(to.column(), expected[i].right);
            announcedCells += (to.row() - from.row() + 1) * (to.column() - from.column() + 1);
        }
        // If an area took in a cell that had not changed, the announced cells would outnumber the
        // written ones.
        QCOMPARE(announcedCells, result.cellWrites);
        // ManyTasks gives the same texts on each call, so a fresh list serves as the record of the
        // old values.
        QCOMPARE(held, QString::fromStdU16String(ManyTasks(12)[4].download));
        QCOMPARE(model.index(4, kColumnDownload).data().toString(), QStringLiteral("1 B/s"));
        QCOMPARE(model.index(9, kColumnEta).data().toString(),
                 QStringLiteral("a much longer text than the ETA held before"));
        // Back to the first texts, shorter ones in reused buffers: each cell shows its task's.
        tasks = ManyTasks(12);
        model.Merge(tasks, TaskCategory::All, again);
        for (int row = 3; row <= 9; ++row) {
            const TaskRecord& task = tasks[static_cast<size_t>(row)];
            QCOMPARE(model.index(row, kColumnPercent).data().toString().toStdU16String(),
                     task.percent);
            QCOMPARE(model.index(row, kColumnDownload).data().toString().toStdU16String(),
                     task.download);
            QCOMPARE(model.index(row, kColumnEta).data().toString().toStdU16String(), task.etaText);
        }
    }

    // The plan is made under the list's lock: it emits nothing, changes no row and keeps no
    // reference into the list (the next reply may rewrite it before the plan is applied).
    // Applied, every cell is written before the first announcement. A plan made for other
    // rows is dropped.
    void aPlanCopiesOutTheChangesAndIsAppliedWhole() {
        TaskListModel model;
        CategoryCounts counts;
        std::vector<TaskRecord> tasks = ManyTasks(12);
        model.Merge(tasks, TaskCategory::All, counts);
        const QString oldId = model.RowId(5);
        tasks[2].download = u"7 MB/s";
        // A new key at the same place means the row now stands for another task, which is what
        // calls the callback on applying.
        tasks[5].taskKey = u"HF99";
        tasks[5].name = u"another task";
        tasks[11].etaText = u"0:01:00";

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        TaskListModel::MergePlan plan;
        CategoryCounts planned;
        // Planning already fills the counts, since it goes through the whole list anyway; the rows
        // themselves still show the old tasks.
        model.PlanMerge(tasks, TaskCategory::All, planned, plan);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.RowId(5), oldId);
        QCOMPARE(planned[TaskCategory::All], 12);
        tasks = ManyTasks(12);  // the list moves on meanwhile

        QStringList seenAtFirstAnnouncement;
        // Looks at the model during the first signal. Row 11 is the last row, so if its new text
        // is there while row 2 is being announced, the writes were finished before the signals
        // began.
        connect(&model, &QAbstractItemModel::dataChanged, this, [&] {
            if (!seenAtFirstAnnouncement.isEmpty()) return;
            seenAtFirstAnnouncement << model.index(2, kColumnDownload).data().toString()
                                    << model.index(11, kColumnEta).data().toString();
        });
        bool shifted = false;
        // The callback runs before the rows change, so a selection kept by row can still be tied
        // to the old ids there.
        const auto result = model.ApplyMerge(plan, [&] {
            shifted = true;
            QCOMPARE(model.RowId(5), oldId);  // before anything changed
        });
        QVERIFY(shifted);
        // The download speed of row 2, the name of row 5 and the ETA of row 11. The changed key is
        // not a cell and adds nothing to the count.
        QCOMPARE(result.cellWrites, 3);
        QCOMPARE(seenAtFirstAnnouncement,
                 (QStringList{QStringLiteral("7 MB/s"), QStringLiteral("0:01:00")}));
        QCOMPARE(model.RowId(5), QStringLiteral("HF99"));
        // Finding a row by id must follow the new key as well, not just the text that is shown.
        QCOMPARE(model.FindRowById(QStringLiteral("HF99")), 5);
        QCOMPARE(model.index(5, kColumnName).data().toString(), QStringLiteral("another task"));

        // Planned for 12 rows, applied to 13: nothing happens.
        CategoryCounts ignored;
        model.PlanMerge(ManyTasks(12), TaskCategory::All, ignored, plan);
        // One more row makes the plan above out of date. Applying it would write texts chosen for
        // other rows, so it has to be left without effect.
        model.Merge(ManyTasks(13), TaskCategory::All, ignored);
        const QString before = model.index(5, kColumnName).data().toString();
        const auto stale = model.ApplyMerge(plan);
        QCOMPARE(stale.cellWrites, 0);
        QCOMPARE(model.rowCount(), 13);
        QCOMPARE(model.index(5, kColumnName).data().toString(), before);
    }

    void mergeGrowsAndShrinksAtTheEnd() {
        TaskListModel model;
        CategoryCounts counts;
        std::vector<TaskRecord> tasks = ManyTasks(5);
        model.Merge(tasks, TaskCategory::All, counts);
        // The rows are filled by place, so tasks 4 and 5 move up into rows 2 and 3 and the spare
        // row at the end is removed. This is why the callback fires though a single task went.
        tasks.erase(tasks.begin() + 2);  // the middle task goes
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        bool shifted = false;
        CategoryCounts after;
        const auto result = model.Merge(tasks, TaskCategory::All, after, [&] { shifted = true; });
        QVERIFY(shifted);
        QCOMPARE(result.removed, 1);
        QCOMPARE(removed.count(), 1);
        // The second argument of rowsRemoved is the first row removed: 4, the last of the five,
        // and not row 2, where the task had been.
        QCOMPARE(removed.at(0).at(1).toInt(), 4);
        QCOMPARE(model.RowId(2), QStringLiteral("4"));
        QCOMPARE(model.FindRowById(QStringLiteral("4")), 2);
        QCOMPARE(model.FindRowById(QStringLiteral("3")), -1);
        QCOMPARE(after[TaskCategory::All], 4);

        CategoryCounts none;
        // An empty list must take away the remaining rows and leave the counts at 0, not be passed
        // over as nothing to do.
        model.Merge({}, TaskCategory::All, none);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(none[TaskCategory::All], 0);
    }

    void selectionOrderFollowsTheClicks() {
        CTListCtrl list;
        CategoryCounts counts;
        list.taskModel().Merge(ManyTasks(12), TaskCategory::All, counts);
        list.resize(600, 400);
        list.show();
        // The clicks below are aimed at cell positions, which are settled once the window is shown
        // and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The rows are clicked out of order on purpose, since a selection reported from top to
        // bottom would give 2, 5, 9.
        for (int row : {5, 2, 9}) {
            const QRect cell = list.visualRect(list.taskModel().index(row, 0));
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
        QCOMPARE(list.SelectedIds(), (QStringList{"6", "3", "HF10"}));
        QCOMPARE(list.SelectedIndexes(), (std::vector<int>{5, 2, 9}));
        // A click below the last row keeps the selection; Enter does nothing.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(5, list.viewport()->height() - 3));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(list.SelectedCount(), 3);
        // Control-clicking a selected row drops just that id.
        const QRect cell = list.visualRect(list.taskModel().index(2, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        QCOMPARE(list.SelectedIds(), (QStringList{"6", "HF10"}));
    }

    // The records are the toolkit list's, keyed by task id: select-all adds the rows not yet
    // recorded in row order, an id shown on two rows is recorded once, a deselected row leaves
    // the order, and a category switch (a model reset) empties the records.
    void selectionRecordsByTaskId() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        std::vector<TaskRecord> tasks = ManyTasks(6);
        // The copy stands on row 6, so one task id now has two rows, which the selection record
        // must not count twice.
        tasks.push_back(tasks[1]);  // task "2" once more, on row 6
        Feed(session, panel, tasks);
        CTListCtrl& list = *panel.taskList();
        list.SelectRow(4);
        list.SelectRow(1);
        QCOMPARE(list.SelectedIds(), (QStringList{"5", "2"}));
        list.selectAll();
        // The two tasks picked by hand keep their places at the front, and the others follow from
        // top to bottom. Row 6 adds nothing, as its id is already recorded through row 1.
        QCOMPARE(list.SelectedIds(), (QStringList{"5", "2", "1", "3", "4", "6"}));
        QCOMPARE(list.SelectedIndexes(), (std::vector<int>{4, 1, 0, 2, 3, 5}));
        list.DeselectRow(2);
        QCOMPARE(list.SelectedIds(), (QStringList{"5", "2", "1", "4", "6"}));
        QCOMPARE(list.SelectedCount(), 5);
        // The category is already All, but setting it again still rebuilds the rows and so clears
        // the selection.
        panel.SetCategory(static_cast<int>(TaskCategory::All));
        QCOMPARE(list.taskModel().rowCount(), 7);
        QCOMPARE(list.SelectedCount(), 0);
        QVERIFY(list.SelectedIds().isEmpty());
    }

    // A task removed from the middle shifts the rows below it up; the other selected tasks stay
    // selected and the vanished one is no longer selected.
    void removedTaskKeepsTheOtherSelectedRows() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        Feed(session, panel, ManyTasks(8));
        CTListCtrl& list = *panel.taskList();
        // Selected as 7, 3, 5, an order that neither the rows nor the ids would give, to show that
        // it outlives the merge below.
        for (const char* id : {"7", "3", "5"})
            list.SelectRow(list.FindRowById(QString::fromLatin1(id)));
        QCOMPARE(list.SelectedIds(), (QStringList{"7", "3", "5"}));

        std::vector<TaskRecord> shrunk = ManyTasks(8);
        shrunk.erase(shrunk.begin() + 2);  // task "3"
        Feed(session, panel, shrunk);
        QCOMPARE(ShownIds(list), (QStringList{"1", "2", "4", "5", "6", "7", "8"}));
        // Tasks 5 and 7 now stand one row higher. A selection kept by row number would have moved
        // on to tasks 6 and 8.
        QCOMPARE(list.SelectedIds(), (QStringList{"7", "5"}));
        QCOMPARE(VisiblySelectedIds(list), (QStringList{"5", "7"}));
        // Task 5 was the last one picked and held the mark; the mark follows the task to its new
        // row.
        QCOMPARE(list.SelectionMark(), list.FindRowById(QStringLiteral("5")));

        // Select-all survives a shrink as well.
        list.selectAll();
        QCOMPARE(list.SelectedCount(), 7);
        // After the first removal the tasks are 1, 2, 4, 5, 6, 7, 8, so index 3 is task 5.
        shrunk.erase(shrunk.begin() + 3);  // task "5"
        Feed(session, panel, shrunk);
        QCOMPARE(list.SelectedCount(), 6);
        // Counts the rows marked on screen too, in case the record and the view lost different
        // tasks.
        QCOMPARE(VisiblySelectedIds(list).size(), 6);
        QVERIFY(!list.SelectedIds().contains(QStringLiteral("5")));
    }

    void steadyListWritesNoCells() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        Feed(session, panel, ManyTasks(300));
        const std::uint64_t writes = panel.taskList()->taskModel().cellWrites();
        QSignalSpy changed(&panel.taskList()->taskModel(), &QAbstractItemModel::dataChanged);
        // A newly built list with the same contents, so the panel has to recognise it by its texts
        // and cannot go by object identity.
        Feed(session, panel, ManyTasks(300));
        QCOMPARE(panel.taskList()->taskModel().cellWrites(), writes);
        QCOMPARE(changed.count(), 0);
    }

    // Slots reached from the model's signals may read the session's task list. Each probe reads
    // it from another thread and gives up after a while: a merge that announces rows while it
    // holds the list's lock fails here instead of hanging.
    void mergeAnnouncesRowsWithTheListUnlocked() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        TaskListModel& model = panel.taskList()->taskModel();
        // Kept here: a blocked read ends only when the merge has let the lock go.
        std::vector<std::future<size_t>> reads;
        QStringList heldAt;
        QStringList seen;
        // Runs once for the first signal of each kind. The name is recorded before the reading
        // starts, so a repeated signal does not start a second thread.
        auto probe = [&](const QString& signal) {
            if (seen.contains(signal)) return;
            seen.push_back(signal);
            // The explicit launch policy forces a real thread. A deferred call would run on this
            // thread at the wait and could not show whether the lock is held against others.
            reads.push_back(std::async(std::launch::async, [&session] {
                return session.records().tasks().Read(
                    [](const TaskState& state) { return state.list.tasks.size(); });
            }));
            // On a timeout the signal is noted and the probe returns at once; reading on this
            // thread as well would hang on the same lock.
            if (reads.back().wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                heldAt.push_back(signal);
                return;
            }
            // Free for another thread, so free for this one too.
            const size_t shown = session.records().tasks().Read(
                [](const TaskState& state) { return state.list.tasks.size(); });
            QCOMPARE(reads.back().get(), shown);
        };
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&] { probe(QStringLiteral("rowsInserted")); });
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&] { probe(QStringLiteral("dataChanged")); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&] { probe(QStringLiteral("rowsRemoved")); });

        // Three feeds bring one signal of each kind: new rows, then a changed percentage, then the
        // last row removed.
        Feed(session, panel, ManyTasks(8));
        std::vector<TaskRecord> moved = ManyTasks(8);
        moved[3].percent = u"77.0";
        Feed(session, panel, moved);
        moved.pop_back();
        Feed(session, panel, moved);
        // A read that was blocked during the merge can finish now. Futures already read with get
        // are no longer valid, and waiting on them would be an error.
        for (std::future<size_t>& read : reads) {
            if (read.valid()) read.wait();
        }
        // Without this the test could pass simply because a signal had not been sent and its probe
        // had not run.
        QCOMPARE(seen, (QStringList{"rowsInserted", "dataChanged", "rowsRemoved"}));
        QVERIFY2(heldAt.isEmpty(), qPrintable("list locked during " + heldAt.join(", ")));
        QCOMPARE(panel.taskList()->taskModel().rowCount(), 7);
    }

    void countsTotalsAndCategorySwitch() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        CDLDisplaySelDlg pane(&panel);
        // Before the first list the totals show dashes, so an unknown speed is not mistaken for 0
        // KB/s.
        QCOMPARE(panel.totalsLabel()->text(), QStringLiteral("Download: --  Upload: --"));
        QStandardItemModel* rows = pane.categoryList()->standardModel();
        QCOMPARE(rows->item(1)->text(), QStringLiteral("Downloading (0)"));
        Feed(session, panel,
             {Task(u"1", u"a", u"Downloading"), Task(u"2", u"b", u"Paused"),
              Task(u"3", u"c", u"Seeding"), Task(u"4", u"d", u"Finished"),
              Task(u"HF1", u"e", u"Queued")},
             u"3 MB/s", u"1 KB/s");
        QCOMPARE(panel.totalsLabel()->text(), QStringLiteral("Download: 3 MB/s  Upload: 1 KB/s"));
        // Tasks 1, 2 and HF1 are not completed, which makes 3 in Downloading; 3 and 4 are
        // completed. Tasks 1 and 3 are active, and the other three are inactive. Each task
        // therefore counts in All and in two more categories.
        const QStringList expected{"All (5)", "Downloading (3)", "Completed (2)", "Active (2)",
                                   "Inactive (3)"};
        for (int row = 0; row < kCategoryCount; ++row)
            QCOMPARE(rows->item(row)->text(), expected[row]);

        QSignalSpy show(&pane, &CDLDisplaySelDlg::showDownloadsRequested);
        // Selecting Active from code and then pressing Down moves to Inactive. Both steps together
        // must ask for the downloads to be shown just once.
        pane.categoryList()->SelectRow(3);
        QTest::keyClick(pane.categoryList(), Qt::Key_Down);  // to Inactive
        QCOMPARE(show.count(), 1);
        QCOMPARE(panel.category(), TaskCategory::Inactive);
        QCOMPARE(ShownIds(*panel.taskList()), (QStringList{"2", "4", "HF1"}));
        // The switch rebuilt the rows and left nothing selected, so there is no task that Start
        // could act on.
        QVERIFY(!panel.button(CTorrentOptDlg::Tool::Start)->isEnabled());
        panel.SetCategory(static_cast<int>(TaskCategory::Active));
        QCOMPARE(ShownIds(*panel.taskList()), (QStringList{"1", "3"}));
        // An empty list: every count 0, no rows.
        Feed(session, panel, {}, u"0 KB/s", u"0 KB/s");
        QCOMPARE(rows->item(0)->text(), QStringLiteral("All (0)"));
        QCOMPARE(panel.taskList()->taskModel().rowCount(), 0);
    }

    // In German the known status words of the NAS show in German and an unknown word as it came;
    // the cells keep the NAS's word, and the order (the NAS's), the categories, the counts and
    // the notices go by it.
    void statusWordsShowInTheUserLanguage() {
        // Sets the language back when the test function is left, also when a failed comparison
        // returns early. Otherwise the slots that run later would see German texts. Declared
        // before the panel, it acts after the panel is gone.
        struct EnglishAgain {
            ~EnglishAgain() { SetTextLanguage(kEnglishLanguageId); }
        } englishAgain;
        QCOMPARE(TaskListModel().headerData(kColumnStatus, Qt::Horizontal).toString(),
                 QStringLiteral("Status"));
        // 1031 is the Windows language id for German. It is set before the panel is built, so the
        // panel's own texts are German from the start.
        SetTextLanguage(1031);
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        QStringList notices;
        panel.SetNotifier(std::make_unique<testing::RecordingNotifier>(&notices));
        // Sorted by status on the NAS: by the English word, an order the German words would break.
        const std::vector<TaskRecord> tasks{
            Task(u"1", u"a", u"Downloading"), Task(u"2", u"b", u"Error"),
            Task(u"3", u"c", u"Finished"),    Task(u"4", u"d", u"Paused"),
            Task(u"5", u"e", u"Queued"),      Task(u"6", u"f", u"Seeding"),
            Task(u"7", u"g", u"Verifying"),   Task(u"8", u"h", u"downloading")};
        // The last two words are not known statuses, one by its wording and one by its small first
        // letter, so they are shown as the NAS sent them. Seeding is the same word in both
        // languages.
        const QStringList shown{"Lädt herunter",    "Fehler",  "Fertig",    "Angehalten",
                                "In Warteschlange", "Seeding", "Verifying", "downloading"};
        Feed(session, panel, tasks);
        const TaskListModel& model = panel.taskList()->taskModel();
        QCOMPARE(ShownIds(*panel.taskList()),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex cell = model.index(row, kColumnStatus);
            QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown[row]);
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), shown[row]);
            // This role gives the NAS's own word for code that has to compare statuses, whatever
            // language is shown.
            QCOMPARE(cell.data(TaskListModel::kNasTextRole).toString(),
                     QString::fromStdU16String(tasks[static_cast<size_t>(row)].status));
            QCOMPARE(model.RowAt(row)->cells[kColumnStatus],
                     QString::fromStdU16String(tasks[static_cast<size_t>(row)].status));
        }
        // The header is German too, and the column fits the longest German word.
        QCOMPARE(model.headerData(kColumnStatus, Qt::Horizontal).toString(),
                 QStringLiteral("Status"));
        QVERIFY(
            panel.taskList()->DefaultColumnWidth(kColumnStatus) >
            panel.taskList()->fontMetrics().horizontalAdvance(QStringLiteral("In Warteschlange")));

        // Completed: Finished and Seeding; Active: Downloading and Seeding (exactly so written).
        const CategoryCounts& counts = panel.counts();
        QCOMPARE(counts[TaskCategory::All], 8);
        // Eight tasks less Finished and Seeding leave 6, and the two unknown words are among them.
        // Inactive is also 6, since the lower-case word does not count as active.
        QCOMPARE(counts[TaskCategory::Downloading], 6);
        QCOMPARE(counts[TaskCategory::Completed], 2);
        QCOMPARE(counts[TaskCategory::Active], 2);
        QCOMPARE(counts[TaskCategory::Inactive], 6);
        panel.SetCategory(static_cast<int>(TaskCategory::Completed));
        // Filtering goes by the stored English word; comparing the German texts would not find
        // Finished behind Fertig.
        QCOMPARE(ShownIds(*panel.taskList()), (QStringList{"3", "6"}));
        panel.SetCategory(static_cast<int>(TaskCategory::Active));
        QCOMPARE(ShownIds(*panel.taskList()), (QStringList{"1", "6"}));
        panel.SetCategory(static_cast<int>(TaskCategory::All));

        // A task turning to seeding is told as seeding, in German.
        std::vector<TaskRecord> later = tasks;
        later[0].status = u"Seeding";
        Feed(session, panel, later);
        QCOMPARE(notices, QStringList{QStringLiteral("a wird jetzt geseedet.")});
        QCOMPARE(model.index(0, kColumnStatus).data().toString(), QStringLiteral("Seeding"));
    }

    // Every language names every status word the NAS sends.
    void everyLanguageNamesTheStatusWords() {
        const std::u16string_view words[] = {u"Downloading", u"Seeding",  u"Paused",
                                             u"Queued",      u"Finished", u"Error"};
        for (std::u16string_view word : words) {
            // An id of 0 means the word is unknown and is shown unchanged, so a known status must
            // not get it.
            const int id = TaskStatusTextId(word);
            QVERIFY2(id != 0, qPrintable(QString::fromStdU16String(std::u16string(word))));
            for (const LanguageInfo& info : Languages()) {
                const TextTable* table = FindTextTable(TextCatalog::kTandrel, info.id);
                QVERIFY(table);
                auto text = table->find(id);
                // Looks into each language's own table, where a missing entry and an empty text
                // both count as a failure.
                QVERIFY2(text != table->end() && !text->second.empty(), info.tag.data());
            }
        }
        // An unknown word and a known one in the wrong case both give 0, which keeps the display
        // in step with the exact comparison used for the categories.
        QCOMPARE(TaskStatusTextId(u"Verifying"), 0);
        QCOMPARE(TaskStatusTextId(u"seeding"), 0);
    }

    void finishedTasksAreAnnouncedOnce() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        QStringList notices;
        panel.SetNotifier(std::make_unique<testing::RecordingNotifier>(&notices));
        // Already finished when the first list came: never announced.
        Feed(session, panel,
             {Task(u"1", u"old", u"Finished"), Task(u"2", u"movie", u"Downloading"),
              Task(u"HF3", u"iso", u"Paused")});
        Feed(session, panel,
             {Task(u"1", u"old", u"Finished"), Task(u"2", u"movie", u"Seeding"),
              Task(u"HF3", u"iso", u"Downloading")});
        // Seeding already counts as completed, so the notice comes at this step, with its own
        // wording. Task HF3 merely went from paused to downloading.
        QCOMPARE(notices, QStringList{QStringLiteral("movie is now seeding.")});
        Feed(session, panel,
             {Task(u"1", u"old", u"Finished"), Task(u"2", u"movie", u"Finished"),
              Task(u"HF3", u"iso", u"Finished"), Task(u"4", u"new", u"Finished")});
        // movie went on from Seeding to Finished without a second notice. Task 4 was already
        // finished when it first appeared, so nobody saw it finish and it is left out.
        QCOMPARE(notices, (QStringList{QStringLiteral("movie is now seeding."),
                                       QStringLiteral("iso has finished downloading.")}));
        // Restarted and finished again: still once.
        Feed(session, panel, {Task(u"HF3", u"iso", u"Downloading")});
        // The watcher remembers what it has told by task, so starting a task again does not make
        // it news a second time.
        Feed(session, panel, {Task(u"HF3", u"iso", u"Finished")});
        QCOMPARE(notices.size(), 2);
    }

    // The notice names a task as its row does: a name too long for a row is cut there too.
    void finishNoticeCutsALongName() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        QStringList notices;
        panel.SetNotifier(std::make_unique<testing::RecordingNotifier>(&notices));
        // A name of 200,000 letters would swamp a desktop notice if it were put in whole.
        const std::u16string longName(200000, u'x');
        Feed(session, panel, {Task(u"7", longName, u"Downloading")});
        Feed(session, panel, {Task(u"7", longName, u"Finished")});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.front(), QString::fromStdU16String(ShownText(longName)) +
                                      QStringLiteral(" has finished downloading."));
    }

    // Several tasks finishing in one list make one notice, and each task still counts once.
    void tasksFinishedTogetherMakeOneNotice() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        QStringList notices;
        panel.SetNotifier(std::make_unique<testing::RecordingNotifier>(&notices));
        Feed(session, panel,
             {Task(u"1", u"a", u"Downloading"), Task(u"2", u"b", u"Downloading"),
              Task(u"HF3", u"c", u"Paused"), Task(u"4", u"d", u"Downloading")});
        Feed(session, panel,
             {Task(u"1", u"a", u"Finished"), Task(u"2", u"b", u"Seeding"),
              Task(u"HF3", u"c", u"Finished"), Task(u"4", u"d", u"Downloading")});
        // Tasks 1, 2 and HF3 are counted together, although one of them went to Seeding and
        // another came from Paused. With more than one the notice gives a number and no names.
        QCOMPARE(notices, QStringList{QStringLiteral("3 downloads have finished.")});
        // Those three again, restarted and finished with task 4: only task 4 is news.
        Feed(session, panel,
             {Task(u"1", u"a", u"Downloading"), Task(u"2", u"b", u"Downloading"),
              Task(u"HF3", u"c", u"Downloading"), Task(u"4", u"d", u"Downloading")});
        Feed(session, panel,
             {Task(u"1", u"a", u"Finished"), Task(u"2", u"b", u"Finished"),
              Task(u"HF3", u"c", u"Finished"), Task(u"4", u"d", u"Finished")});
        // Four tasks finish in this list, but three were told before. One is left, so the notice
        // names it and does not count it.
        QCOMPARE(notices, (QStringList{QStringLiteral("3 downloads have finished."),
                                       QStringLiteral("d has finished downloading.")}));
        // A steady list makes none.
        Feed(session, panel,
             {Task(u"1", u"a", u"Finished"), Task(u"2", u"b", u"Finished"),
              Task(u"HF3", u"c", u"Finished"), Task(u"4", u"d", u"Finished")});
        QCOMPARE(notices.size(), 2);
    }

    // Replies through the list parser, as the poll brings them: a reply repeating the applied one
    // is not read, and the panel's cycle still runs to its end; a changed one is merged.
    void repeatedListReplyCompletesTheCycle() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        QSignalSpy applied(&panel, &CTorrentOptDlg::taskListApplied);
        // The parser needs the description of the call besides the reply; the first one listed for
        // this kind of request is used.
        const ActInfo& act = FindKind(static_cast<int>(RequestKind::TorrentList))->acts[0];
        // Sends one reply; true when it was found repeated. The caller waits for the panel.
        auto send = [&](const std::string& body) {
            ApiRequest request(session, RequestKind::TorrentList);
            // The finished parse is reported to this target. Without it the panel would not learn
            // of the reply and the wait below would time out.
            request.notifyWindow = panel.requestScope()->target();
            request.transfer->url = "http://127.0.0.1/list?filter=&sortby=&orderby=";
            request.transfer->replyBody = body;
            // Moves the refresh cycle on from idle, as sending a request would, so the later check
            // for idle shows that the panel closed the cycle.
            session.records().listStage().Advance();
            if (CheckReply(request)) ParseFamilyReply(request, act);
            return request.replyRepeated;
        };
        const std::string two =
            R"({"success":true,"files":[{"id":1,"name":"a","status":"Downloading"},)"
            R"({"id":2,"name":"b","status":"Downloading"}]})";
        const std::string moved =
            R"({"success":true,"files":[{"id":1,"name":"a","status":"Downloading"},)"
            R"({"id":2,"name":"b","status":"Finished"}]})";
        // Each body is sent twice in a row, so the first is new and the second repeated. The body
        // is held by reference; the two strings above outlive the table.
        const struct {
            const std::string& body;
            bool repeated;
            const char* secondStatus;
        } steps[] = {{two, false, "Downloading"},
                     {two, true, "Downloading"},
                     {moved, false, "Finished"},
                     {moved, true, "Finished"}};
        for (const auto& step : steps) {
            const int before = applied.count();
            QCOMPARE(send(step.body), step.repeated);
            // The panel hears of the reply through the event loop, so the count is waited for. It
            // must rise for a repeated reply too, or the next poll would find the cycle still
            // open.
            QTRY_COMPARE(applied.count(), before + 1);
            // A cycle that stayed in another stage after a repeated reply would hold up the
            // polling from then on.
            QVERIFY(session.records().listStage().Is(RefreshStage::Idle));
            QCOMPARE(ShownIds(*panel.taskList()), (QStringList{"1", "2"}));
            QCOMPARE(panel.taskList()->taskModel().RowAt(1)->cells[kColumnStatus],
                     QString::fromLatin1(step.secondStatus));
        }
        // A category switch rebuilds the rows from the list even after a repeated reply.
        panel.SetCategory(static_cast<int>(TaskCategory::Completed));
        // The earlier repeated reply was not parsed again, so the rows for the new category must
        // come from the list already held in the session.
        QCOMPARE(ShownIds(*panel.taskList()), (QStringList{"2"}));
    }

    // Lists read along the last reply's element spans bring only their changed places to the
    // panel; rows, counts and notices must end as when every list is read whole.
    void changedPlacesMergeAsTheWholeList() {
        // One complete set of session, panel and notices, so the two ways of reading share
        // nothing. The session comes first because the panel is built on it and must go before it.
        struct Side {
            NasSession session;
            CTorrentOptDlg panel{session, 0, nullptr};
            QStringList notices;
        };
        Side spans;
        Side whole;
        for (Side* side : {&spans, &whole})
            side->panel.SetNotifier(std::make_unique<testing::RecordingNotifier>(&side->notices));
        const ActInfo& act = FindKind(static_cast<int>(RequestKind::TorrentList))->acts[0];
        auto send = [&](Side& side, const std::string& body, bool readWhole) {
            // Forgetting the kept spans forces the parser to read the next list from end to end,
            // which gives the reference the other side is measured against.
            if (readWhole)
                side.session.records().tasks().Write([](TaskState& s) { s.spansKept = false; });
            // A new spy for each reply, so the expected count is 1 whatever was sent before.
            QSignalSpy applied(&side.panel, &CTorrentOptDlg::taskListApplied);
            ApiRequest request(side.session, RequestKind::TorrentList);
            request.notifyWindow = side.panel.requestScope()->target();
            request.transfer->url = "http://127.0.0.1/list?filter=&sortby=&orderby=";
            request.transfer->replyBody = body;
            side.session.records().listStage().Advance();
            if (CheckReply(request)) ParseFamilyReply(request, act);
            QTRY_COMPARE(applied.count(), 1);
        };
        // Joins the tasks into a reply body. The opening bracket as last character marks the first
        // task, which takes no comma before it.
        auto list = [](std::initializer_list<const char*> tasks) {
            std::string body = R"({"success":true,"files":[)";
            for (const char* task : tasks)
                body += std::string(body.back() == '[' ? "" : ",") + task;
            return body + "]}";
        };
        const char* a = R"({"id":1,"name":"a","status":"Downloading","percent":"1%"})";
        const char* aMoved = R"({"id":1,"name":"a","status":"Downloading","percent":"2%"})";
        const char* aDone = R"({"id":1,"name":"a","status":"Finished","percent":"100%"})";
        const char* b = R"({"id":2,"name":"b","status":"Paused"})";
        const char* bSeeding = R"({"id":2,"name":"b","status":"Seeding"})";
        const char* c = R"({"id":3,"type":"HTTP","name":"c","status":"Downloading"})";
        const char* cDone = R"({"id":3,"type":"HTTP","name":"c","status":"Finished"})";
        // The same id with another name and an earlier status: a task that was told as finished
        // starts again.
        const char* bAgain = R"({"id":2,"name":"b again","status":"Downloading"})";
        // One key at two places: the first place's task is the one announced.
        const char* p = R"({"id":7,"name":"p","status":"Finished"})";
        const char* q = R"({"id":7,"name":"q","status":"Downloading"})";
        const char* qDone = R"({"id":7,"name":"q","status":"Finished"})";
        // The list grows, changes in place, swaps keys and shrinks. The flag is false for the
        // first list, which has no earlier spans to follow, and for lists that became shorter. The
        // category is switched twice, so later changes meet filtered and rebuilt rows.
        const struct {
            std::string body;
            bool changesListed;  // the spans side reads only changed places
            int category = -1;   // switched to before the list, when set
        } steps[] = {
            {list({a, b, c}), false},
            {list({a, b, c, p, q}), true},
            {list({a, b, c, p, qDone}), true},  // a notice
            {list({aMoved, b, c}), false},
            {list({aMoved, bSeeding, c}), true},         // a notice
            {list({aMoved, bSeeding, c, a}), true},      // appended, a key seen twice
            {list({aMoved, bSeeding, cDone, a}), true},  // a notice, the watcher reads whole
            {list({bSeeding, aDone, cDone, a}), true},   // places changed their keys
            {list({bSeeding, aDone, cDone}), false},     // shorter: read whole
            {list({bSeeding, aDone, c}), true, static_cast<int>(TaskCategory::Completed)},
            {list({bAgain, aDone, c}), true, static_cast<int>(TaskCategory::All)},
            {list({bSeeding, aDone, cDone}), true},  // a notice
        };
        for (const auto& step : steps) {
            for (Side* side : {&spans, &whole}) {
                // Switched on both sides before either reply of the step is read by that side, so
                // the rows start from the same view.
                if (step.category >= 0) side->panel.SetCategory(step.category);
                send(*side, step.body, side == &whole);
            }
            const bool listed = spans.session.records().tasks().Read(
                [](const TaskState& s) { return s.changesListed; });
            // Shows that the short way was really taken where it is expected. If both sides read
            // whole lists, the comparison below would pass and prove nothing.
            QCOMPARE(listed, step.changesListed);
            const TaskListModel& got = spans.panel.taskList()->taskModel();
            const TaskListModel& want = whole.panel.taskList()->taskModel();
            // Checked before the cells, so each row index used below exists on both sides.
            QCOMPARE(got.rowCount(), want.rowCount());
            for (int row = 0; row < want.rowCount(); ++row) {
                QCOMPARE(got.RowAt(row)->id, want.RowAt(row)->id);
                for (int column = 0; column < kTaskColumnCount; ++column)
                    QCOMPARE(got.RowAt(row)->cells[column], want.RowAt(row)->cells[column]);
            }
            QVERIFY(spans.panel.counts() == whole.panel.counts());
            QCOMPARE(spans.notices, whole.notices);
        }
        // The keys 7, 2, 3 and 1 reach a completed status during the steps, which fits four
        // notices. Comparing the two sides alone would also pass if neither had made one.
        QCOMPARE(whole.notices.size(), 4);
    }

    // The change-only plan reads only the places it is given, and keeps the counts.
    void changedPlacesPlanReadsOnlyThose() {
        TaskListModel model;
        std::vector<TaskRecord> tasks = {Task(u"1", u"a", u"Downloading"),
                                         Task(u"2", u"b", u"Paused"), Task(u"3", u"c", u"Seeding")};
        CategoryCounts counts;
        model.Merge(tasks, TaskCategory::All, counts);
        tasks[0].percent = u"5%";
        tasks[1].status = u"Finished";
        tasks[2].percent = u"9%";  // not named: left as it was
        tasks.push_back(Task(u"4", u"d", u"Finished"));
        TaskListModel::MergePlan plan;
        // Places 0 and 1 are existing rows and place 3 is the new task at the end. The counts go
        // in as the merge left them and are brought up to date: one task leaves Paused for
        // Finished and one is added.
        QVERIFY(model.PlanChangedMerge(tasks, {0, 1, 3}, counts, plan));
        QVERIFY(model.ApplyMerge(plan).applied);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.RowAt(0)->cells[kColumnPercent], QStringLiteral("5%"));
        QCOMPARE(model.RowAt(1)->cells[kColumnStatus], QStringLiteral("Finished"));
        // The percentage of place 2 did change in the list, so the old text in the row shows that
        // this place was not read.
        QCOMPARE(model.RowAt(2)->cells[kColumnPercent],
                 QString::fromStdU16String(Task(u"3", u"c", u"Seeding").percent));
        QCOMPARE(model.RowAt(3)->id, QStringLiteral("4"));
        // Counting the whole list again gives the figures that the updated counts must match.
        CategoryCounts all;
        for (const TaskRecord& task : tasks)
            all.Add(task.status);
        QVERIFY(counts == all);
        // Places that do not fit the rows: refused, for a plan of the whole list.
        const struct {
            std::vector<std::uint32_t> places;
            std::size_t tasks;
        } refused[] = {{{5}, 4}, {{0}, 3}, {{0, 5}, 6}, {{}, 5}};
        // The model has 4 rows. Place 5 lies outside a list of 4; a list of 3 is shorter than the
        // rows; with 6 tasks place 4 is new but not named; with 5 tasks and no places the new one
        // is missing. Each time the caller has to plan from the whole list.
        for (const auto& c : refused) {
            std::vector<TaskRecord> some(tasks.begin(), tasks.end());
            some.resize(c.tasks, Task(u"9", u"z", u"Paused"));
            CategoryCounts ignored;
            QVERIFY(!model.PlanChangedMerge(some, c.places, ignored, plan));
        }
    }

    void searchBoxReportsOnceAfterTyping() {
        const ImageTable images(0);
        CEditBtnDlg box(images);
        QSignalSpy reported(&box, &CEditBtnDlg::searchText);
        QVERIFY(!box.clearButton()->isEnabled());
        // Five keys with 20 ms between them, close enough together that the box takes them as one
        // entry.
        QTest::keyClicks(box.edit(), QStringLiteral("orbit"), {}, 20);
        QVERIFY(box.clearButton()->isEnabled());
        QVERIFY(reported.wait(2000));
        // Waits on after the first report, to catch a second one for the same typing.
        QTest::qWait(800);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toString(), QStringLiteral("orbit"));
        // Clearing is reported like typing, with an empty text, so that the listener can go back
        // to showing no search.
        box.clearButton()->click();
        QVERIFY(!box.clearButton()->isEnabled());
        QVERIFY(reported.wait(2000));
        QCOMPARE(reported.last().at(0).toString(), QString());
    }

    void droppedFilesAndTorrentLinksAreCollected() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        QSignalSpy dropped(&panel, &CTorrentOptDlg::itemsDropped);
        QMimeData mime;
        // 305 characters with the folder, a path too long to be taken; it must be left out without
        // spoiling the rest of the drop.
        const QString tooLong = QStringLiteral("/tmp/") + QString(300, QLatin1Char('x'));
        // A local file is passed on whatever its ending, but a web link needs to end in .torrent.
        // Of these five, a.torrent, notes.txt and y.torrent are left.
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.torrent")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt")),
                      QUrl::fromLocalFile(tooLong), QUrl(QStringLiteral("https://example.org/x")),
                      QUrl(QStringLiteral("https://example.org/y.torrent"))});
        // A drop reaches only the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(panel.taskList()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.taskList()->viewport(), &drop);
        // Handled after the drop has returned to the dragging program.
        QCOMPARE(dropped.count(), 0);
        // The signal comes from the event loop later on. A dialog opened inside the drop itself
        // would keep the other program waiting.
        QTRY_COMPARE(dropped.count(), 1);
        QCOMPARE(
            dropped.at(0).at(0).toStringList(),
            (QStringList{"/tmp/a.torrent", "/tmp/notes.txt", "https://example.org/y.torrent"}));
    }

    void columnsFitTheirTextsAndNameTakesTheFreeWidth() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        CTListCtrl* list = panel.taskList();
        QHeaderView* header = list->horizontalHeader();
        // Name stretches over the width the other columns leave, while those stay adjustable by
        // the user.
        QCOMPARE(header->sectionResizeMode(kColumnName), QHeaderView::Stretch);
        const struct {
            int column;
            const char* text;
        } widest[] = {{kColumnSize, "999.99 MB"},
                      {kColumnPercent, "100.0"},
                      {kColumnDownload, "999.99 KB/s"},
                      {kColumnUpload, "999.99 KB/s"},
                      {kColumnEta, "99:59:59"},
                      {kColumnStatus, "Downloading"},
                      {kColumnType, "BT"}};
        // Each column has to be wider than both its longest usual text and its title, so that
        // neither is cut at the default width.
        for (const auto& fit : widest) {
            QCOMPARE(header->sectionResizeMode(fit.column), QHeaderView::Interactive);
            const QString title = list->model()->headerData(fit.column, Qt::Horizontal).toString();
            QVERIFY2(list->columnWidth(fit.column) >
                         std::max(list->fontMetrics().horizontalAdvance(QLatin1String(fit.text)),
                                  header->fontMetrics().horizontalAdvance(title)),
                     fit.text);
        }
        QVERIFY(qobject_cast<CProgressDelegate*>(list->itemDelegateForColumn(kColumnPercent)));
        Feed(session, panel, ManyTasks(3));
        panel.resize(900, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(list->columnWidth(kColumnName) > 0);
        const int wide = list->columnWidth(kColumnName);
        panel.resize(700, 300);
        // The panel loses 200 pixels and the name column gives up all of them. If the other
        // columns had shrunk or a scroll bar had appeared, the difference would not be 200.
        QTRY_COMPARE(list->columnWidth(kColumnName), wide - 200);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    void columnWidthsAndOrderAreKeptAcrossRuns() {
        QTemporaryDir folder;
        platform::RegistryOpenResult opened = platform::RegistryStore::Open(
            folder.filePath(QStringLiteral("columns.db")).toStdString());
        QVERIFY2(opened.store, opened.message.c_str());
        platform::RegistryStore& store = *opened.store;
        {
            CTListCtrl list;
            list.SetUpColumns(&store);
            QSignalSpy saved(&list, &CTListCtrl::columnsSaved);
            QHeaderView* header = list.horizontalHeader();
            // Two different changes right after each other, a width and an order, which should go
            // into the store in a single write.
            header->resizeSection(kColumnSize, 123);
            header->moveSection(header->visualIndex(kColumnType), 0);
            // One write for changes close together.
            QVERIFY(saved.wait(5000));
            // Waits out the save delay once more, so that a second write for the other change
            // would show up in the count.
            QTest::qWait(CTListCtrl::kColumnSaveDelayMs + 100);
            QCOMPARE(saved.count(), 1);
        }
        {
            // A new list on the same store stands for the next run of the program.
            CTListCtrl again;
            again.SetUpColumns(&store);
            QCOMPARE(again.columnWidth(kColumnSize), 123);
            QCOMPARE(again.horizontalHeader()->visualIndex(kColumnType), 0);
            // Type was moved to the front, so Name comes second. The columns that were not moved
            // keep their order.
            QCOMPARE(again.horizontalHeader()->visualIndex(kColumnName), 1);
            QCOMPARE(again.columnWidth(kColumnEta), again.DefaultColumnWidth(kColumnEta));
            // A change left pending when the list goes is written on the way out.
            again.horizontalHeader()->resizeSection(kColumnEta, 77);
        }
        std::uint32_t eta = 0;
        // The list has just been destroyed, before its save delay ran out, so the value can be
        // there only if the destructor wrote it.
        QCOMPARE(store.GetDword(reg_layout::kRootKey,
                                ColumnWidthValue(CTListCtrl::kColumnSettingsPrefix, u"ETA"), eta),
                 platform::RegStatus::kOk);
        QCOMPARE(eta, 77u);
        // Without a store the defaults stay and nothing is written.
        CTListCtrl fresh;
        // A null store is allowed and means nothing is remembered, so the default widths and order
        // apply.
        fresh.SetUpColumns(nullptr);
        QCOMPARE(fresh.columnWidth(kColumnSize), fresh.DefaultColumnWidth(kColumnSize));
        QCOMPARE(fresh.horizontalHeader()->visualIndex(kColumnName), 0);
    }

    void toolbarAndSearchBoxAnswerTheKeyboard() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        panel.show();
        panel.activateWindow();
        // Keyboard focus goes to the active window; without this wait the focus checks below could
        // fail at random.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        for (int tool = 0; tool < CTorrentOptDlg::kToolCount; ++tool)
            QVERIFY(panel.button(static_cast<CTorrentOptDlg::Tool>(tool))->focusPolicy() &
                    Qt::TabFocus);
        // Asks Qt for the key's name on this platform, since the tool tip shows it in the same
        // form.
        const QString del = QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText);
        QCOMPARE(panel.button(CTorrentOptDlg::Tool::Remove)->toolTip(),
                 QStringLiteral("Remove (%1)").arg(del));
        QCOMPARE(panel.button(CTorrentOptDlg::Tool::Add)->toolTip(), QStringLiteral("Add"));

        // Tab leaves the Add button for the next button that can act (the others wait for a
        // selection), and Space presses it.
        CBaseButton* add = panel.button(CTorrentOptDlg::Tool::Add);
        add->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(add->hasFocus());
        // Set up before the key press, because the dialog runs its own event loop inside that call
        // and would otherwise wait for a user. The driver closes it by rejecting it.
        testing::ModalDriver<CLinkAskDlg> closer([](CLinkAskDlg* dialog) { dialog->reject(); });
        QTest::keyClick(add, Qt::Key_Space);
        QVERIFY(closer.handled);
        // Back from the dialog: the panel's window takes the keyboard again.
        add->window()->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == add->window());
        add->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, Qt::Key_Tab);
        // With no task selected, the buttons in between are disabled, and Tab passes over disabled
        // widgets.
        QTRY_VERIFY(panel.button(CTorrentOptDlg::Tool::Preferences)->hasFocus());

        // Ctrl+F from anywhere in the window goes to the search box.
        panel.taskList()->setFocus();
        QTRY_VERIFY(panel.taskList()->hasFocus());
        // Sent to the task list on purpose: the shortcut must work while another widget of the
        // panel has the focus.
        QTest::keyClick(panel.taskList(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(panel.searchBox()->edit()->hasFocus());
    }

    void contextMenuNeedsASelection() {
        NasSession session;
        CTorrentOptDlg panel(session, 0, nullptr);
        Feed(session, panel, ManyTasks(4));
        // Without a selection there is nothing to act on, and a null menu tells the caller not to
        // open one.
        QVERIFY(!panel.MakeContextMenu());
        // The second of four rows has neighbours on both sides, so Up and Down are both possible
        // and each entry can be expected to be enabled.
        panel.taskList()->SelectRow(1);
        auto menu = panel.MakeContextMenu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"Edit Download Task", "-", "Start", "Pause", "-", "Remove",
                                     "-", "Up", "Down"}));
        for (QAction* action : menu->actions())
            QVERIFY(action->isEnabled());
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Declared before the application and so removed after it, when nothing writes into the folder
    // any more.
    QTemporaryDir home;
    // Must run before the application object is built, so that its start already finds the
    // temporary home and not the user's own settings.
    tandrel::testing::PrepareEnvironment(home.path());
    tandrel::COrnellApp app(argc, argv);
    // Records message boxes in place of showing them; an open box would wait for a click and stop
    // the run.
    tandrel::testing::InstallRecordingMessages();
    tandrel::DownloadsModelTest test;
    // qExec returns the number of failed tests, so the program ends with 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "downloads_model_test.moc"
