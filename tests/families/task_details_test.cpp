#include <gtest/gtest.h>

#include "api/families/notifications.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RecordingWindow;
using test::ReplyFile;
using test::RunAct;
using Message = RecordingWindow::Message;

// The lambda's deduced return type is not a reference, so the record is copied out and can be
// examined after the read has ended.
TaskDetails Details(const NasSession& session) {
    return session.records().tasks().Read([](const TaskState& s) { return s.details; });
}

std::unique_ptr<ApiRequest> Fetch(NasSession& session, int taskId, const std::string& reply,
                                  RecordingWindow* window = nullptr) {
    session.records().detailsStage().Advance();
    return RunAct(session, RequestKind::TorrentInfoByNumber,
                  ActRun{.reply = reply, .window = window, .args = args::TaskDetails{taskId}});
}

TEST(TaskDetailsTest, FirstReplyBuildsEverything) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"), &window);

    const TaskDetails d = Details(*session);
    EXPECT_EQ(d.taskId, u"3");
    EXPECT_EQ(d.downloadFolder, u"/Download/\u65e5\u672c");
    EXPECT_EQ(d.totalSize, u"658 MB");
    EXPECT_EQ(d.creationDate, u"1700000000");
    EXPECT_EQ(d.timeElapsed, u"312");        // a number, formatted
    EXPECT_EQ(d.remainingTime, u"0:05:12");  // a text, as sent
    EXPECT_EQ(d.downloaded, u"280 MB");
    EXPECT_EQ(d.uploaded, u"12 MB");
    EXPECT_EQ(d.downloadSpeed, u"1.1 MB/s");
    EXPECT_EQ(d.uploadSpeed, u"30 KB/s");
    EXPECT_EQ(d.seeds, 14);
    EXPECT_EQ(d.peers, 3);
    EXPECT_DOUBLE_EQ(d.shareRatio, 0.04);
    EXPECT_TRUE(d.hasFiles);
    EXPECT_TRUE(d.firstFill);
    EXPECT_FALSE(d.fileListFresh);  // rebuilt
    EXPECT_FALSE(d.newData);        // cleared once the host handled the message
    ASSERT_EQ(d.files.size(), 3u);
    EXPECT_EQ(d.files[0],
              (TaskFileRecord{0, u"debian/\u8aac\u660e.txt", u"2 KB", u"2 KB", u"100%", true}));
    EXPECT_EQ(d.files[1].fileSize, u"3 GB");  // a number, formatted as a size
    EXPECT_FALSE(d.files[2].wanted);
    EXPECT_EQ(session->records().detailsStage().value(), RefreshStage::Received);
    // Sent, not posted: the worker waits until the host has handled it.
    EXPECT_EQ(window.messages(), (std::vector<Message>{{notice::DetailsReady{true}, true}}));
}

TEST(TaskDetailsTest, SameTaskAgainUpdatesOnlyProgressOfItsFiles) {
    auto session = test::ConnectedSession();
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"));
    session->records().detailsStage().Reset();

    RecordingWindow window;
    Fetch(*session, 3, R"({"success":true,"downloaded":"300 MB","files":[
        {"file_id":9,"file_name":"other","file_size":"1 KB","file_downloaded":"2 KB","file_percent":"100%","file_wanted":false},
        {"file_id":9,"file_name":"other","file_size":"1 KB","file_downloaded":"300 MB","file_percent":"10%","file_wanted":false},
        {"file_downloaded":1,"file_percent":null,"file_wanted":"yes"}]})",
          &window);

    const TaskDetails d = Details(*session);
    EXPECT_EQ(d.downloaded, u"300 MB");
    EXPECT_EQ(d.totalSize, u"658 MB");  // not in this reply: kept
    EXPECT_TRUE(d.fileListFresh);       // updated in place
    ASSERT_EQ(d.files.size(), 3u);
    EXPECT_EQ(d.files[0],
              (TaskFileRecord{0, u"debian/\u8aac\u660e.txt", u"2 KB", u"2 KB", u"100%", false}));
    EXPECT_EQ(d.files[1],
              (TaskFileRecord{1, u"debian/netinst.iso", u"3 GB", u"300 MB", u"10%", false}));
    EXPECT_EQ(d.files[2], (TaskFileRecord{2, u"debian/extras.bin", u"10 MB", u"0 KB", u"0%",
                                          false}));  // wrong types: kept
    EXPECT_EQ(window.messages(), (std::vector<Message>{{notice::DetailsReady{true}, true}}));
}

// The held record is emptied before it is filled for another task, so members missing from the
// reply end up at their defaults instead of showing task 3's values.
TEST(TaskDetailsTest, AnotherTaskRebuildsAndForgetsThePrevious) {
    auto session = test::ConnectedSession();
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"));
    session->records().detailsStage().Reset();

    Fetch(*session, 7, R"({"success":true,"files":[{"file_id":5,"file_name":"b.mkv"}]})");
    const TaskDetails d = Details(*session);
    EXPECT_EQ(d.taskId, u"7");
    EXPECT_EQ(d.downloadFolder, u"");  // task 3's folder does not linger
    EXPECT_EQ(d.seeds, 0);
    ASSERT_EQ(d.files.size(), 1u);
    EXPECT_EQ(d.files[0], (TaskFileRecord{5, u"b.mkv", u"", u"", u"", false}));
    EXPECT_FALSE(d.fileListFresh);
}

