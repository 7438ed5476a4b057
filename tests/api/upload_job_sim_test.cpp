// The torrent upload engine against a simulated NAS: both steps for files, torrent URLs and
// magnet links, what a failed item is called, when the add step asks and when it stops.

#include <filesystem>
#include <fstream>

#include "api/session/nas_session.h"
#include "api/transport/url_escape.h"
#include "api/upload/upload_job.h"
#include "core/text/text_codec.h"
#include "sim/bencode/torrent_maker.h"
#include "sim/nas_simulator.h"
#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

// Runs UploadJob in its two steps, RunUploads and then AddUploaded, with a logged-in session on
// the simulated NAS. The fixture writes real and broken torrent files into a folder of its own and
// hands the job a lookup that yields the session. Results are checked on three sides: the job's
// items, the requests the simulator logged and the messages that reached the sink. Some tests put
// a request runner between job and session, to count requests or to slip others in between.
class RecordingAsker : public ContentAsker {
  public:
    bool AskContents(UploadItem& item, const std::u16string& defaultFolder) override {
        asked.push_back(item.source);
        folders.push_back(defaultFolder);
        // The answer no leaves the item out of the add step, so a test can tell asked items from
        // those added directly.
        return false;
    }
    std::vector<std::u16string> asked;
    std::vector<std::u16string> folders;
};

class UploadJobTest : public SimTest {
  protected:
    // The order counts: the base class sets up the simulator that Connection() describes, the
    // login needs the connection, and the log is cleared last so that the counts in the tests
    // start at zero.
    void SetUp() override {
        SimTest::SetUp();
        // The test's name is part of the folder, so different tests running at once in separate
        // processes don't delete each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("upload-job-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        session_.SetConnection(Connection());
        session_.SetMessageSink(&sink_);
        ASSERT_TRUE(session_.RunRequest(RequestKind::Login, {}, nullptr, false));
        sim_->ClearRequests();
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload is used so that a folder that can't be removed doesn't throw out
        // of the teardown and skip the base class's part.
        std::filesystem::remove_all(dir_, ignored);
        SimTest::TearDown();
    }

    // A single-file .torrent for a payload called `name`; its path.
    std::u16string WriteTorrent(const std::string& name) {
        const std::filesystem::path path = dir_ / (name + ".torrent");
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before its path is handed out.
        std::ofstream(path, std::ios::binary)
            << sim::MakeTorrentFile({name, {{name, 500000}}, false});
        return FromUtf8(path.string());
    }
    std::u16string WriteJunk(const std::string& name) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path) << "not bencode";
        return FromUtf8(path.string());
    }
    // The job gets a function and not a pointer, so the session can vanish between two steps;
    // AJobWhoseNasWentAwayTriesNothing makes use of that.
    UploadJob::SessionLookup Lookup() {
        return [this] { return &session_; };
    }
    // Bodies of the torrent-add requests alone, in the order the simulator logged them. Uploads
    // and adds by URL are left out.
    std::vector<std::string> AddBodies() const {
        std::vector<std::string> bodies;
        for (const sim::LoggedRequest& r : Requests()) {
            if (r.act == "torrent-add") bodies.push_back(r.body);
        }
        return bodies;
    }

    std::filesystem::path dir_;
    RecordingSink sink_;
    NasSession session_;
};

TEST_F(UploadJobTest, AFailedUploadIsNamedReadablyAndOnlyTheOtherIsAdded) {
    UploadJob job(Lookup(), u"/Download");
    job.SetItems({WriteTorrent("first.iso"), WriteJunk("broken.part.torrent")});
    // With the contents check off, items are added without a question, which is why AddUploaded
    // can be given a null asker.
    job.SetCheckContentsDefault(false);
    job.RunUploads(false);
    // True means that the step ran to its end, not that each item was added: the broken file is
    // still among the results.
    ASSERT_TRUE(job.AddUploaded(false, nullptr));

    const std::vector<UploadItem>& results = job.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].uploaded);
    EXPECT_TRUE(results[0].added);
    EXPECT_EQ(results[0].DisplayName(), u"first.iso");
    EXPECT_FALSE(results[1].uploaded);
    EXPECT_FALSE(results[1].added);
    // No folder and only the last extension.
    EXPECT_EQ(results[1].DisplayName(), u"broken.part");
    // The broken file is sent too, and it is the NAS that turns it down; only its add is left out.
    EXPECT_EQ(Count("torrent-upload"), 2);
    ASSERT_EQ(AddBodies().size(), 1u);
    // Start and end are compared separately because the name under which the NAS stored the upload
    // stands between them.
    EXPECT_TRUE(AddBodies()[0].starts_with("download_dir=%2FDownload&enable_top_queue=false&"))
        << AddBodies()[0];
    EXPECT_TRUE(AddBodies()[0].ends_with("&file_unwanted=")) << AddBodies()[0];
    // Nothing shown without messages.
    EXPECT_TRUE(sink_.messages().empty());
}

