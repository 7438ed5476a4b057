// What a task-list refresh costs on a NAS with 10,000 tasks: JsonCpp's parse of the reply alone,
// then the whole refresh (envelope check, parse and merge into the session's task list) the
// first time and again for an unchanged reply, and the memory the session keeps per task.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "api/families/family_parsers.h"
#include "api/request/reply_check.h"
#include "api/session/nas_session.h"
#include "bench/api/task_list_reply.h"

namespace {

using namespace tandrel;

constexpr int kTasks = 10000;

std::unique_ptr<NasSession> ConnectedSession() {
    auto session = std::make_unique<NasSession>();
    session->MarkLoggedIn(u"sid", true);
    session->SetStatus(ConnectionStatus::Connected);
    return session;
}

const ActInfo& ListAct() {
    return FindKind(static_cast<int>(RequestKind::TorrentList))->acts[0];
}

// What the dispatcher does once the transfer has brought the reply.
bool Refresh(ApiRequest& request) {
    request.transfer->ParseReply();
    if (!CheckReply(request)) return false;
    ParseFamilyReply(request, ListAct());
    return true;
}

// Each iteration times only the work on one reply; making and freeing the request (and the
// parsed tree with it) is left out, so that both measurements count the same things.
template <class Work>
void TimeReplies(benchmark::State& state, NasSession& session, std::string& body, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        auto request = std::make_unique<ApiRequest>(session, RequestKind::TorrentList);
        request->transfer->replyBody.swap(body);
        state.ResumeTiming();
        if (!work(*request)) state.SkipWithError("the reply was refused");
        state.PauseTiming();
        request->transfer->replyBody.swap(body);
        request.reset();
        state.ResumeTiming();
    }
    state.counters["reply_bytes"] = static_cast<double>(body.size());
}

void ParseOnly(benchmark::State& state, std::string body) {
    auto session = ConnectedSession();
    TimeReplies(state, *session, body,
                [](ApiRequest& request) { return request.transfer->ParseReply(); });
}

void RefreshFirstFill(benchmark::State& state, std::string body) {
    for (auto _ : state) {
        state.PauseTiming();
        auto session = ConnectedSession();
        auto request = std::make_unique<ApiRequest>(*session, RequestKind::TorrentList);
        request->transfer->replyBody.swap(body);
        state.ResumeTiming();
        if (!Refresh(*request)) state.SkipWithError("the reply was refused");
        state.PauseTiming();
        request->transfer->replyBody.swap(body);
        request.reset();
        session.reset();
        state.ResumeTiming();
    }
}

void RefreshUnchanged(benchmark::State& state, std::string body) {
    auto session = ConnectedSession();
    {
        ApiRequest first(*session, RequestKind::TorrentList);
        first.transfer->replyBody = body;
        Refresh(first);
    }
    TimeReplies(state, *session, body, Refresh);
}

// The merge alone, on a reply parsed outside the timing: shows what the fill adds.
void FillOnlyUnchanged(benchmark::State& state, std::string body) {
    auto session = ConnectedSession();
    ApiRequest request(*session, RequestKind::TorrentList);
    request.transfer->replyBody = body;
    Refresh(request);
    for (auto _ : state)
        ParseFamilyReply(request, ListAct());
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small chunks and mmapped large ones
}

std::size_t TextHeapBytes(const std::u16string& text) {
    // Short texts live inside the string object itself.
    return text.capacity() > std::u16string().capacity() ? (text.capacity() + 1) * 2 : 0;
}

struct MemoryFigures {
    double measuredPerTask = 0;  // heap growth while the list was filled
    double countedPerTask = 0;   // the records and their text buffers, added up
};

MemoryFigures MeasureMemory(const std::string& body) {
    auto session = ConnectedSession();
    ApiRequest request(*session, RequestKind::TorrentList);
    request.transfer->replyBody = body;
    request.transfer->ParseReply();
    CheckReply(request);
    const std::size_t before = HeapInUse();
    ParseFamilyReply(request, ListAct());
    const std::size_t after = HeapInUse();
    MemoryFigures figures;
    figures.measuredPerTask = static_cast<double>(after - before) / kTasks;
    const std::size_t counted = session->records().tasks().Read([](const TaskState& s) {
        std::size_t bytes = s.list.tasks.capacity() * sizeof(TaskRecord);
        for (const TaskRecord& t : s.list.tasks) {
            for (const std::u16string* text :
                 {&t.taskKey, &t.name, &t.size, &t.percent, &t.download, &t.upload, &t.etaText,
                  &t.status, &t.owner, &t.type}) {
                bytes += TextHeapBytes(*text);
            }
        }
        return bytes;
    });
    figures.countedPerTask = static_cast<double>(counted) / kTasks;
    return figures;
}

// Keeps the median CPU time of each benchmark for the summary: the machine may be shared, and
// the work is single-threaded, so CPU time is the steadier figure.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                !run.error_occurred) {
                milliseconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Get(const std::string& name) const {
        const auto it = milliseconds_.find(name);
        return it == milliseconds_.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> milliseconds_;
};

void Register(const char* name, void (*run)(benchmark::State&, std::string),
              const std::string& body) {
    benchmark::RegisterBenchmark(name, run, body)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string body = bench::MakeTaskListReply(kTasks);
    Register("JsonParseOnly", ParseOnly, body);
    Register("RefreshFirstFill", RefreshFirstFill, body);
    Register("RefreshUnchanged", RefreshUnchanged, body);
    Register("FillOnlyUnchanged", FillOnlyUnchanged, body);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const MemoryFigures memory = MeasureMemory(body);
    const double parse = reporter.Get("JsonParseOnly");
    const double first = reporter.Get("RefreshFirstFill");
    const double unchanged = reporter.Get("RefreshUnchanged");
    const double fill = reporter.Get("FillOnlyUnchanged");
    std::printf("\ntasks                       %d\n", kTasks);
    std::printf("reply bytes                 %zu (%.1f per task)\n", body.size(),
                static_cast<double>(body.size()) / kTasks);
    std::printf("JsonCpp parse alone         %.2f ms (CPU, median of 5)\n", parse);
    std::printf("refresh, first fill         %.2f ms  (%.2f x parse)\n", first,
                parse > 0 ? first / parse : 0);
    std::printf("refresh, unchanged reply    %.2f ms  (%.2f x parse)\n", unchanged,
                parse > 0 ? unchanged / parse : 0);
    std::printf("merge alone, unchanged      %.2f ms\n", fill);
    std::printf(
        "session memory per task     %.0f bytes measured, %.0f bytes counted "
        "(record %zu)\n",
        memory.measuredPerTask, memory.countedPerTask, sizeof(TaskRecord));
    std::printf("aim: refresh under 1.5 x parse: %s\n",
                parse > 0 && first < 1.5 * parse && unchanged < 1.5 * parse ? "met" : "NOT met");
    return 0;
}
