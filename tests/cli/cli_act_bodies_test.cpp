// The bodies tandrel-cli composes, byte for byte, and the checks of "prefs set" values.

#include <gtest/gtest.h>

#include "core/text/text_codec.h"
#include "tools/tandrel-cli/commands/act_bodies.h"
#include "tools/tandrel-cli/commands/pref_settings.h"

namespace tandrel::cli {
namespace {

std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

// One command may mix both kinds of ids, but each kind goes to its own act. The "HF" prefix picks
// the list and is left out of the body: 4, 9 and HF2 become "id=4,9" and "id=2".
TEST(CliActBodiesTest, IdsSplitIntoBitTorrentAndHttpFtpLists) {
    struct Case {
        std::vector<std::string> ids;
        std::string bitTorrent;  // IdList of the BitTorrent part; "" when none
        std::string httpFtp;
    };
    const Case cases[] = {
        {{"4", "9", "HF2"}, "id=4,9", "id=2"},
        {{"HF3", "HF7"}, "", "id=3,7"},
        {{"12", "15"}, "id=12,15", ""},
        {{"HF1", "3", "HF10", "1"}, "id=3,1", "id=1,10"},  // order as given
    };
    for (const Case& c : cases) {
        std::string bad;
        const std::optional<TaskIds> ids = SplitTaskIds(c.ids, &bad);
        ASSERT_TRUE(ids) << bad;
        // An empty part is never given to IdList; the expected "" only marks that there is nothing
        // to send for that kind.
        EXPECT_EQ(ids->bitTorrent.empty() ? "" : U8(IdList(ids->bitTorrent)), c.bitTorrent);
        EXPECT_EQ(ids->httpFtp.empty() ? "" : U8(IdList(ids->httpFtp)), c.httpFtp);
    }
}

TEST(CliActBodiesTest, MalformedIdsAreRefusedBeforeAnythingIsSent) {
    // The prefix is case-sensitive, and characters such as "," or "&" are refused because they
    // would add ids or pairs to the body. The last id has 19 digits and is refused although it
    // would fit a signed 64-bit integer.
    for (const std::string id :
         {"", "HF", "hf2", "4,5", "4&mode=1", "-1", "HF2x", "x", "1 2", "1234567890123456789"}) {
        std::string bad;
        // One bad id refuses the whole call, even next to the good "1", and `bad` names the
        // culprit. For the empty id `bad` stays empty, so only the return value tells of the
        // failure.
        EXPECT_FALSE(SplitTaskIds({"1", id}, &bad)) << id;
        EXPECT_EQ(bad, id);
    }
}

TEST(CliActBodiesTest, RemoveAndQueueBodies) {
    const std::vector<std::u16string> bt = {u"12", u"15"};
    const std::vector<std::u16string> hf = {u"HF3"};
    EXPECT_EQ(U8(RemoveBody(bt, false)), "id=12,15&mode=0");
    EXPECT_EQ(U8(RemoveBody(bt, true)), "id=12,15&mode=1");
    // The body function drops the "HF" prefix itself, so callers pass ids in the form the user
    // typed.
    EXPECT_EQ(U8(RemoveBody(hf, true)), "id=3&mode=1");
    EXPECT_EQ(U8(QueueBody(bt, u"up")), "id=12,15&direction=up");
    EXPECT_EQ(U8(QueueBody(bt, u"down")), "id=12,15&direction=down");
}

TEST(CliActBodiesTest, TorrentItemsAreUrlsOnlyWithExactSchemes) {
    struct Case {
        const char* item;
        bool url;
    };
    const Case cases[] = {
        {"http://h/a.torrent", true},
        {"https://h/a.torrent", true},
        {"magnet:?xt=urn:btih:1", true},
        {"HTTP://h/a.torrent", false},
        {"magnet:xt", false},
        {"/home/u/a.torrent", false},
        {"ftp://h/a.torrent", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTorrentUrl(c.item), c.url) << c.item;
    }
}

TEST(CliActBodiesTest, TorrentAddBodyEscapesFolderAndReferenceInsideTheirPairs) {
    struct Case {
        std::u16string folder;
        std::u16string torrent;
        std::string body;
    };
    // Inside a value "/" becomes %2F, a space %20, "&" %26 and "+" %2B, while "=" stays as it is.
    // A character outside ASCII goes out as its plain UTF-8 bytes: U+6D77 is E6 B5 B7, without
    // percent signs.
    const Case cases[] = {
        {u"/Download", u"abc.torrent",
         "download_dir=%2FDownload&enable_top_queue=false&torrent=abc.torrent&file_unwanted="},
        // An "&" or "+" in a folder or reference stays inside its pair: still four pairs.
        {u"/Download/A & B+C", u"/tmp/x&y=z.torrent",
         "download_dir=%2FDownload%2FA%20%26%20B%2BC&enable_top_queue=false&"
         "torrent=%2Ftmp%2Fx%26y=z.torrent&file_unwanted="},
        {u"/Download/\u6d77", u"t",
         "download_dir=%2FDownload%2F\xE6\xB5\xB7&enable_top_queue=false&torrent=t&"
         "file_unwanted="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(TorrentAddBody(c.folder, c.torrent)), c.body);
    }
}

TEST(CliActBodiesTest, LinksAreClassifiedByScheme) {
    struct Case {
        const char* line;
        LinkKind kind;
    };
    const Case cases[] = {
        {"http://h/f", LinkKind::HttpFtp},
        {"https://h/f", LinkKind::HttpFtp},
        {"ftp://h/f", LinkKind::HttpFtp},
        {"http://", LinkKind::HttpFtp},
        {"HTTP://h/f", LinkKind::Rejected},
        {"FTP://h/f", LinkKind::Rejected},
        {"THUNDER://QUFodHRw", LinkKind::Thunder},
        {"flashget://x", LinkKind::FlashGet},
        {"QqDl://x", LinkKind::Qqdl},
        {"h/f", LinkKind::Rejected},
        {"magnet:?xt=1", LinkKind::Rejected},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLink(c.line), c.kind) << c.line;
    }
}

TEST(CliActBodiesTest, DownloadAddBodyEscapesEveryValue) {
    struct Case {
        const char* name;
        std::vector<std::u16string> links;
        std::u16string folder;
        LinkAuth auth;
        std::string body;
    };
    // Every link is closed by a line feed, %0A, the last one too, and a carriage return at its end
    // is dropped first. Unescaped, the password in the second case would add another auth_enabled
    // pair to the body. Without links the result is empty, so there is no request with an empty
    // url value.
    const Case cases[] = {
        {"three links, one with a Windows line end",
         {u"http://h/a b", u"ftp://h/c?x=1&y=2\r", u"https://h/d"},
         u"/Download",
         {},
         "url=http%3A%2F%2Fh%2Fa%20b%0Aftp%3A%2F%2Fh%2Fc%3Fx=1%26y=2%0Ahttps%3A%2F%2Fh%2Fd%0A&"
         "save_to=%2FDownload&auth_enabled=false&auth_account=&auth_password="},
        {"credentials that would cut the body unescaped",
         {u"ftp://h/f"},
         u"/Download/My Files",
         {true, u"ann&co", u"p+w&auth_enabled=false"},
         "url=ftp%3A%2F%2Fh%2Ff%0A&save_to=%2FDownload%2FMy%20Files&auth_enabled=true&"
         "auth_account=ann%26co&auth_password=p%2Bw%26auth_enabled=false"},
        {"no links", {}, u"/Download", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(DownloadAddBody(c.links, c.folder, c.auth)), c.body) << c.name;
    }
}

TEST(CliActBodiesTest, SetPrefBodyHasTwentyPairsInOrderWithEscapedFolders) {
    // Switches not set below keep their default and must appear as "false". A limit is sent even
    // when its switch is off: max_dl_rate=2000 stands beside enable_max_dl_rate=false.
    DownloadPrefs p;
    p.shareRatioEnabled = true;
    p.maxDownloads = 3;
    p.guideEnabled = true;
    p.shareRatio = 150;
    p.defaultFolder = u"/Download/My Films";
    p.watchFolder = u"/Public/watch&go";
    p.port = 6881;
    p.dhtEnabled = true;
    p.maxDownloadRate = 2000;
    p.maxUploadRateEnabled = true;
    p.maxUploadRate = 200;
    p.maxConnections = 200;
    p.maxConnectionsPerPeer = 50;
    p.httpFtpLimit = 1000;
    p.watchEnabled = true;
    // The comparison fixes the order of the pairs and the closing "&", which the other bodies do
    // not have.
    EXPECT_EQ(U8(SetPrefBody(p)),
              "enable_share_ratio=true&max_dl_number=3&enable_auto_remove=false&"
              "enable_guide=true&share_ratio=150&default_dl_dir=%2FDownload%2FMy%20Films&"
              "watch_dir=%2FPublic%2Fwatch%26go&port=6881&enable_encryption=false&"
              "enable_dht=true&enable_max_dl_rate=false&max_dl_rate=2000&"
              "enable_max_up_rate=true&max_up_rate=200&max_conn=200&max_conn_per_peer=50&"
              "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=1000&enable_apns=false&"
              "enable_watch=true&");
}

TEST(CliActBodiesTest, CreateDirEscapesBothPairsWhole) {
    struct Case {
        std::u16string parent;
        std::u16string name;
        std::string body;
    };
    // A parent without a leading slash gets one, so "Download" and "/Download" mean the same
    // folder. The percent sign is escaped too: "100%" becomes "100%25".
    const Case cases[] = {
        {u"/Download/Movies", u"Films 2014",
         "dest_path=%2FDownload%2FMovies&dest_folder=Films%202014"},
        {u"Download", u"a&b=c", "dest_path=%2FDownload&dest_folder=a%26b=c"},
        {u"/Download", u"100%", "dest_path=%2FDownload&dest_folder=100%25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(CreateDirBody(c.parent, c.name)), c.body);
    }
}

// An empty path and "/" both mean the list of shares, which has a node name of its own. Other
// paths get a leading slash if they lack one, and this text is not escaped: the space in "Films
// 2014" stays.
TEST(CliActBodiesTest, FolderNodeOfAPath) {
    EXPECT_EQ(U8(FolderNodeText(u"")), "share_folders");
    EXPECT_EQ(U8(FolderNodeText(u"/")), "share_folders");
    EXPECT_EQ(U8(FolderNodeText(u"Download")), "/Download");
    EXPECT_EQ(U8(FolderNodeText(u"/Download/Films 2014")), "/Download/Films 2014");
}

TEST(CliActBodiesTest, RssFeedAddKeepsTitleAndUrlInsideTheirValues) {
    EXPECT_EQ(U8(RssFeedAddBody(u"Films", u"http://f/rss")),
              "title=Films&url=http%3A%2F%2Ff%2Frss");
    // With a bare "&" the title would end at "Tom " and the feed's own "b=2" would become a pair
    // of the request.
    EXPECT_EQ(U8(RssFeedAddBody(u"Tom & Jerry+", u"http://f/rss?a=1&b=2")),
              "title=Tom%20%26%20Jerry%2B&url=http%3A%2F%2Ff%2Frss%3Fa=1%26b=2");
}

TEST(CliPrefSettingsTest, ValuesAreCheckedAsTheSheetChecksThem) {
    struct Case {
        const char* assignment;
        bool accepted;
    };
    // The cases sit on both sides of the limits: 1 to 50 for max_dl_number, at most 999999 for
    // share_ratio, 65534 for port and 9999 for max_conn. Switches take "true" in lower case, not
    // "1" or "TRUE". enable_guide is refused here although the body carries it.
    const Case cases[] = {
        {"max_dl_number=1", true},
        {"max_dl_number=50", true},
        {"max_dl_number=0", false},
        {"max_dl_number=51", false},
        {"share_ratio=999999", true},
        {"share_ratio=1000000", false},
        {"port=65534", true},
        {"port=65535", false},
        {"port=", false},
        {"port=0", false},
        {"port=-1", false},
        {"max_conn=9999", true},
        {"max_conn=10000", false},
        {"max_dl_rate=12a", false},
        {"enable_dht=true", true},
        {"enable_dht=1", false},
        {"enable_dht=TRUE", false},
        {"default_dl_dir=/Download/A & B", true},
        {"default_dl_dir=", false},
        {"enable_guide=false", false},
        {"nonsense=1", false},
        {"=1", false},
        {"port", false},
    };
    for (const Case& c : cases) {
        DownloadPrefs prefs;
        // ApplyPrefSetting returns the error text, so an empty string means the value was
        // accepted.
        EXPECT_EQ(ApplyPrefSetting(prefs, c.assignment).empty(), c.accepted) << c.assignment;
    }
}

TEST(CliPrefSettingsTest, AppliedValuesLandInTheirFields) {
    DownloadPrefs prefs;
    ASSERT_EQ(ApplyPrefSetting(prefs, "port=7000"), "");
    ASSERT_EQ(ApplyPrefSetting(prefs, "enable_max_dl_rate=true"), "");
    // Only the first "=" separates key and value, so a folder name may contain more of them.
    ASSERT_EQ(ApplyPrefSetting(prefs, "watch_dir=/Public/in=box"), "");
    EXPECT_EQ(prefs.port, 7000);
    EXPECT_TRUE(prefs.maxDownloadRateEnabled);
    EXPECT_EQ(prefs.watchFolder, u"/Public/in=box");
    // With its slash this path has 4097 characters, which is over the accepted length.
    const std::string folder(4096, 'a');
    EXPECT_NE(ApplyPrefSetting(prefs, "default_dl_dir=/" + folder), "");
}

}  // namespace
}  // namespace tandrel::cli
