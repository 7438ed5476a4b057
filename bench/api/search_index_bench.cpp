// What reading the search index costs on a NAS that lists very many searches: the whole refresh
// (envelope check, parse, reading and merging into the session's list) for the first reply and
// for the next one with the searches in the opposite order, and how long the merge holds the
// list's lock (the window's reads wait that long at most). The merge used to look each keyword
// up along the list: 22 s at 100,000 searches.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "api/families/family_parsers.h"
#include "api/families/reply_document.h"
#include "api/families/search_index_merge.h"
#include "api/request/reply_check.h"
#include "api/session/nas_session.h"

namespace {

using namespace tandrel;

std::unique_ptr<NasSession> ConnectedSession() {
    auto session = std::make_unique<NasSession>();
    session->MarkLoggedIn(u"sid", true);
    session->SetStatus(ConnectionStatus::Connected);
    return session;
}

// `count` searches, in their order or the opposite one.
std::string IndexReply(int count, bool reversed, int changeCount) {
    std::string body =
        R"({"success":true,"change_count":)" + std::to_string(changeCount) + R"(,"items":[)";
    for (int n = 0; n < count; ++n) {
        const int i = reversed ? count - 1 - n : n;
        if (n) body += ',';
        body += R"({"query":"Made-up search keyword #)" + std::to_string(i) + R"(","search_id":)" +
                std::to_string(i) + R"(,"total":)" + std::to_string(i % 40) + R"(,"finish":)" +
                (i % 3 ? "true" : "false") + "}";
    }
    return body + "]}";
}

void Refresh(NasSession& session, const std::string& body) {
    ApiRequest request(session, RequestKind::SearchIndex, args::SearchIndex{});
    request.transfer->replyBody = body;
    request.transfer->ParseReply();
    session.records().SetIndexPending(true);
    if (!CheckReply(request)) return;
    ParseFamilyReply(request, FindKind(static_cast<int>(RequestKind::SearchIndex))->acts[0]);
}

void FirstFill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string body = IndexReply(count, false, 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto session = ConnectedSession();
        state.ResumeTiming();
        Refresh(*session, body);
        state.PauseTiming();
        if (session->records().search().Read([](const SearchState& s) {
                return s.entries.size();
            }) != static_cast<size_t>(count))
            state.SkipWithError("the list was not filled");
        session.reset();
        state.ResumeTiming();
    }
}

// Every reply lists the searches in the opposite order of the last.
void ReorderedRefresh(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string forward = IndexReply(count, false, 1);
    const std::string backward = IndexReply(count, true, 2);
    auto session = ConnectedSession();
    Refresh(*session, forward);
    bool flip = false;
    for (auto _ : state)
        Refresh(*session, (flip = !flip) ? backward : forward);
}

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The merge alone, as it runs under the lock: the reply is read before.
double LockHeldMilliseconds(int count) {
    auto session = ConnectedSession();
    const reply::TextDecoder text("WINDOWS-1252");
    std::vector<double> spent;
    SearchState state;
    for (int round = 0; round < 11; ++round) {
        reply::Document document;
        std::string body = IndexReply(count, round % 2 == 1, round);
        body.reserve(body.size() + reply::kReadPadding);
        if (!document.Parse(body)) return -1;
        const SearchIndexReply read = ReadSearchIndex(document.root(), text);
        const double start = ThreadCpuMilliseconds();
        MergeSearchIndex(read, u"", state);
        if (round > 0) spent.push_back(ThreadCpuMilliseconds() - start);
    }
    std::sort(spent.begin(), spent.end());
    return spent[spent.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (auto* bench : {benchmark::RegisterBenchmark("SearchIndexFirstFill", FirstFill),
                        benchmark::RegisterBenchmark("SearchIndexReordered", ReorderedRefresh)}) {
        bench->Arg(12500)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const int count : {12500, 50000, 100000}) {
        std::printf(
            "searches %6d: merge under the list's lock %7.2f ms (median of 10, thread CPU)\n",
            count, LockHeldMilliseconds(count));
    }
    std::printf("goal: the window waits for the lock at most 100 ms\n");
    return 0;
}