// Each item that does not become a task says why: the upload's failure, else the add's.
TEST_F(UploadJobTest, EveryFailedItemKnowsWhy) {
    using F = UploadFailure;
    // What must hold for the item at the same index. An item can be uploaded and still not added,
    // when the add is what fails.
    struct Expected {
        bool uploaded;
        bool added;
        UploadFailure failure;
    };
    // One job run. With FailMode::None the simulator answers the add as usual; otherwise
    // torrent-add fails in the given mode, with addCode as its code.
    struct Case {
        const char* name;
        sim::FailMode addFailure;
        int addCode;
        std::vector<std::u16string> items;
        std::vector<Expected> expected;
    };
    const std::u16string good = WriteTorrent("why-good.iso");
    // The first case lists the same good file twice. Both uploads succeed, the first add makes the
    // task, and the second finds it there, so the last item ends as uploaded, not added,
    // kAlreadyTask. In the other two cases the upload succeeds and the add's reply decides: code
    // 5605 gives kVolumeFull, a failure without a code gives kRefused.
    const Case cases[] = {
        {"each reason of the NAS and the PC",
         sim::FailMode::None,
         0,
         {good, WriteJunk("why-junk.torrent"), FromUtf8((dir_ / "why-missing.torrent").string()),
          u"http://127.0.0.1:1/nowhere.torrent", good},
         {{true, true, F::kNone},
          {false, false, F::kNotATorrent},
          {false, false, F::kUnreadable},
          {false, false, F::kRefused},
          {true, false, F::kAlreadyTask}}},
        {"volume full",
         sim::FailMode::FailWithCode,
         5605,
         {WriteTorrent("why-full.iso")},
         {{true, false, F::kVolumeFull}}},
        {"another refusal",
         sim::FailMode::Fail,
         0,
         {WriteTorrent("why-refused.iso")},
         {{true, false, F::kRefused}}},
    };
    for (const Case& c : cases) {
        // Each case starts with no failure set, so that cases can be added or moved without
        // inheriting the one before.
        sim_->ClearFailures();
        UploadJob job(Lookup(), u"/Download");
        job.SetItems(c.items);
        job.SetCheckContentsDefault(false);
        job.RunUploads(false);
        if (c.addFailure != sim::FailMode::None)
            sim_->SetFailure("torrent-add", c.addFailure, c.addCode);
        // Still true when items fail for their own reasons; the step gives false when the NAS
        // itself is lost, as in TheAddStepStopsOnceTheNasIsGone.
        ASSERT_TRUE(job.AddUploaded(false, nullptr)) << c.name;
        ASSERT_EQ(job.results().size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const UploadItem& item = job.results()[i];
            EXPECT_EQ(item.uploaded, c.expected[i].uploaded) << c.name << " #" << i;
            EXPECT_EQ(item.added, c.expected[i].added) << c.name << " #" << i;
            EXPECT_EQ(item.failure, c.expected[i].failure) << c.name << " #" << i;
        }
    }
    EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(UploadJobTest, UrlsAreToldApartByTheirExactScheme) {
    const std::u16string magnet =
        u"magnet:?xt=urn:btih:00112233445566778899aabbccddeeff00112233&dn=Magnet+Test";
    // The scheme is matched with its case, so capitals are enough to make this a file path, and
    // one that can't be read.
    const std::u16string capitals = u"HTTP://127.0.0.1/sim/torrents/orbital-linux-dvd.torrent";
    UploadJob job(Lookup(), u"/Download");
    job.SetItems({magnet, capitals});
    job.RunUploads(false);

    const std::vector<UploadItem>& results = job.results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].uploaded);
    // The name comes from the link's dn parameter, with the plus decoded to a space.
    EXPECT_EQ(results[0].DisplayName(), u"Magnet Test");
    // For a magnet link the whole link is kept as the torrent's identifier, where an uploaded file
    // has the name the NAS stored it under.
    EXPECT_EQ(results[0].torrent.torrent, magnet);
    // Taken for a local path: no second torrent-add-url, and named as a file is.
    EXPECT_EQ(Count("torrent-add-url"), 1);
    EXPECT_FALSE(results[1].uploaded);
    EXPECT_EQ(results[1].DisplayName(), u"orbital-linux-dvd");
    EXPECT_TRUE(results[0].checkContents);  // the job's default at construction
}

