#include <gtest/gtest.h>

#include <ostream>

#include <curl/curl.h>

#include "api/families/notifications.h"
#include "api/families/record_limits.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RecordingWindow;
using test::ReplyFile;
using test::RunAct;
using Message = RecordingWindow::Message;

// Copies the tasks out, so the result can be compared with the list after a later request.
std::vector<TaskRecord> Tasks(const NasSession& session) {
    return session.records().tasks().Read([](const TaskState& s) { return s.list.tasks; });
}

// Keys in list order; they identify the tasks compactly where the remaining members do not matter.
std::vector<std::u16string> Keys(const NasSession& session) {
    std::vector<std::u16string> keys;
    for (const TaskRecord& task : Tasks(session))
        keys.push_back(task.taskKey);
    return keys;
}

// Writes the id straight into the details record without a details request. The tests use it
// because the notify value for a shorter list depends on that id.
void SetDetailsTaskId(NasSession& session, const std::u16string& id) {
    session.records().tasks().Write([&](TaskState& s) { s.details.taskId = id; });
}

// A background poll as the panel makes it: the stage goes to Requested before the request.
std::unique_ptr<ApiRequest> Poll(NasSession& session, const std::string& reply,
                                 RecordingWindow* window) {
    // Works from Idle only, so a test that polls twice calls Reset in between; the first poll
    // leaves the stage at Received.
    session.records().listStage().Advance();
    return RunAct(session, RequestKind::TorrentList, ActRun{reply, nullptr, window});
}

TEST(TaskListTest, FillsTheListFromACapturedReply) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    Poll(*session, ReplyFile("torrent_list_7.json"), &window);

    const std::vector<TaskRecord> tasks = Tasks(*session);
    ASSERT_EQ(tasks.size(), 7u);
    TaskRecord first;
    first.taskKey = u"3";
    first.name = u"debian-12.5.0-amd64-netinst.iso";
    first.position = 1;
    first.size = u"658 MB";
    first.percent = u"42.5%";
    first.download = u"1.1 MB/s";
    first.upload = u"30 KB/s";
    first.etaText = u"0:05:12";
    first.status = u"Downloading";
    first.owner = u"admin";
    first.type = u"BT";
    EXPECT_EQ(tasks[0], first);
    EXPECT_EQ(tasks[1].name, u"\u4e2d\u6587\u8d44\u6599.zip");  // user text in UTF-8
    EXPECT_EQ(tasks[6].name, u"caf\u00e9 music");
    EXPECT_EQ(tasks[2].eta, 3600);
    EXPECT_EQ(tasks[2].etaText, u"");
    EXPECT_EQ(tasks[5].type, u"");  // no "type": a BitTorrent task
    EXPECT_EQ(Keys(*session),
              (std::vector<std::u16string>{u"3", u"7", u"HF12", u"HF13", u"21", u"22", u"30"}));
    session->records().tasks().Read([](const TaskState& s) {
        EXPECT_EQ(s.list.totalDownloadSpeed, u"1.2 MB/s");
        EXPECT_EQ(s.list.totalUploadSpeed, u"35 KB/s");
    });
    EXPECT_EQ(session->records().listStage().value(), RefreshStage::Received);
    EXPECT_EQ(window.messages(),
              (std::vector<Message>{{notice::TaskListReady{TaskListChange::kInPlace}, false}}));
}

// One element merged into a record that already holds a task: each case gives the element and
// what the record must hold afterwards.
struct MemberCase {
    const char* name;
    // Raw JSON pasted into the files array, so a case can also supply something that is not an
    // object, such as 17.
    std::string element;
    // The complete record after the merge, so a member that changes by mistake fails the case as
    // well.
    TaskRecord expected;
};

void PrintTo(const MemberCase& c, std::ostream* os) {
    *os << c.name;
}

// Must match what the first reply in MergesIntoTheHeldRecord produces, since each case is
// described as a difference from it. Change the two together.
TaskRecord Held() {
    TaskRecord r;
    r.taskKey = u"5";
    r.name = u"old";
    r.position = 9;
    r.size = u"1 MB";
    r.percent = u"1%";
    r.download = u"1 KB/s";
    r.upload = u"2 KB/s";
    r.eta = 0;
    r.etaText = u"--";
    r.status = u"Downloading";
    r.owner = u"admin";
    r.type = u"BT";
    return r;
}

