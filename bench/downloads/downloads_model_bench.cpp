// The task list's merge with 10,000 tasks, on a shown list as the UI thread meets it: a steady
// list, a tenth of the tasks changing speed and percent, a task gone from the middle under a
// select-all, every task moving at once, and a category switch; the panel's whole apply step, and
// the plan it makes under the session's lock; selection records over as many rows; ten names of
// a megabyte each.
// Counters: cells written per merge.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QStandardItemModel>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/families/guarded.h"
#include "api/families/task_records.h"
#include "api/session/nas_session.h"
#include "ui/downloads/t_list_ctrl.h"
#include "ui/downloads/task_list_model.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {
namespace {

constexpr int kTasks = 10000;

std::u16string Number(int value) {
    std::u16string text;
    for (char c : std::to_string(value))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

std::vector<TaskRecord> MakeTasks(int count) {
    std::vector<TaskRecord> tasks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TaskRecord& task = tasks[static_cast<size_t>(i)];
        const std::u16string number = Number(i + 1);
        task.taskKey = i % 20 == 7 ? u"HF" + number : number;
        task.name = u"Generated task title #" + number;
        task.size = u"1.25 GB";
        task.percent = u"42.5";
        task.download = u"1.5 MB/s";
        task.upload = u"120 KB/s";
        task.etaText = u"01:02:03";
        const int state = i % 10;
        task.status = state < 5   ? u"Finished"
                      : state < 7 ? u"Seeding"
                      : state < 9 ? u"Paused"
                                  : u"Downloading";
        task.type = i % 20 == 7 ? u"HTTP" : u"BT";
    }
    return tasks;
}

// A tenth of the tasks with another speed and percent.
std::vector<TaskRecord> Moved(std::vector<TaskRecord> tasks, int round) {
    for (size_t i = 0; i < tasks.size(); i += 10) {
        tasks[i].percent = Number(round % 100) + u".5";
        tasks[i].download = Number(round % 900 + 1) + u" KB/s";
    }
    return tasks;
}

struct ShownList {
    ShownList() {
        list.resize(1000, 700);
        list.show();
        QApplication::processEvents();
    }
    CTListCtrl list;
};

void Merge(ShownList& shown, const std::vector<TaskRecord>& tasks, TaskCategory category,
           TaskListModel::MergeResult* result = nullptr) {
    QStringList saved;
    bool restore = false;
    CategoryCounts counts;
    TaskListModel::MergeResult merged = shown.list.taskModel().Merge(tasks, category, counts, [&] {
        saved = shown.list.SelectedIds();
        restore = true;
    });
    if (restore) shown.list.RestoreSelection(saved);
    if (result) *result = merged;
}

void BM_UnchangedMerge(benchmark::State& state) {
    ShownList shown;
    const std::vector<TaskRecord> tasks = MakeTasks(kTasks);
    Merge(shown, tasks, TaskCategory::All);
    const std::uint64_t before = shown.list.taskModel().cellWrites();
    for (auto _ : state)
        Merge(shown, tasks, TaskCategory::All);
    state.counters["cell_writes_per_merge"] =
        benchmark::Counter(static_cast<double>(shown.list.taskModel().cellWrites() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UnchangedMerge)->Unit(benchmark::kMillisecond);

// Ten tasks named with a megabyte each, as a broken NAS may list them: the first list merged
// and painted, then the same list again. The name cells are cut (ShownText); whole names were
// laid out and elided on every paint, 3.8 s for the first list in the window.
void BM_MegabyteNames(benchmark::State& state) {
    const bool again = state.range(0) == 1;
    std::vector<TaskRecord> tasks = MakeTasks(10);
    for (TaskRecord& task : tasks)
        task.name += std::u16string(1 << 20, u'n');
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownList>();
        if (again) {
            Merge(*shown, tasks, TaskCategory::All);
            QApplication::processEvents();
        }
        state.ResumeTiming();
        Merge(*shown, tasks, TaskCategory::All);
        shown->list.viewport()->repaint();
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
    }
    state.SetLabel(again ? "the same list again" : "first list");
}
BENCHMARK(BM_MegabyteNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Merges the two lists in turn, as polls of a NAS whose tasks move would, and reports the cells
// each merge rewrote.
void MergeInTurn(benchmark::State& state, ShownList& shown,
                 const std::vector<TaskRecord> (&lists)[2]) {
    const std::uint64_t before = shown.list.taskModel().cellWrites();
    int round = 0;
    for (auto _ : state) {
        Merge(shown, lists[round % 2], TaskCategory::All);
        ++round;
    }
    state.counters["cell_writes_per_merge"] =
        benchmark::Counter(static_cast<double>(shown.list.taskModel().cellWrites() - before),
                           benchmark::Counter::kAvgIterations);
}

void BM_TenthChanged(benchmark::State& state) {
    ShownList shown;
    const std::vector<TaskRecord> base = MakeTasks(kTasks);
    const std::vector<TaskRecord> lists[2] = {Moved(base, 1), Moved(base, 2)};
    Merge(shown, lists[1], TaskCategory::All);
    MergeInTurn(state, shown, lists);
}
BENCHMARK(BM_TenthChanged)->Unit(benchmark::kMillisecond);

// Every task with another percent, speeds and ETA, as a NAS whose tasks all download sends
// from poll to poll. Also counts the dataChanged announcements the view has to handle.
std::vector<TaskRecord> AllMoving(std::vector<TaskRecord> tasks, int round) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        const int step = round + static_cast<int>(i);
        tasks[i].percent = Number(step % 100) + u"." + Number(round % 10);
        tasks[i].download = Number(step % 900 + 1) + u" KB/s";
        tasks[i].upload = Number(step % 90 + 1) + u" KB/s";
        tasks[i].etaText = u"00:" + Number(10 + step % 50) + u":" + Number(10 + round % 50);
    }
    return tasks;
}

void BM_AllMoving(benchmark::State& state) {
    ShownList shown;
    const std::vector<TaskRecord> base = MakeTasks(kTasks);
    const std::vector<TaskRecord> lists[2] = {AllMoving(base, 1), AllMoving(base, 2)};
    Merge(shown, lists[1], TaskCategory::All);
    std::uint64_t announcements = 0;
    QObject::connect(&shown.list.taskModel(), &QAbstractItemModel::dataChanged,
                     [&announcements] { ++announcements; });
    MergeInTurn(state, shown, lists);
    state.counters["data_changed_per_merge"] =
        benchmark::Counter(static_cast<double>(announcements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AllMoving)->Unit(benchmark::kMillisecond);

void BM_ShrunkInTheMiddleUnderSelectAll(benchmark::State& state) {
    ShownList shown;
    const std::vector<TaskRecord> full = MakeTasks(kTasks);
    std::vector<TaskRecord> shrunk = full;
    shrunk.erase(shrunk.begin() + kTasks / 2);
    std::uint64_t writes = 0;
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Merge(shown, full, TaskCategory::All);
        shown.list.selectAll();
        const std::uint64_t before = shown.list.taskModel().cellWrites();
        state.ResumeTiming();
        Merge(shown, shrunk, TaskCategory::All);
        state.PauseTiming();
        writes += shown.list.taskModel().cellWrites() - before;
        selected = shown.list.SelectedCount();
        state.ResumeTiming();
    }
    state.counters["cell_writes_per_merge"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
    state.counters["selected_after"] = selected;
}
BENCHMARK(BM_ShrunkInTheMiddleUnderSelectAll)->Unit(benchmark::kMillisecond);

void BM_CategorySwitch(benchmark::State& state) {
    ShownList shown;
    const std::vector<TaskRecord> tasks = MakeTasks(kTasks);
    Merge(shown, tasks, TaskCategory::All);
    const TaskCategory categories[2] = {TaskCategory::Downloading, TaskCategory::All};
    int round = 0;
    for (auto _ : state) {
        shown.list.taskModel().Clear();
        Merge(shown, tasks, categories[round % 2]);
        ++round;
    }
}
BENCHMARK(BM_CategorySwitch)->Unit(benchmark::kMillisecond);

// Selection records over 10,000 rows: the toolkit list over its own model (select-all, then
// clearing it), and the task list.
void BM_ToolkitSelectAll(benchmark::State& state) {
    CListCtrlExt list;
    list.SetFullRowSelect(true);
    QStandardItemModel* model = list.standardModel();
    model->setColumnCount(2);
    for (int row = 0; row < kTasks; ++row) {
        model->appendRow({new QStandardItem(QStringLiteral("key%1").arg(row)),
                          new QStandardItem(QStringLiteral("text %1").arg(row))});
    }
    int selected = 0;
    for (auto _ : state) {
        list.selectAll();
        selected = list.SelectedCount();
        list.clearSelection();
    }
    state.counters["selected"] = selected;
}
BENCHMARK(BM_ToolkitSelectAll)->Unit(benchmark::kMillisecond);

// Select-all on the task list, a hundred rows dropped from it one by one, the ids read in
// selection order and selected again as a merge restores them.
void BM_TaskListSelection(benchmark::State& state) {
    ShownList shown;
    Merge(shown, MakeTasks(kTasks), TaskCategory::All);
    CTListCtrl& list = shown.list;
    qsizetype ids = 0;
    for (auto _ : state) {
        list.selectAll();
        for (int row = 0; row < kTasks; row += kTasks / 100)
            list.DeselectRow(row);
        const QStringList selected = list.SelectedIds();
        list.RestoreSelection(selected);
        ids = list.SelectedIds().size();
        list.clearSelection();
    }
    state.counters["selected_ids"] = static_cast<double>(ids);
}
BENCHMARK(BM_TaskListSelection)->Unit(benchmark::kMillisecond);

// The whole apply step of the panel, from the session's list: the plan made under the lock,
// the merge, the counts, the totals and the finished-task check. Two lists in turn, as polls of
// a NAS with a tenth of its tasks moving.
void BM_PanelApplyTenthChanged(benchmark::State& state) {
    NasSession session;
    CTorrentOptDlg panel(session, 0, nullptr);
    panel.SetPollInterval(3600 * 1000);
    panel.resize(1000, 700);
    panel.show();
    QApplication::processEvents();
    const std::vector<TaskRecord> base = MakeTasks(kTasks);
    const std::vector<TaskRecord> lists[2] = {Moved(base, 1), Moved(base, 2)};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.records().tasks().Write([&](TaskState& s) { s.list.tasks = lists[round % 2]; });
        ++round;
        state.ResumeTiming();
        panel.ApplyTaskList();
    }
}
BENCHMARK(BM_PanelApplyTenthChanged)->Unit(benchmark::kMillisecond);

// What the panel holds the session's list lock for: the plan of a merge of a list whose tasks
// all move (the changed texts copied out; the rows are written after the lock).
void BM_PlanUnderTheLock(benchmark::State& state) {
    TaskListModel model;
    const std::vector<TaskRecord> base = MakeTasks(kTasks);
    const std::vector<TaskRecord> lists[2] = {AllMoving(base, 1), AllMoving(base, 2)};
    CategoryCounts counts;
    model.Merge(lists[0], TaskCategory::All, counts);
    Guarded<TaskState> records;
    records.Write([&](TaskState& s) { s.list.tasks = lists[1]; });
    TaskListModel::MergePlan plan;
    for (auto _ : state) {
        CategoryCounts planned;
        records.Read([&](const TaskState& s) {
            model.PlanMerge(s.list.tasks, TaskCategory::All, planned, plan);
        });
        benchmark::DoNotOptimize(planned);
    }
}
BENCHMARK(BM_PlanUnderTheLock)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
