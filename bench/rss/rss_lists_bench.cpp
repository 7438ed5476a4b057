// The RSS lists with 100,000 rows, on screen: what applying a feed list costs the UI thread in
// the feeds' model (the first list, one with every title changed, one unchanged), and what a
// feed's 100,000 items cost in the items list (the first list, a local sort). The lists used a
// cell object per text, put into empty places: 18 s for the first feed list.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/rss/rss_feed_rows.h"
#include "ui/rss/rss_item_rows.h"

namespace tandrel {
namespace {

constexpr int kRows = 100000;

std::u16string Text(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

FeedRows Feeds(const char* titlePrefix) {
    auto feeds = std::make_shared<std::vector<RssFeedRecord>>(kRows);
    for (int i = 0; i < kRows; ++i) {
        RssFeedRecord& feed = (*feeds)[static_cast<size_t>(i)];
        feed.id = i + 1;
        feed.title = Text(titlePrefix + std::to_string(i));
        feed.url = Text("http://feeds.example.org/bench/" + std::to_string(i) + ".rss");
        feed.lastUpdate = u"2024-05-01 12:00:00";
    }
    return feeds;
}

enum Case { kFirst, kAllTitles, kSame };

void BM_FeedRows(benchmark::State& state) {
    const auto which = static_cast<Case>(state.range(0));
    const FeedRows base = Feeds("Made-up feed title #");
    const FeedRows next = which == kAllTitles ? Feeds("Another made-up feed title #") : base;
    QTableView view;
    view.verticalHeader()->hide();
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        RssFeedRowsModel model(RssFeedRowsModel::Layout::kOverview);
        view.setModel(&model);
        if (which != kFirst) model.Merge(base);
        QApplication::processEvents();
        state.ResumeTiming();
        model.Merge(which == kFirst ? base : next);
        QApplication::processEvents();  // the view takes the change and paints
        state.PauseTiming();
        view.setModel(nullptr);
        state.ResumeTiming();
    }
    state.SetLabel(which == kFirst       ? "feeds: first list"
                   : which == kAllTitles ? "feeds: every title changed"
                                         : "feeds: the same list");
}
BENCHMARK(BM_FeedRows)
    ->Arg(kFirst)
    ->Arg(kAllTitles)
    ->Arg(kSame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A feed's items as the results pane shows them: the first list, and a local sort by name.
void BM_ItemRows(benchmark::State& state) {
    const bool sort = state.range(0) > 0;
    const auto column = static_cast<RssItemColumn>(state.range(0) - 1);
    std::vector<RssItemRecord> items(kRows);
    for (int i = 0; i < kRows; ++i) {
        RssItemRecord& item = items[static_cast<size_t>(i)];
        item.title = Text("Made-up item title #" + std::to_string((i * 7919) % kRows));
        item.size = Text(std::to_string(i % 997) + (i % 3 ? " MB" : " GB"));
        item.ageText = u"3 Days";
        item.link = Text("http://feeds.example.org/item/" + std::to_string(i));
        item.url = item.link + u".torrent";
    }
    QTableView view;
    view.verticalHeader()->hide();
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        RssItemRowsModel model;
        view.setModel(&model);
        if (sort) model.Merge(items);
        QApplication::processEvents();
        state.ResumeTiming();
        if (sort) {
            model.Sort(column, 1);
        } else {
            model.Merge(items);
        }
        QApplication::processEvents();
        state.PauseTiming();
        view.setModel(nullptr);
        state.ResumeTiming();
    }
    static const char* const kLabels[] = {"items: first list", "items: sorted by name",
                                          "items: sorted by size"};
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_ItemRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("goal: at most 100 ms of the UI thread per applied reply\n");
    return 0;
}