// Takes a plain function pointer, which is why the lambdas in the cases must not capture anything.
TaskRecord HeldWith(void (*change)(TaskRecord&)) {
    TaskRecord r = Held();
    change(r);
    return r;
}

class TaskMemberTest : public ::testing::TestWithParam<MemberCase> {};

TEST_P(TaskMemberTest, MergesIntoTheHeldRecord) {
    // Some case strings are split in two because a hex escape takes in as many hex digits as
    // follow: without the split, the c after \xE9 and the b after \xFF would become part of the
    // escape.
    const MemberCase& c = GetParam();
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::TorrentList,
           ActRun{R"({"success":true,"files":[{"id":5,"name":"old","position":9,"size":"1 MB",
                 "percent":"1%","download":"1 KB/s","upload":"2 KB/s","eta":"--",
                 "status":"Downloading","owner":"admin","type":"BT"}]})"});
    // Confirms the starting record before the merge, so a wrong baseline is not mistaken for a
    // merge error. at(0) throws on an empty list, where plain indexing would be undefined.
    ASSERT_EQ(Tasks(*session).at(0), Held());

    // Again a single element, so the list does not shrink and the record is merged rather than
    // rebuilt.
    RunAct(*session, RequestKind::TorrentList,
           ActRun{R"({"success":true,"files":[)" + c.element + "]}"});
    // The key needs id and type from the same element: id 12 with HTTP gives HF12, while id 12
    // alone gives 12 and leaves the held type BT. 12.0 counts as an integer, but 12.5 and the text
    // "6" leave key 5. A numeric eta blanks the text form, whereas a text eta leaves the number
    // alone.
    EXPECT_EQ(Tasks(*session).at(0), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TaskMemberTest, ::testing::Values(
    MemberCase{"empty_element_changes_nothing", "{}", Held()},
    MemberCase{"element_not_an_object", "17", Held()},
    MemberCase{"wrong_types_are_skipped",
               R"({"id":"6","name":5,"position":"3","size":1,"percent":null,"download":[],
                  "upload":{},"eta":true,"status":2,"owner":false,"type":7})",
               Held()},
    MemberCase{"http_type_gives_hf_key_though_id_sorts_first",
               R"({"id":12,"type":"HTTP"})",
               HeldWith([](TaskRecord& r) { r.taskKey = u"HF12"; r.type = u"HTTP"; })},
    MemberCase{"missing_type_gives_plain_key", R"({"id":12})",
               HeldWith([](TaskRecord& r) { r.taskKey = u"12"; })},
    MemberCase{"type_of_wrong_type_counts_as_missing", R"({"id":12,"type":1})",
               HeldWith([](TaskRecord& r) { r.taskKey = u"12"; })},
    MemberCase{"integral_real_id", R"({"id":12.0})",
               HeldWith([](TaskRecord& r) { r.taskKey = u"12"; })},
    MemberCase{"fraction_id_is_skipped", R"({"id":12.5})", Held()},
    MemberCase{"large_id", R"({"id":4294967296})",
               HeldWith([](TaskRecord& r) { r.taskKey = u"4294967296"; })},
    MemberCase{"numeric_eta_replaces_text_form", R"({"eta":3600})",
               HeldWith([](TaskRecord& r) { r.eta = 3600; r.etaText = u""; })},
    MemberCase{"text_eta", R"({"eta":"1:00:00"})",
               HeldWith([](TaskRecord& r) { r.etaText = u"1:00:00"; })},
    MemberCase{"ansi_bytes_in_status", "{\"status\":\"T\xE9l\xE9" "charg\xE9\"}",
               HeldWith([](TaskRecord& r) { r.status = u"T\u00e9l\u00e9charg\u00e9"; })},
    MemberCase{"utf8_name", R"({"name":"\u30c6\u30b9\u30c8 \ud83d\ude00"})",
               HeldWith([](TaskRecord& r) { r.name = u"\u30c6\u30b9\u30c8 \U0001F600"; })},
    MemberCase{"malformed_utf8_name", "{\"name\":\"a\xFF" "b\"}",
               HeldWith([](TaskRecord& r) { r.name = u"a\uFFFDb"; })},
    MemberCase{"unknown_members_are_ignored", R"({"peers":3,"zzz":"x","":1})", Held()}),
    [](const ::testing::TestParamInfo<MemberCase>& p) { return p.param.name; });
// clang-format on

