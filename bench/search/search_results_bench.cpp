// A search whose 5,000 results arrive in 50 batches of 100: the cost of appending one batch to
// the results list on screen, with none, a fifth, half and nearly all of the results shown
// already. The append should cost the same at every point: it touches only the new rows.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/families/search_records.h"
#include "ui/search/search_result_model.h"

namespace tandrel {
namespace {

constexpr int kBatch = 100;

std::u16string Text(const char* prefix, int value) {
    std::u16string text;
    for (char c : std::string(prefix) + std::to_string(value))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

std::vector<SearchResultRecord> Results(int first, int count) {
    std::vector<SearchResultRecord> results(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SearchResultRecord& r = results[static_cast<size_t>(i)];
        r.title = Text("Made-up result title number ", first + i);
        r.category = u"Software";
        r.size = u"1.25 GB";
        r.seeds = (first + i) % 7 == 0 ? -1 : first + i;
        r.peers = 12;
        r.ageText = u"3 days";
        r.site = u"site-a";
        r.torrent = Text("http://127.0.0.1/sim/torrents/", first + i);
    }
    return results;
}

void BM_AppendBatch(benchmark::State& state) {
    const int shown = static_cast<int>(state.range(0));
    SearchResultModel model;
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();  // as in the results pane
    view.resize(800, 600);
    view.show();
    const std::vector<SearchResultRecord> before = Results(0, shown);
    const std::vector<SearchResultRecord> batch = Results(shown, kBatch);
    for (auto _ : state) {
        state.PauseTiming();
        model.Clear();
        model.Append(before);
        QApplication::processEvents();
        state.ResumeTiming();
        model.Append(batch);
        QApplication::processEvents();  // the view takes the new rows
    }
    state.counters["rows_shown_before"] = shown;
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_AppendBatch)->Arg(0)->Arg(1000)->Arg(2500)->Arg(4900)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