// The wizard's worker and a hand-off taken meanwhile share the session: each request goes with
// its own arguments, whatever the other sends in between.
TEST_F(UploadJobTest, AHandOffBetweenTheWizardsRequestsChangesNothingTheySend) {
    const std::u16string magnet =
        u"magnet:?xt=urn:btih:00112233445566778899aabbccddeeff00112233&dn=Handed+Off";
    UploadJob job(Lookup(), u"/Download/Wizard");
    job.SetItems({WriteTorrent("wizard-one.iso"), WriteTorrent("wizard-two.iso")});
    job.SetCheckContentsDefault(false);
    int handOffs = 0;
    // The runner stands in for the job's direct call of RunRequest, so the hand-off lands before
    // every request the job makes, uploads and adds alike.
    job.SetRequestRunner([&](NasSession& session, RequestKind kind, const RequestArgs& args,
                             ReplyRecord* output, bool showErrors) {
        // The hand-off runs on the UI thread while the wizard's worker is about to send.
        std::thread handOff([&] {
            // The hand-off fills a record of its own; the wizard's reply goes to output.
            AddedTorrentInfo info;
            if (session.RunRequest(RequestKind::TorrentAddUrl, args::Text{magnet}, &info, false))
                ++handOffs;
        });
        // Joining before the wizard's request fixes the order of the two, and it also lets
        // handOffs be a plain int, since the threads never touch it at the same time.
        handOff.join();
        return session.RunRequest(kind, args, output, showErrors);
    });
    job.RunUploads(false);
    ASSERT_TRUE(job.AddUploaded(false, nullptr));

    // Two uploads and two adds make four wizard requests, each with one hand-off before it.
    EXPECT_EQ(handOffs, 4);
    ASSERT_EQ(job.results().size(), 2u);
    EXPECT_EQ(job.results()[0].DisplayName(), u"wizard-one.iso");
    EXPECT_EQ(job.results()[1].DisplayName(), u"wizard-two.iso");
    EXPECT_EQ(Count("torrent-upload"), 2);
    const std::vector<std::string> adds = AddBodies();
    ASSERT_EQ(adds.size(), 2u);
    for (const std::string& body : adds) {
        EXPECT_TRUE(body.starts_with("download_dir=%2FDownload%2FWizard&")) << body;
        EXPECT_EQ(body.find("magnet"), std::string::npos) << body;
    }
    // Each add names the torrent its own upload stored, not the handed-off one.
    for (size_t i = 0; i < adds.size(); ++i) {
        // Escaped in the same way as in the body. The ampersand on either side makes the whole
        // value match, not just the beginning of a longer one.
        const std::string stored = ToUtf8(UrlEscapeSegment(job.results()[i].torrent.torrent));
        EXPECT_NE(adds[i].find("&torrent=" + stored + "&"), std::string::npos) << adds[i];
    }
}

TEST_F(UploadJobTest, TheAskerSeesOnlyItemsThatCheckContents) {
    const std::u16string a = WriteTorrent("ask-a.iso");
    const std::u16string b = WriteTorrent("direct-b.iso");
    const std::u16string c = WriteTorrent("ask-c.iso");
    UploadJob job(Lookup(), u"/Download");
    job.SetItems({a, b, c, WriteJunk("junk.torrent")});
    job.RunUploads(false);
    // Switched off after the upload and before the add: the flag is read for each item in the add
    // step, so it can still be changed between the two.
    job.results()[1].checkContents = false;
    RecordingAsker asker;
    ASSERT_TRUE(job.AddUploaded(true, &asker));

    // Only a and c are asked about: b has its check switched off, and the junk file was never
    // uploaded, so there is nothing to ask.
    EXPECT_EQ(asker.asked, (std::vector<std::u16string>{a, c}));
    // The parentheses matter: this is the folder twice, once per question.
    EXPECT_EQ(asker.folders, (std::vector<std::u16string>(2, u"/Download")));
    ASSERT_EQ(AddBodies().size(), 1u);
    EXPECT_TRUE(job.results()[1].added);
    EXPECT_FALSE(job.results()[0].added);
}