TEST(TaskListTest, AStatusInAnotherCodePage) {
    // Status bytes that are not UTF-8 are decoded with the session's code page. In code page 936
    // the pair D6 D0 is the single character U+4E2D, while the default session in the cases above
    // reads E9 as an accented e.
    auto session = test::ConnectedSession("CP936");
    RunAct(*session, RequestKind::TorrentList,
           ActRun{"{\"success\":true,\"files\":[{\"id\":1,\"status\":\"\xD6\xD0\"}]}"});
    EXPECT_EQ(Tasks(*session).at(0).status, u"\u4e2d");
}

TEST(TaskListTest, ShorterListIsRebuiltAndSaysOne) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    Poll(*session, ReplyFile("torrent_list_7.json"), &window);
    session->records().listStage().Reset();
    SetDetailsTaskId(*session, u"7");

    auto request = Poll(*session, ReplyFile("torrent_list_5.json"), &window);
    EXPECT_EQ(Keys(*session), (std::vector<std::u16string>{u"3", u"7", u"HF12", u"21", u"30"}));
    EXPECT_EQ(Tasks(*session).at(2).eta, 1800);
    EXPECT_EQ(Tasks(*session).at(2).etaText, u"");
    EXPECT_EQ(window.messages().back(),
              (Message{notice::TaskListReady{TaskListChange::kRebuilt}, false}));
}

TEST(TaskListTest, ShorterListWithoutDetailsTaskSaysTwo) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    Poll(*session, ReplyFile("torrent_list_7.json"), &window);
    session->records().listStage().Reset();

    auto request = Poll(*session, ReplyFile("torrent_list_5.json"), &window);
    EXPECT_EQ(window.messages().back(),
              (Message{notice::TaskListReady{TaskListChange::kRebuiltNoDetails}, false}));
}

// The only element has nothing but an id. Merged in place it would have kept the old first task's
// name, size and status, so equality with a default record shows that a shorter list starts
// afresh.
TEST(TaskListTest, ShrinkingDropsWhatTheOldRecordsHeld) {
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::TorrentList, ActRun{ReplyFile("torrent_list_7.json")});
    RunAct(*session, RequestKind::TorrentList, ActRun{R"({"success":true,"files":[{"id":40}]})"});
    TaskRecord fresh;
    fresh.taskKey = u"40";
    EXPECT_EQ(Tasks(*session), std::vector<TaskRecord>{fresh});
}

TEST(TaskListTest, LongerListUpdatesInPlaceAndAppends) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    Poll(*session, ReplyFile("torrent_list_5.json"), &window);
    session->records().listStage().Reset();
    SetDetailsTaskId(*session, u"3");

    auto request = Poll(*session, ReplyFile("torrent_list_7.json"), &window);
    const std::vector<TaskRecord> tasks = Tasks(*session);
    ASSERT_EQ(tasks.size(), 7u);
    EXPECT_EQ(tasks[3].taskKey, u"HF13");
    EXPECT_EQ(tasks[3].status, u"Paused");
    EXPECT_EQ(tasks[6].taskKey, u"30");
    EXPECT_EQ(tasks[2].eta, 3600);  // updated from 1800
    EXPECT_EQ(window.messages().back(),
              (Message{notice::TaskListReady{TaskListChange::kInPlace}, false}));
}

TEST(TaskListTest, KeysFollowEachElementsOwnTypeWhenPlacesChange) {
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::TorrentList,
           ActRun{R"({"success":true,"files":[{"id":12,"type":"HTTP"},{"id":12}]})"});
    EXPECT_EQ(Keys(*session), (std::vector<std::u16string>{u"HF12", u"12"}));
    // The first element now lacks a type while its place holds an HTTP task. The key becomes plain
    // 12, because it follows the element's own type and not the held one.
    RunAct(*session, RequestKind::TorrentList,
           ActRun{R"({"success":true,"files":[{"id":12},{"id":12,"type":"FTP"}]})"});
    EXPECT_EQ(Keys(*session), (std::vector<std::u16string>{u"12", u"HF12"}));
    // Repeating the reply checks that a type still held from an earlier reply does not creep back
    // into the key on a later merge.
    RunAct(*session, RequestKind::TorrentList,
           ActRun{R"({"success":true,"files":[{"id":12},{"id":12,"type":"FTP"}]})"});
    EXPECT_EQ(Keys(*session), (std::vector<std::u16string>{u"12", u"HF12"}));
}

