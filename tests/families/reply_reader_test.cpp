// The two readers under the reading rules, the corpus the fuzzer grew (replayed through the same
// pipeline), and the refresh that skips a byte-identical task-list reply.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "api/families/family_parsers.h"
#include "api/families/notifications.h"
#include "api/families/reply_document.h"
#include "api/families/reply_read.h"
#include "api/request/reply_check.h"
#include "fuzz/replies/reply_pipeline.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using Reader = reply::Document::Reader;

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const fs::path kFuzzDir = TANDREL_REPLY_FUZZ_DIR;

TEST(ReplyCorpus, EveryInputReadsAlikeWithBothReaders) {
    size_t replayed = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        for (const fs::path& file : FilesIn(kFuzzDir / folder)) {
            SCOPED_TRACE(file.string());
            const std::string bytes = Read(file);
            EXPECT_EQ(fuzz::RunReplyPipeline(reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size()),
                      "");
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 10u);
}

// Which reader takes a reply, and that both read it alike (the pipeline compares the merged
// task lists).
TEST(ReplyReaders, StrictJsonIsReadFastAndTheRestByTheTolerantReader) {
    struct Case {
        const char* text;
        bool json;
        Reader reader;
    };
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string tooDeep = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {R"({"success":true,"files":[{"id":1,"type":"BT"}]})", true, Reader::Fast},
        {"/* note */ {\"success\": true} // trailing", true, Reader::Tree},
        {"{\"success\":true} garbage", true, Reader::Tree},
        {"{\"success\":true,\"files\":[{\"id\":2,\"owner\":\"M\xfcller\"}]}", true, Reader::Tree},
        {R"({"success":true,"files":[{"id":100000000000000000000}]})", true, Reader::Tree},
        {"42", true, Reader::Fast},
        {deep.c_str(), true, Reader::Tree},
        {tooDeep.c_str(), false, Reader::Tree},
        {"", false, Reader::Tree},
        {"<html><title>404 Not Found</title></html>", false, Reader::Tree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reply::Document document;
        EXPECT_EQ(document.Parse(c.text), c.json);
        EXPECT_EQ(document.isNull(), !c.json);
        EXPECT_EQ(document.reader(), c.reader);
        const std::string text = c.text;
        EXPECT_EQ(
            fuzz::RunReplyPipeline(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "");
    }
}

// The tolerant reader's rules, kept by the fast one: the last of two members of one name, whole
// numbers written with a fraction, and "type" wherever it stands.
TEST(ReplyReaders, FastReaderKeepsTheTolerantReadersRules) {
    const std::string text =
        R"({"a":1,"a":"late","n":3.0,"big":18446744073709551615,"neg":-1,"f":1.5,
            "files":[{"id":7,"name":"x","type":"HTTP"},{"type":"BT","id":8.0}]})";
    for (const Reader reader : {Reader::Fast, Reader::Tree}) {
        reply::Document document;
        ASSERT_TRUE(document.Parse(text, reader));
        ASSERT_EQ(document.reader(), reader);
        const reply::Node root = document.root();
        EXPECT_EQ(root["a"].String(), "late");
        EXPECT_EQ(reply::Int(root["n"]), 3);
        EXPECT_EQ(root["big"].UInt64(), 18446744073709551615u);
        EXPECT_EQ(reply::Int(root["big"]), std::nullopt);
        EXPECT_EQ(root["neg"].UInt64(), std::nullopt);
        EXPECT_EQ(reply::Int(root["f"]), std::nullopt);
        EXPECT_EQ(reply::Real(root["f"]), 1.5);
        EXPECT_EQ(reply::TakenCount(reply::Array(root, "files")), 2u);
        EXPECT_EQ(reply::Array(root, "a"), nullptr);
    }
    const std::string list(text);
    EXPECT_EQ(fuzz::RunReplyPipeline(reinterpret_cast<const uint8_t*>(list.data()), list.size()),
              "");
}

struct ListRun {
    std::unique_ptr<ApiRequest> request;
    std::vector<TaskRecord> tasks;
};

// A torrent-list refresh as the dispatcher runs it after the transfer (the envelope check reads
// the reply when it must).
ListRun Refresh(NasSession& session, test::RecordingWindow& window, const std::string& url,
                const std::string& body) {
    const ActInfo& act = FindKind(static_cast<int>(RequestKind::TorrentList))->acts[0];
    ListRun run;
    run.request = std::make_unique<ApiRequest>(session, RequestKind::TorrentList);
    run.request->notifyWindow = std::shared_ptr<CompletionTarget>(std::shared_ptr<void>(), &window);
    run.request->transfer->url = url;
    run.request->transfer->replyBody = body;
    session.records().listStage().Advance();  // the window's request
    if (CheckReply(*run.request)) {
        ParseFamilyReply(*run.request, act);
    } else {
        FamilyActFailed(*run.request, act);
    }
    run.tasks = session.records().tasks().Read([](const TaskState& s) { return s.list.tasks; });
    return run;
}

TEST(RepeatedListReply, IsSkippedOnlyForTheSameBytesAndQuery) {
    auto session = test::ConnectedSession();
    test::RecordingWindow window;
    const std::string url = "http://nas/btdlm.cgi?act=torrent-list&filter=all&sort=name";
    const std::string list =
        R"({"success":true,"files":[{"id":1,"name":"a"},{"id":2,"name":"b"}]})";
    const std::string moved =
        R"({"success":true,"files":[{"id":1,"name":"a"},{"id":2,"name":"c"}]})";
    const std::string failed = R"({"success":false,"error_code":4})";

    struct Step {
        std::string url;
        std::string body;
        bool repeated;
        bool success;
        std::size_t tasks;
    };
    const Step steps[] = {
        {url, list, false, true, 2},         // first reply: read and merged
        {url, list, true, true, 2},          // same bytes, same query: skipped
        {url + "&x", list, false, true, 2},  // another filter or sort: read
        {url + "&x", list, true, true, 2},   // ... and then skipped in turn
        {url, list, false, true, 2},         // the applied one answered another query
        {url, failed, false, false, 2},      // a failure is never applied
        {url, list, true, true, 2},          // so the last applied one still counts
        {url, moved, false, true, 2},        // a change is read
        {url, list, false, true, 2},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        const std::size_t before = window.messages().size();
        const ListRun run = Refresh(*session, window, step.url, step.body);
        EXPECT_EQ(run.request->replyRepeated, step.repeated);
        EXPECT_EQ(run.request->success, step.success);
        EXPECT_EQ(run.request->transfer->replyParsed, !step.repeated);
        ASSERT_EQ(run.tasks.size(), step.tasks);
        if (!step.success) continue;
        // The window hears of a skipped reply as of any applied one.
        const std::vector<test::RecordingWindow::Message> messages = window.messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back(),
                  (test::RecordingWindow::Message{notice::TaskListReady{}, false}));
        EXPECT_EQ(session->records().listStage().value(), RefreshStage::Received);
        session->records().listStage().Reset();
    }
}

}  // namespace
}  // namespace tandrel
