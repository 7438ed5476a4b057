// What a task-list refresh costs on a NAS with 10,000 tasks, with each reader side by side (the
// tolerant JsonCpp tree and the fast reader): the parse of the reply alone, then the whole
// refresh (envelope check, parse and merge into the session's task list) the first time and
// again for a reply that changed, and for a byte-identical reply, which is not read at all;
// also the memory the session keeps per task.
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
#include "api/families/reply_document.h"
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

using Reader = reply::Document::Reader;

bool Parse(ApiRequest& request, Reader reader) {
    HttpTransfer& transfer = *request.transfer;
    transfer.replyBody.reserve(transfer.replyBody.size() + reply::kReadPadding);
    transfer.replyParsed = transfer.replyJson.Parse(transfer.replyBody, reader);
    return transfer.replyParsed;
}

// What the dispatcher does once the transfer has brought the reply; `reader` nullptr leaves the
// reading to the envelope check, which skips a reply it has applied before.
bool Refresh(ApiRequest& request, const Reader* reader) {
    if (reader) Parse(request, *reader);
    if (!CheckReply(request)) return false;
    ParseFamilyReply(request, ListAct());
    return true;
}

// The same list with every task's speeds and percent moved: a reply that must be read.
std::string Moved(const std::string& body) {
    std::string moved = body;
    for (char& c : moved) {
        if (c == '%')
            c = '#';
        else if (c == '#')
            c = '%';
    }
    return moved;
}

// Each iteration times only the work on one reply (`body` and `next` in turn); making and
// freeing the request (and the parsed tree with it) is left out, so that both measurements count
// the same things. The work may keep the transfer's bytes (the applied list does).
template <class Work>
void TimeReplies(benchmark::State& state, NasSession& session, const std::string& body,
                 const std::string& next, Work work) {
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto request = std::make_unique<ApiRequest>(session, RequestKind::TorrentList);
        request->transfer->replyBody = (flip = !flip) ? next : body;
        state.ResumeTiming();
        if (!work(*request)) state.SkipWithError("the reply was refused");
        state.PauseTiming();
        request.reset();
        state.ResumeTiming();
    }
    state.counters["reply_bytes"] = static_cast<double>(body.size());
}

template <Reader kReader>
void ParseOnly(benchmark::State& state, std::string body) {
    auto session = ConnectedSession();
    TimeReplies(state, *session, body, body,
                [](ApiRequest& request) { return Parse(request, kReader); });
}

template <Reader kReader>
void RefreshFirstFill(benchmark::State& state, std::string body) {
    const Reader reader = kReader;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = ConnectedSession();
        auto request = std::make_unique<ApiRequest>(*session, RequestKind::TorrentList);
        request->transfer->replyBody = body;
        state.ResumeTiming();
        if (!Refresh(*request, &reader)) state.SkipWithError("the reply was refused");
        state.PauseTiming();
        request.reset();
        session.reset();
        state.ResumeTiming();
    }
}

// Replies that alternate between two lists, so that each one is read and merged.
template <Reader kReader>
void RefreshChanged(benchmark::State& state, std::string body) {
    const Reader reader = kReader;
    auto session = ConnectedSession();
    TimeReplies(state, *session, body, Moved(body),
                [&](ApiRequest& request) { return Refresh(request, &reader); });
}

void RefreshIdentical(benchmark::State& state, std::string body) {
    auto session = ConnectedSession();
    {
        ApiRequest first(*session, RequestKind::TorrentList);
        first.transfer->replyBody = body;
        Refresh(first, nullptr);
    }
    TimeReplies(state, *session, body, body, [](ApiRequest& r) { return Refresh(r, nullptr); });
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
    double changed = 0;
    double merge = 0;  // the changed refresh without its parse
};