TEST(TaskListTest, ReplyWithoutTaskArrayEmptiesTheList) {
    for (const char* reply : {R"({"success":true})", R"({"success":true,"files":{"id":1}})",
                              R"({"success":true,"files":null})"}) {
        auto session = test::ConnectedSession();
        RunAct(*session, RequestKind::TorrentList, ActRun{ReplyFile("torrent_list_5.json")});
        RecordingWindow window;
        RunAct(*session, RequestKind::TorrentList, ActRun{.reply = reply, .window = &window});
        EXPECT_TRUE(Tasks(*session).empty()) << reply;
        EXPECT_EQ(window.messages(),
                  (std::vector<Message>{
                      {notice::TaskListReady{TaskListChange::kRebuiltNoDetails}, false}}))
            << reply;
        session->records().tasks().Read([&](const TaskState& s) {
            EXPECT_EQ(s.list.totalDownloadSpeed, u"") << reply;  // missing text reads empty
        });
    }
}

// Covers a refusal by the NAS, a reply without the success member, a body that is not JSON and a
// transfer that never connected. All four must leave the held tasks untouched.
TEST(TaskListTest, FailedListChangesNothingAndResetsTheStage) {
    struct Case {
        const char* name;
        std::string reply;
        // Result code of the curl transfer; 0 is CURLE_OK, meaning the reply did arrive.
        int transferResult;
    };
    const Case cases[] = {
        {"success_false", R"({"success":false,"files":[]})", 0},
        {"no_success", R"({"files":[]})", 0},
        {"html_page", "<html><title>500 Internal</title></html>", 0},
        {"nas_gone", "", CURLE_COULDNT_CONNECT},
    };
    for (const Case& c : cases) {
        auto session = test::ConnectedSession();
        RunAct(*session, RequestKind::TorrentList, ActRun{ReplyFile("torrent_list_5.json")});
        const std::vector<TaskRecord> before = Tasks(*session);
        // Reset followed by Advance puts the stage at Requested whatever the first request left
        // behind, so the Idle found afterwards is due to the failure.
        session->records().listStage().Reset();
        RecordingWindow window;
        session->records().listStage().Advance();

        RunAct(*session, RequestKind::TorrentList,
               ActRun{c.reply, nullptr, &window, 0, c.transferResult});
        EXPECT_EQ(Tasks(*session), before) << c.name;
        EXPECT_EQ(session->records().listStage().value(), RefreshStage::Idle) << c.name;
        EXPECT_TRUE(window.messages().empty()) << c.name;
    }
}

// Only the message depends on the window and on the session staying open. The reply is processed
// either way, which shows in the stored tasks in the first half and in the stage in the second.
TEST(TaskListTest, NothingIsPostedToAClosedWindowOrAClosingSession) {
    auto session = test::ConnectedSession();
    RecordingWindow gone;
    gone.exists = false;
    Poll(*session, ReplyFile("torrent_list_5.json"), &gone);
    EXPECT_TRUE(gone.messages().empty());
    EXPECT_EQ(Tasks(*session).size(), 5u);  // the list is stored all the same

    session->records().listStage().Reset();
    session->SetClosing(true);
    RecordingWindow window;
    Poll(*session, ReplyFile("torrent_list_7.json"), &window);
    EXPECT_TRUE(window.messages().empty());
    EXPECT_EQ(session->records().listStage().value(), RefreshStage::Received);
}

// Sends three elements more than the bound. The surplus is dropped without failing the request,
// and the list ends at exactly kMaxListRecords.
TEST(TaskListTest, ListStopsGrowingAtTheRecordBound) {
    std::string reply = R"({"success":true,"files":[)";
    // Empty objects suffice, because each element takes up a record even if it sets no member.
    for (std::size_t i = 0; i < kMaxListRecords + 3; ++i)
        reply += i ? ",{}" : "{}";
    reply += "]}";
    auto session = test::ConnectedSession();
    auto request = RunAct(*session, RequestKind::TorrentList, ActRun{reply});
    EXPECT_TRUE(request->success);
    EXPECT_EQ(Tasks(*session).size(), kMaxListRecords);
}

// A list read again where only some elements' bytes changed: the places left alone must end as a
// full read would make them, and the changes name exactly the places that were read.
struct SecondListCase {
    const char* name;
    std::string first;
    std::string second;
    bool listed;                         // changesListed
    std::vector<std::uint32_t> changed;  // when listed
    bool keysKept;
};

class SecondListTest : public ::testing::TestWithParam<SecondListCase> {};

