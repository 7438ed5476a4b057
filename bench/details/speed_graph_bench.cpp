// What one refresh of the shown Speed tab costs: a full six-hour history thinned to the graph's
// points and drawn into a 700 x 200 picture, for each span; the same with Qt Charts (two line
// series over two area series and their axes) when it is installed; and making each graph.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <cmath>
#include <memory>

#include "api/families/speed_log.h"
#include "api/families/task_records.h"
#include "core/values/speed_history.h"
#include "ui/details/speed_graph.h"

#ifdef TANDREL_BENCH_QT_CHARTS
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#endif

namespace tandrel {
namespace {

// Both graphs are drawn at this size, so that the figures for QPainter and Qt Charts compare the
// same area.
constexpr int kWidth = 700;
constexpr int kHeight = 200;
// Milliseconds since the epoch. A fixed start instead of the clock gives each run the same samples
// and time axis.
constexpr std::int64_t kStart = 1'800'000'000'000;

// Built on the first call and shared from then on. Downloads stay between 2.7e7 and 5.3e7 and
// uploads between 7e6 and 1.3e7, so no sample is negative; the slow wave shapes the curve and the
// quick one gives the thinning peaks to work on.
const SpeedHistory& FullHistory() {
    static const SpeedHistory history = [] {
        SpeedHistory h;
        for (std::size_t i = 0; i < SpeedHistory::kCapacity; ++i) {
            const double t = static_cast<double>(i);
            h.Add(kStart + static_cast<std::int64_t>(i) * SpeedHistory::kPollMs,
                  4e7 + 1e7 * std::sin(t / 50) + 3e6 * std::sin(t / 3),
                  1e7 + 3e6 * std::cos(t / 70));
        }
        return h;
    }();
    return history;
}

// The newest sample's time stands in for the clock, so a span always ends on data. The index needs
// a history that is not empty.
std::int64_t Now() {
    return FullHistory().at(FullHistory().size() - 1).timeMs;
}

// The benchmark argument is in minutes: 5 gives 300,000 ms, and 360 gives 21,600,000 ms, the full
// six hours.
std::int64_t SpanMs(const benchmark::State& state) {
    return state.range(0) * 60'000;
}

void BM_QPainterRefresh(benchmark::State& state) {
    CSpeedGraph graph;
    graph.resize(kWidth, kHeight);
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // SetData consumes the view, so each pass thins the history again, as a refresh does.
        SpeedView view = FullHistory().View(Now(), SpanMs(state), graph.PointsWanted());
        graph.SetData(std::move(view), {}, Now(), SpanMs(state), {});
        // render() paints at once and needs no shown window; update() would only queue a paint for
        // an event loop that is not running here.
        graph.render(&picture);
    }
}
BENCHMARK(BM_QPainterRefresh)->Arg(5)->Arg(30)->Arg(360)->Unit(benchmark::kMicrosecond);

// The thinning alone: what a refresh costs before anything is drawn.
void BM_View(benchmark::State& state) {
    for (auto _ : state) {
        // 350 points is half of kWidth, the same count the Qt Charts benchmarks ask for.
        benchmark::DoNotOptimize(FullHistory().View(Now(), SpanMs(state), 350));
    }
}
BENCHMARK(BM_View)->Arg(5)->Arg(30)->Arg(360)->Unit(benchmark::kMicrosecond);

// What recording a poll of 10,000 moving tasks costs (the panel does it with the tab hidden too).
void BM_SumTenThousandTasks(benchmark::State& state) {
    std::vector<TaskRecord> tasks(10000);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].taskKey = u"1";
        // A third of the downloads are in MB/s and a fifth of the uploads are zero, so the sum
        // meets mixed units: task 15 has 1.23 MB/s down and 0 KB/s up, task 1 has 456.78 KB/s and
        // 12.5 KB/s.
        tasks[i].download = i % 3 == 0 ? u"1.23 MB/s" : u"456.78 KB/s";
        tasks[i].upload = i % 5 == 0 ? u"0 KB/s" : u"12.5 KB/s";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SumTaskSpeeds(tasks, u"77"));
    }
}
BENCHMARK(BM_SumTenThousandTasks)->Unit(benchmark::kMicrosecond);