// The measurements of one reader taken in turn, round after round, so that whatever else the
// machine does weighs on all alike; the medians go into the summary.
RoundFigures MeasureInRounds(const std::string& body, Reader reader, int rounds) {
    std::vector<double> parse, first, changed, merge;
    auto steady = ConnectedSession();
    const std::string moved = Moved(body);
    bool flip = false;
    auto timed = [&](NasSession& session, const std::string& text, bool refresh) {
        auto request = std::make_unique<ApiRequest>(session, RequestKind::TorrentList);
        request->transfer->replyBody = text;
        const double start = ThreadCpuMilliseconds();
        if (refresh) {
            Refresh(*request, &reader);
        } else {
            Parse(*request, reader);
        }
        return ThreadCpuMilliseconds() - start;
    };
    for (int i = 0; i < rounds; ++i) {
        parse.push_back(timed(*steady, body, false));
        {
            // A new session, gone again before the next measurement.
            auto fresh = ConnectedSession();
            first.push_back(timed(*fresh, body, true));
        }
        flip = !flip;
        const std::string& next = flip ? moved : body;
        changed.push_back(timed(*steady, next, true));
        ApiRequest parsed(*steady, RequestKind::TorrentList);
        parsed.transfer->replyBody = flip ? body : moved;
        Parse(parsed, reader);
        CheckReply(parsed);
        const double start = ThreadCpuMilliseconds();
        ParseFamilyReply(parsed, ListAct());
        merge.push_back(ThreadCpuMilliseconds() - start);
        flip = !flip;
    }
    return {Median(parse), Median(first), Median(changed), Median(merge)};
}

// A byte-identical reply after the list was merged from it.
double MeasureIdentical(const std::string& body, int rounds) {
    auto session = ConnectedSession();
    std::vector<double> spent;
    for (int i = 0; i <= rounds; ++i) {
        ApiRequest request(*session, RequestKind::TorrentList);
        request.transfer->replyBody = body;
        const double start = ThreadCpuMilliseconds();
        Refresh(request, nullptr);
        if (i > 0) spent.push_back(ThreadCpuMilliseconds() - start);
    }
    return Median(spent);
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
    Parse(request, Reader::Fast);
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

void PrintReader(const char* name, const RoundFigures& r, double treeParse) {
    std::printf(
        "%-9s parse alone %7.2f ms (%5.2f x tree parse) | refresh first fill %7.2f ms "
        "(%4.2f x own parse) | refresh changed %7.2f ms (%4.2f x own parse) | merge "
        "%6.2f ms\n",
        name, r.parse, treeParse > 0 ? r.parse / treeParse : 0, r.first,
        r.parse > 0 ? r.first / r.parse : 0, r.changed, r.parse > 0 ? r.changed / r.parse : 0,
        r.merge);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string body = bench::MakeTaskListReply(kTasks);
    Register("TreeParseOnly", ParseOnly<Reader::Tree>, body);
    Register("FastParseOnly", ParseOnly<Reader::Fast>, body);
    Register("TreeRefreshFirstFill", RefreshFirstFill<Reader::Tree>, body);
    Register("FastRefreshFirstFill", RefreshFirstFill<Reader::Fast>, body);
    Register("TreeRefreshChanged", RefreshChanged<Reader::Tree>, body);
    Register("FastRefreshChanged", RefreshChanged<Reader::Fast>, body);
    Register("RefreshIdentical", RefreshIdentical, body);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kRounds = 21;
    const MemoryFigures memory = MeasureMemory(body);
    const RoundFigures tree = MeasureInRounds(body, Reader::Tree, kRounds);
    const RoundFigures fast = MeasureInRounds(body, Reader::Fast, kRounds);
    const double identical = MeasureIdentical(body, kRounds);
    std::printf("\ntasks %d, reply %zu bytes (%.1f per task); thread CPU, medians of %d rounds\n",
                kTasks, body.size(), static_cast<double>(body.size()) / kTasks, kRounds);
    PrintReader("tree", tree, tree.parse);
    PrintReader("fast", fast, tree.parse);
    std::printf("refresh of a byte-identical reply (not read): %.3f ms\n", identical);
    std::printf("refresh changed, fast against tree: %.1f x faster\n",
                fast.changed > 0 ? tree.changed / fast.changed : 0);
    std::printf(
        "session memory per task     %.0f bytes measured, %.0f bytes counted "
        "(record %zu)\n",
        memory.measuredPerTask, memory.countedPerTask, sizeof(TaskRecord));
    return 0;
}