struct Applied {
    std::vector<TaskRecord> tasks;
    std::vector<std::uint32_t> changed;
    std::uint64_t from = 0;
    std::uint64_t generation = 0;
    bool listed = false;
    bool keysKept = false;
};

Applied Read(const NasSession& session) {
    return session.records().tasks().Read([](const TaskState& s) {
        return Applied{s.list.tasks,     s.changedTasks,  s.changesFrom,
                       s.listGeneration, s.changesListed, s.keysKept};
    });
}

TEST_P(SecondListTest, ReadsOnlyChangedElementsAndMatchesAFullRead) {
    const SecondListCase& c = GetParam();
    auto compared = test::ConnectedSession();
    auto full = test::ConnectedSession();
    for (NasSession* session : {compared.get(), full.get()}) {
        ASSERT_TRUE(RunAct(*session, RequestKind::TorrentList, ActRun{c.first})->success);
    }
    full->records().tasks().Write([](TaskState& s) { s.spansKept = false; });
    for (NasSession* session : {compared.get(), full.get()}) {
        ASSERT_TRUE(RunAct(*session, RequestKind::TorrentList, ActRun{c.second})->success);
    }
    const Applied fast = Read(*compared);
    const Applied whole = Read(*full);
    EXPECT_EQ(fast.tasks, whole.tasks);
    EXPECT_FALSE(whole.listed);
    EXPECT_EQ(fast.listed, c.listed);
    if (c.listed) {
        EXPECT_EQ(fast.changed, c.changed);
        EXPECT_EQ(fast.from + 1, fast.generation);
        EXPECT_EQ(fast.keysKept, c.keysKept);
    }
}

const std::string kThree =
    R"({"success":true,"total_download_speed":"1 KB/s","files":[)"
    R"({"id":1,"name":"a","percent":"10%","status":"Downloading","eta":60},)"
    R"({"id":2,"name":"b","percent":"20%","status":"Paused","eta":"--"},)"
    R"({"id":3,"name":"c","type":"HTTP","percent":"30%","status":"Seeding"}]})";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SecondListTest, ::testing::Values(
    SecondListCase{"one_percent", kThree, Replaced(kThree, "20%", "21%"), true, {1}, true},
    SecondListCase{"totals_only", kThree, Replaced(kThree, "1 KB/s", "2 KB/s"), true, {}, true},
    SecondListCase{"eta_text_to_number", kThree, Replaced(kThree, R"("eta":"--")", R"("eta":5)"),
                   true, {1}, true},
    SecondListCase{"member_dropped_keeps_the_field", kThree,
                   Replaced(kThree, R"("name":"a",)", ""), true, {0}, true},
    SecondListCase{"type_changes_the_key", kThree, Replaced(kThree, R"("type":"HTTP",)", ""),
                   true, {2}, false},
    SecondListCase{"order_changed", kThree,
                   R"({"success":true,"total_download_speed":"1 KB/s","files":[)"
                   R"({"id":2,"name":"b","percent":"20%","status":"Paused","eta":"--"},)"
                   R"({"id":1,"name":"a","percent":"10%","status":"Downloading","eta":60},)"
                   R"({"id":3,"name":"c","type":"HTTP","percent":"30%","status":"Seeding"}]})",
                   true, {0, 1}, false},
    SecondListCase{"appended", kThree, Replaced(kThree, "]}", R"(,{"id":4,"name":"d"}]})"),
                   true, {3}, true},
    SecondListCase{"blank_inside_an_element", kThree, Replaced(kThree, R"({"id":3,)", R"({ "id":3,)"),
                   true, {2}, true},
    SecondListCase{"shorter_is_read_whole", kThree,
                   Replaced(kThree, R"(,{"id":3,"name":"c","type":"HTTP","percent":"30%","status":"Seeding"})", ""),
                   false, {}, false},
    SecondListCase{"tolerant_reader_reads_whole", kThree, "/* c */" + Replaced(kThree, "20%", "22%"),
                   false, {}, false},
    SecondListCase{"after_the_tolerant_reader", "/* c */" + kThree, Replaced(kThree, "20%", "23%"),
                   false, {}, false},
    SecondListCase{"escaped_member_name", kThree, Replaced(kThree, R"("files")", R"("fil\u0065s")"),
                   false, {}, false}),
    [](const ::testing::TestParamInfo<SecondListCase>& param) { return std::string(param.param.name); });
// clang-format on

}  // namespace
}  // namespace tandrel
