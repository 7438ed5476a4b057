// The content dialog with a torrent of 20,000 files, shown as the user meets it: opening it (the
// rows made and the first layout and paint), Select all, Deselect all, a header sort and the OK
// body (what OK puts in the request parameter; sending it is the NAS's time). Each figure is the
// median of several repetitions; each step includes the repaint it causes. Counter: dataChanged
// announcements per step.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"
#include "ui/adding/content_file_model.h"
#include "ui/adding/task_content_ask_dlg.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {
namespace {

constexpr int kFiles = 20000;
constexpr int kRepetitions = 9;

std::u16string Number(int value) {
    std::u16string text;
    for (char c : std::to_string(value))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

// A season pack's worth of files in no order, names in mixed case, sizes in every unit.
UploadItem MakeItem() {
    UploadItem item;
    item.torrent.name = u"Generated collection";
    item.torrent.torrent = u"/.haulbay/torrents/0123456789abcdef0123456789abcdef01234567.torrent";
    item.torrent.totalSize = u"1234.5 GB";
    item.torrent.files.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        const int scrambled = static_cast<int>((static_cast<unsigned>(i) * 7919u) % kFiles);
        TaskFileRecord file;
        file.fileId = i;
        file.fileName = (scrambled % 3 == 0 ? u"Season " : u"season ") + Number(scrambled / 500) +
                        u"/Episode " + Number(scrambled) + u" - generated title.mkv";
        const char16_t* units[] = {u" KB", u" MB", u" GB"};
        file.fileSize = Number(scrambled % 997 + 1) + u"." + Number(scrambled % 10) + units[i % 3];
        file.wanted = i % 4 != 0;
        item.torrent.files.push_back(std::move(file));
    }
    return item;
}

struct Shown {
    Shown(NasSession& session, UploadItem& item)
        : dialog(
              std::make_unique<CTaskContentAskDlg>(nullptr, session, item, false, u"/Download")) {
        dialog->show();
        QApplication::processEvents();
    }
    std::unique_ptr<CTaskContentAskDlg> dialog;
};

void BM_Open(benchmark::State& state) {
    NasSession session;
    UploadItem item = MakeItem();
    for (auto _ : state) {
        Shown shown(session, item);
        benchmark::DoNotOptimize(shown.dialog.get());
        state.PauseTiming();
        shown.dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Select all from every row unchecked, or Deselect all from every row checked.
void BM_SelectAll(benchmark::State& state) {
    const bool select = state.range(0) != 0;
    NasSession session;
    UploadItem item = MakeItem();
    Shown shown(session, item);
    int announced = 0;
    QObject::connect(&shown.dialog->fileModel(), &QAbstractItemModel::dataChanged,
                     [&announced] { ++announced; });
    QPushButton* button =
        select ? shown.dialog->selectAllButton() : shown.dialog->deselectAllButton();
    QPushButton* other =
        select ? shown.dialog->deselectAllButton() : shown.dialog->selectAllButton();
    int stepAnnouncements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other->click();
        QApplication::processEvents();
        const int before = announced;
        state.ResumeTiming();
        button->click();
        QApplication::processEvents();
        state.PauseTiming();
        stepAnnouncements += announced - before;
        state.ResumeTiming();
    }
    state.counters["data_changed_per_step"] = benchmark::Counter(
        static_cast<double>(stepAnnouncements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectAll)
    ->ArgName("select")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

// One header click on a column, as the user makes it: the first sorts, each further click
// reverses the order.
void BM_HeaderSort(benchmark::State& state) {
    const int column = static_cast<int>(state.range(0));
    NasSession session;
    UploadItem item = MakeItem();
    Shown shown(session, item);
    QHeaderView* header = shown.dialog->fileList()->horizontalHeader();
    for (auto _ : state) {
        emit header->sectionClicked(column);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_HeaderSort)
    ->ArgName("column")
    ->Arg(ContentFileModel::kNameColumn)
    ->Arg(ContentFileModel::kSizeColumn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

// The first click on Name in a dialog just opened: the names are folded for the order that
// ignores case, then sorted.
void BM_FirstNameSort(benchmark::State& state) {
    NasSession session;
    UploadItem item = MakeItem();
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<Shown>(session, item);
        QHeaderView* header = shown->dialog->fileList()->horizontalHeader();
        state.ResumeTiming();
        emit header->sectionClicked(ContentFileModel::kNameColumn);
        QApplication::processEvents();
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstNameSort)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The OK body with every other row unchecked (both index lists long), after a sort.
void BM_OkBody(benchmark::State& state) {
    NasSession session;
    UploadItem item = MakeItem();
    Shown shown(session, item);
    shown.dialog->SortBy(ContentFileModel::kSizeColumn);
    ContentFileModel& model = shown.dialog->fileModel();
    for (int row = 0; row < model.rowCount(); row += 2)
        model.SetChecked(row, false);
    std::size_t length = 0;
    for (auto _ : state) {
        const std::u16string body = shown.dialog->ComposeBody();
        length = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_chars"] = static_cast<double>(length);
}
BENCHMARK(BM_OkBody)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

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