TEST_F(UploadJobTest, TheAddStepStopsOnceTheNasIsGone) {
    UploadJob job(Lookup(), u"/Download");
    job.SetItems({WriteTorrent("one.iso"), WriteTorrent("two.iso"), WriteTorrent("three.iso")});
    job.SetCheckContentsDefault(false);
    job.RunUploads(false);
    // All three uploads must have worked, or the add step would have fewer than three items to
    // give up.
    ASSERT_EQ(Count("torrent-upload"), 3);
    int addsTried = 0;
    job.SetRequestRunner([&addsTried](NasSession& session, RequestKind kind,
                                      const RequestArgs& args, ReplyRecord* output,
                                      bool showErrors) {
        // Counted here and not with Count(), because a request that finds no connection never gets
        // into the simulator's log.
        addsTried += kind == RequestKind::TorrentAdd ? 1 : 0;
        return session.RunRequest(kind, args, output, showErrors);
    });
    ASSERT_TRUE(sim_->SetAcceptingConnections(false));

    // The first add loses the link and the step gives up at once, hence one try for three items.
    EXPECT_FALSE(job.AddUploaded(true, nullptr));
    EXPECT_EQ(addsTried, 1);
    EXPECT_FALSE(session_.IsConnected());
    // The one tried and the two never tried were all left out for the lost link.
    for (const UploadItem& item : job.results()) {
        EXPECT_FALSE(item.added);
        EXPECT_EQ(item.failure, UploadFailure::kNotConnected);
    }
    // The lost link is told once, although the add itself shows nothing.
    EXPECT_EQ(sink_.messages().size(), 1u);
}

TEST_F(UploadJobTest, AJobWhoseNasWentAwayTriesNothing) {
    NasSession* nas = &session_;
    // The lambda holds the variable by reference, so setting nas to null below changes what the
    // job's next lookup finds.
    UploadJob job([&nas] { return nas; }, u"/Download");
    job.SetItems({WriteTorrent("four.iso")});
    job.SetCheckContentsDefault(false);
    job.RunUploads(true);
    ASSERT_TRUE(job.results()[0].uploaded);
    nas = nullptr;  // the NAS's page closed
    EXPECT_FALSE(job.AddUploaded(true, nullptr));
    // Without a session no request is even started, so nothing reaches the log.
    EXPECT_EQ(Count("torrent-add"), 0);

    // A second run appends to the results instead of replacing them: index 0 is the upload that
    // worked, index 1 the same file tried without a NAS.
    job.RunUploads(true);
    ASSERT_EQ(job.results().size(), 2u);
    EXPECT_FALSE(job.results()[1].uploaded);
    EXPECT_EQ(job.results()[1].failure, UploadFailure::kNotConnected);
    EXPECT_EQ(job.results()[1].DisplayName(), u"four.iso");
    // Still the one upload of the first run.
    EXPECT_EQ(Count("torrent-upload"), 1);
}

TEST_F(UploadJobTest, TheWorkersRunCountsEveryStep) {
    for (const UploadMode mode : {UploadMode::UploadOnly, UploadMode::UploadAndAdd}) {
        sim_->ClearRequests();
        const std::string tag = mode == UploadMode::UploadOnly ? "only" : "add";
        UploadJob job(Lookup(), u"/Download");
        job.SetItems({WriteTorrent("w1-" + tag), WriteJunk("w2-" + tag + ".torrent")});
        job.SetCheckContentsDefault(false);
        job.RunMode(mode, &session_);
        const UploadJob::Progress progress = job.progress();
        // Each item counts once per step: two items give 2 for uploading alone and 4 with the add
        // step. The broken file counts in the add step as well, although no request is sent for
        // it, so done still reaches total.
        EXPECT_EQ(progress.total, mode == UploadMode::UploadOnly ? 2 : 4);
        EXPECT_EQ(progress.done, progress.total);
        EXPECT_EQ(Count("torrent-add"), mode == UploadMode::UploadOnly ? 0 : 1);
        EXPECT_TRUE(sink_.messages().empty());
    }
}

}  // namespace
}  // namespace tandrel::testing