// Construction, first layout and paint, and destruction all fall inside the timed loop; only the
// picture is reused.
void BM_QPainterMake(benchmark::State& state) {
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        CSpeedGraph graph;
        graph.resize(kWidth, kHeight);
        graph.SetData(FullHistory().View(Now(), 300'000, graph.PointsWanted()), {}, Now(), 300'000,
                      {});
        graph.render(&picture);
    }
}
BENCHMARK(BM_QPainterMake)->Unit(benchmark::kMicrosecond);

#ifdef TANDREL_BENCH_QT_CHARTS
// The chart owns the area series and axes added to it, and the view owns the chart, so the view is
// the one smart pointer and the raw pointers are valid only as long as it lives.
struct ChartGraph {
    ChartGraph() {
        chart = new QChart;
        chart->legend()->hide();
        for (int i = 0; i < 2; ++i) {
            lines[i] = new QLineSeries;
            areas[i] = new QAreaSeries(lines[i]);
            chart->addSeries(areas[i]);
        }
        time = new QDateTimeAxis;
        time->setFormat(QStringLiteral("HH:mm"));
        speed = new QValueAxis;
        chart->addAxis(time, Qt::AlignBottom);
        chart->addAxis(speed, Qt::AlignLeft);
        for (QAreaSeries* area : areas) {
            // An axis can be attached only once both it and the series belong to the chart, hence
            // this loop after the addSeries and addAxis calls.
            area->attachAxis(time);
            area->attachAxis(speed);
        }
        view = std::make_unique<QChartView>(chart);
        view->setRenderHint(QPainter::Antialiasing);
        view->resize(kWidth, kHeight);
    }
    void Set(const SpeedView& v, std::int64_t now, std::int64_t span) {
        QList<QPointF> down, up;
        down.reserve(static_cast<qsizetype>(v.points.size()));
        up.reserve(static_cast<qsizetype>(v.points.size()));
        for (const SpeedPoint& p : v.points) {
            down.append(QPointF(static_cast<qreal>(p.timeMs), p.download));
            up.append(QPointF(static_cast<qreal>(p.timeMs), p.upload));
        }
        // replace() swaps all points with one change signal; appending them one by one would
        // signal for each.
        lines[0]->replace(down);
        lines[1]->replace(up);
        time->setRange(QDateTime::fromMSecsSinceEpoch(now - span),
                       QDateTime::fromMSecsSinceEpoch(now));
        // The larger of the two peaks sets the scale, so both curves fit on the one speed axis.
        speed->setRange(0, SpeedAxisTop(std::max(v.peakDownload, v.peakUpload)));
    }
    QChart* chart = nullptr;
    QLineSeries* lines[2] = {};
    QAreaSeries* areas[2] = {};
    QDateTimeAxis* time = nullptr;
    QValueAxis* speed = nullptr;
    std::unique_ptr<QChartView> view;
};

void BM_QtChartsRefresh(benchmark::State& state) {
    ChartGraph graph;
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        graph.Set(FullHistory().View(Now(), SpanMs(state), kWidth / 2), Now(), SpanMs(state));
        // QGraphicsView has its own render() that hides the QWidget one and takes a painter; the
        // cast reaches the version that draws a widget into an image.
        static_cast<QWidget*>(graph.view.get())->render(&picture);
    }
}
BENCHMARK(BM_QtChartsRefresh)->Arg(5)->Arg(30)->Arg(360)->Unit(benchmark::kMicrosecond);

void BM_QtChartsMake(benchmark::State& state) {
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ChartGraph graph;
        graph.Set(FullHistory().View(Now(), 300'000, kWidth / 2), Now(), 300'000);
        static_cast<QWidget*>(graph.view.get())->render(&picture);
    }
}
BENCHMARK(BM_QtChartsMake)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace tandrel

int main(int argc, char** argv) {
    // This must come before QApplication, which picks its platform plugin while it is constructed.
    // It replaces any value already set, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