// Going from three files to one rules out matching by place, so the list is rebuilt even though
// the task is the same.
TEST(TaskDetailsTest, SameTaskWithAnotherNumberOfFilesRebuilds) {
    auto session = test::ConnectedSession();
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"));
    session->records().detailsStage().Reset();
    Fetch(*session, 3, R"({"success":true,"files":[{"file_id":8,"file_name":"only"}]})");
    const TaskDetails d = Details(*session);
    ASSERT_EQ(d.files.size(), 1u);
    EXPECT_EQ(d.files[0].fileName, u"only");
    EXPECT_FALSE(d.fileListFresh);
}

// An empty array, a missing one and a value of another type are treated alike. The request itself
// succeeded, so the stage still reaches Received, but no message is sent.
TEST(TaskDetailsTest, ReplyWithoutFilesClearsAndTellsNobody) {
    for (const char* reply : {R"({"success":true,"files":[]})", R"({"success":true})",
                              R"({"success":true,"files":"none","seeds":4})"}) {
        auto session = test::ConnectedSession();
        Fetch(*session, 3, ReplyFile("torrent_info_3.json"));
        session->records().detailsStage().Reset();
        RecordingWindow window;
        Fetch(*session, 3, reply, &window);
        const TaskDetails d = Details(*session);
        EXPECT_EQ(d.taskId, u"") << reply;
        EXPECT_TRUE(d.files.empty()) << reply;
        // The third reply does send 4 seeds. They are not stored, because without files the whole
        // record is cleared.
        EXPECT_EQ(d.seeds, 0) << reply;
        EXPECT_FALSE(d.hasFiles) << reply;
        EXPECT_TRUE(window.messages().empty()) << reply;
        EXPECT_EQ(session->records().detailsStage().value(), RefreshStage::Received) << reply;
    }
}

TEST(TaskDetailsTest, MembersOfOtherTypesAreSkipped) {
    auto session = test::ConnectedSession();
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"));
    session->records().detailsStage().Reset();
    // The three empty file objects match the held count, so the record is updated in place;
    // without them it would be cleared and no old value could survive. Each other member has an
    // unusable type or value, including the negative size and the fractional peer count.
    Fetch(*session, 3, R"({"success":true,"download_dir":5,"total_size":-1,"create_date":"x",
        "time_elapsed":null,"remaining_time":[],"seeds":"1","peers":1.5,"share_ratio":"2",
        "files":[{},{},{}]})");
    const TaskDetails d = Details(*session);
    EXPECT_EQ(d.downloadFolder, u"/Download/\u65e5\u672c");
    EXPECT_EQ(d.totalSize, u"658 MB");
    EXPECT_EQ(d.creationDate, u"1700000000");
    EXPECT_EQ(d.timeElapsed, u"312");
    EXPECT_EQ(d.remainingTime, u"0:05:12");
    EXPECT_EQ(d.seeds, 14);
    EXPECT_EQ(d.peers, 3);
    EXPECT_DOUBLE_EQ(d.shareRatio, 0.04);
}

TEST(TaskDetailsTest, IntegerShareRatioAndNumericTotalSize) {
    auto session = test::ConnectedSession();
    // The single empty file is needed because a reply without files clears the record. An integer
    // ratio is accepted as a real number, and 1500000 becomes "1.5 MB", so sizes are counted in
    // steps of 1000.
    Fetch(*session, 1, R"({"success":true,"share_ratio":2,"total_size":1500000,"files":[{}]})");
    const TaskDetails d = Details(*session);
    EXPECT_DOUBLE_EQ(d.shareRatio, 2.0);
    EXPECT_EQ(d.totalSize, u"1.5 MB");
}

// A failed request differs from a reply without files: the three held files stay, and the stage
// falls back to Idle instead of reaching Received.
TEST(TaskDetailsTest, FailureResetsTheStageAndKeepsTheRecord) {
    auto session = test::ConnectedSession();
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"));
    session->records().detailsStage().Reset();
    RecordingWindow window;
    Fetch(*session, 3, R"({"success":false,"error_code":5100})", &window);
    EXPECT_EQ(Details(*session).files.size(), 3u);
    EXPECT_EQ(session->records().detailsStage().value(), RefreshStage::Idle);
    EXPECT_TRUE(window.messages().empty());
}

TEST(TaskDetailsTest, ClosingSessionSendsNothingAndKeepsNewData) {
    auto session = test::ConnectedSession();
    // Set before the fetch so that the reply arrives in a closing session. The details are stored,
    // but newData stays true because it is cleared only after the window has handled the message,
    // and none is sent.
    session->SetClosing(true);
    RecordingWindow window;
    Fetch(*session, 3, ReplyFile("torrent_info_3.json"), &window);
    EXPECT_TRUE(window.messages().empty());
    EXPECT_TRUE(Details(*session).newData);
}

}  // namespace
}  // namespace tandrel
