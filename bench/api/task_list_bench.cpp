// What a task-list refresh costs on a NAS with 10,000 tasks: JsonCpp's parse of the reply alone,
// then the whole refresh (envelope check, parse and merge into the session's task list) the
// first time and again for an unchanged reply, and the memory the session keeps per task.
//
// The table runs each case in a loop of its own. The summary after it takes the cases in turn,
// round after round: a loop that parses one reply after another on the same heap gets the freed
// tree's memory back in scattered order and slows down (the merge, a walk of that tree, more
// than the parse), and a loop of its own would credit that to whichever case ran longest.

#include <benchmark/benchmark.h>
#include <malloc.h>  // mallinfo2

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct RoundFigures {
    double parse = 0;
    double first = 0;
    double unchanged = 0;
    double merge = 0;  // the unchanged refresh without its parse
};

// The three measurements taken in turn, round after round, so that whatever else the machine
// does weighs on all three alike; the medians go into the summary.
RoundFigures MeasureInRounds(std::string body, int rounds) {
    std::vector<double> parse, first, unchanged, merge;
    auto steady = ConnectedSession();
    {
        ApiRequest warm(*steady, RequestKind::TorrentList);
        warm.transfer->replyBody = body;
        Refresh(warm);
    }
    auto timed = [&body](NasSession& session, bool refresh) {
        auto request = std::make_unique<ApiRequest>(session, RequestKind::TorrentList);
        request->transfer->replyBody.swap(body);
        const double start = ThreadCpuMilliseconds();
        if (refresh) {
            Refresh(*request);
        } else {
            request->transfer->ParseReply();
        }
        const double spent = ThreadCpuMilliseconds() - start;
        request->transfer->replyBody.swap(body);
        return spent;
    };
    for (int i = 0; i < rounds; ++i) {
        parse.push_back(timed(*steady, false));
        {
            // A new session, gone again before the next measurement.
            auto fresh = ConnectedSession();
            first.push_back(timed(*fresh, true));
        }
        unchanged.push_back(timed(*steady, true));
        ApiRequest parsed(*steady, RequestKind::TorrentList);
        parsed.transfer->replyBody = body;
        parsed.transfer->ParseReply();
        CheckReply(parsed);
        const double start = ThreadCpuMilliseconds();
        ParseFamilyReply(parsed, ListAct());
        merge.push_back(ThreadCpuMilliseconds() - start);
    }
    return {Median(parse), Median(first), Median(unchanged), Median(merge)};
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const MemoryFigures memory = MeasureMemory(body);
    const RoundFigures rounds = MeasureInRounds(body, 21);
    const double parse = rounds.parse;
    const double first = rounds.first;
    const double unchanged = rounds.unchanged;
    const double fill = rounds.merge;
    std::printf("\ntasks                       %d\n", kTasks);
    std::printf("reply bytes                 %zu (%.1f per task)\n", body.size(),
                static_cast<double>(body.size()) / kTasks);
    std::printf("JsonCpp parse alone         %.2f ms (thread CPU, median of 21 rounds)\n", parse);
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
