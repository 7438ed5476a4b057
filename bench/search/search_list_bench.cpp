// The search pane's list with 100,000 searches: what one refresh costs the UI thread, with the
// view on screen, for the first fill, a refresh where every total moved, one where a few hundred
// searches finished, and one where the first search went (every row below moves up). The pane
// used a tree widget with an item per search; a refresh took seconds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyle>
#include <QTreeView>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/search/search_list_model.h"

namespace tandrel {
namespace {

constexpr int kSearches = 100000;

std::vector<SearchRow> Rows(int total) {
    std::vector<SearchRow> rows(kSearches);
    for (int i = 0; i < kSearches; ++i) {
        const std::string keyword = "Made-up search keyword #" + std::to_string(i);
        rows[static_cast<size_t>(i)] = {std::u16string(keyword.begin(), keyword.end()), total, i,
                                        i % 3 != 0};
    }
    return rows;
}

enum Case { kFirstFill, kAllTotals, kSomeFinished, kFirstGone };

void BM_Refresh(benchmark::State& state) {
    const auto which = static_cast<Case>(state.range(0));
    const std::vector<SearchRow> base = Rows(1);
    std::vector<SearchRow> next = base;
    if (which == kAllTotals) next = Rows(2);
    if (which == kSomeFinished)
        for (int i = 0; i < kSearches; i += 300)
            next[static_cast<size_t>(i)].finished = true;
    if (which == kFirstGone) next.erase(next.begin());
    QTreeView view;
    view.setHeaderHidden(true);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);  // as in the pane
    view.resize(250, 600);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        SearchListModel model(view.style()->standardIcon(QStyle::SP_BrowserReload),
                              view.style()->standardIcon(QStyle::SP_DialogApplyButton));
        view.setModel(&model);
        if (which != kFirstFill) model.Merge(base);
        QApplication::processEvents();
        state.ResumeTiming();
        model.Merge(which == kFirstFill ? base : next);
        QApplication::processEvents();  // the view takes the change and paints
        state.PauseTiming();
        view.setModel(nullptr);
        state.ResumeTiming();
    }
    state.SetLabel(which == kFirstFill      ? "first fill"
                   : which == kAllTotals    ? "every total moved"
                   : which == kSomeFinished ? "one in 300 finished"
                                            : "the first search gone");
}
BENCHMARK(BM_Refresh)
    ->Arg(kFirstFill)
    ->Arg(kAllTotals)
    ->Arg(kSomeFinished)
    ->Arg(kFirstGone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("goal: at most 100 ms of the UI thread per refresh\n");
    return 0;
}
