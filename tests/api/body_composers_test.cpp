// The request bodies, byte for byte, as the windows and tandrel-cli send them.

#include <gtest/gtest.h>

#include "api/bodies/add_bodies.h"
#include "api/bodies/folder_bodies.h"
#include "api/bodies/pref_bodies.h"
#include "api/bodies/rss_bodies.h"
#include "api/bodies/task_bodies.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// Turns a composed body into UTF-8 so it can be compared with the byte strings in the tables.
std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

// Ids that start with a digit go to the BitTorrent list, the others to HTTP/FTP, and each list
// keeps the input order. From 9, HF2, 4, HF7 come "id=9,4" and "id=2,7". An empty list still gives
// "id=".
TEST(TaskBodiesTest, IdsSplitByFirstCharacterAndListedWithoutTheirPrefix) {
    struct Case {
        const char* name;
        std::vector<std::u16string> ids;
        std::string bitTorrent;  // IdList of the BitTorrent part
        std::string httpFtp;
    };
    // In the last case all three ids land in the HTTP/FTP list. None has anything left after two
    // characters, yet each keeps its place, so three empty entries joined by commas give "id=,,".
    const Case cases[] = {
        {"mixed, order kept", {u"9", u"HF2", u"4", u"HF7"}, "id=9,4", "id=2,7"},
        {"BitTorrent only", {u"12", u"15"}, "id=12,15", "id="},
        {"HTTP/FTP only", {u"HF3", u"HF7"}, "id=", "id=3,7"},
        {"long numbers", {u"HF10", u"1234567890"}, "id=1234567890", "id=10"},
        // The kind is told by the first character, and any two characters go.
        {"other prefix", {u"xy3", u"hf4"}, "id=", "id=3,4"},
        {"too short for a number", {u"HF", u"H", u""}, "id=", "id=,,"},
    };
    for (const Case& c : cases) {
        const TaskIds split = SplitIds(c.ids);
        EXPECT_EQ(U8(IdList(split.bitTorrent)), c.bitTorrent) << c.name;
        EXPECT_EQ(U8(IdList(split.httpFtp)), c.httpFtp) << c.name;
    }
}

TEST(TaskBodiesTest, RemoveAndQueueAddTheirFieldAfterTheIdList) {
    struct Case {
        std::u16string body;
        std::string expected;
    };
    const std::vector<std::u16string> bt = {u"12", u"15"};
    // The id is passed with its prefix still on, and the expected "id=3" shows that RemoveBody
    // drops it without help from the caller.
    const std::vector<std::u16string> hf = {u"HF3"};
    const Case cases[] = {
        {RemoveBody(bt, 0), "id=12,15&mode=0"},
        {RemoveBody(bt, 1), "id=12,15&mode=1"},
        {RemoveBody(hf, 1), "id=3&mode=1"},
        {QueueBody(bt, QueueDirection::Up), "id=12,15&direction=up"},
        {QueueBody(bt, QueueDirection::Down), "id=12,15&direction=down"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(c.body), c.expected);
    }
}

TEST(AddBodiesTest, TorrentItemsAreUrlsOnlyWithExactSchemes) {
    struct Case {
        const char16_t* item;
        bool url;
    };
    const Case cases[] = {
        {u"http://h/a.torrent", true},
        {u"https://h/a.torrent", true},
        {u"magnet:?xt=urn:btih:1", true},
        {u"HTTP://h/a.torrent", false},
        {u"magnet:xt", false},
        {u"/home/u/a.torrent", false},
        {u"ftp://h/a.torrent", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTorrentUrl(c.item), c.url) << U8(c.item);
    }
}

TEST(AddBodiesTest, TorrentAddEscapesFolderAndReferenceInsideTheirPairs) {
    struct Case {
        std::u16string body;
        std::string expected;
    };
    // Escaping covers "/", "&", "+", ":" and the space but leaves "=" as it is, so "x&y=z" becomes
    // "x%26y=z". The index lists end every number with a comma, giving "0,2,5," for three files,
    // and an empty list leaves the value empty while its key stays.
    const Case cases[] = {
        {DefaultTorrentAddBody(u"/Download", u"abc.torrent"),
         "download_dir=%2FDownload&enable_top_queue=false&torrent=abc.torrent&file_unwanted="},
        // An "&" or "+" in a folder or reference stays inside its pair: still four pairs.
        {DefaultTorrentAddBody(u"/Download/A & B+C", u"/tmp/x&y=z.torrent"),
         "download_dir=%2FDownload%2FA%20%26%20B%2BC&enable_top_queue=false&"
         "torrent=%2Ftmp%2Fx%26y=z.torrent&file_unwanted="},
        {DefaultTorrentAddBody(u"/Download/\u6d77", u"t"),
         "download_dir=%2FDownload%2F\xE6\xB5\xB7&enable_top_queue=false&torrent=t&"
         "file_unwanted="},
        {TorrentAddBody(u"/D", true, u"t", FileIndexList({0, 2, 5})),
         "download_dir=%2FD&enable_top_queue=true&torrent=t&file_unwanted=0,2,5,"},
        {TorrentSetBody(u"7", u"/D/My Films", FileIndexList({1}), FileIndexList({0, 2})),
         "id=7&download_dir=%2FD%2FMy%20Films&file_unwanted=1,&file_wanted=0,2,"},
        {TorrentSetBody(u"7", u"/D", FileIndexList({}), FileIndexList({0})),
         "id=7&download_dir=%2FD&file_unwanted=&file_wanted=0,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(c.body), c.expected);
    }
}

TEST(AddBodiesTest, LinksAreAcceptedByScheme) {
    struct Case {
        const char16_t* line;
        // Empty when the line matches no link type, as for "h/f" or a magnet link.
        std::optional<LinkType> type;
    };
    const Case cases[] = {
        {u"http://h/f", LinkType::HttpFtp},
        {u"https://h/f", LinkType::HttpFtp},
        {u"ftp://h/f", LinkType::HttpFtp},
        {u"http://", LinkType::HttpFtp},
        {u"HTTP://h/f", std::nullopt},
        {u"FTP://h/f", std::nullopt},
        {u"THUNDER://QUFodHRw", LinkType::ThunderLink},
        {u"flashget://x", LinkType::FlashGetLink},
        {u"QqDl://x", LinkType::QqdlLink},
        {u"h/f", std::nullopt},
        {u"magnet:?xt=1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLink(c.line), c.type) << U8(c.line);
        // TorrentUrl accepts none of these lines, not even the http and magnet ones that
        // IsTorrentUrl would take.
        EXPECT_FALSE(IsAcceptedLine(LinkType::TorrentUrl, c.line)) << U8(c.line);
    }
}

TEST(AddBodiesTest, DownloadAddEscapesEveryValue) {
    struct Case {
        const char* name;
        std::u16string body;
        std::string expected;
    };
    // Left unescaped, the "&" in this password would end its pair and add a second auth_enabled.
    // Escaped, "p+w&" becomes "p%2Bw%26" and all of it stays in one value.
    const LinkAuth typed{true, u"ann&co", u"p+w&auth_enabled=false"};
    const Case cases[] = {
        {"three links, one with a Windows line end",
         DownloadAddBody({u"http://h/a b", u"ftp://h/c?x=1&y=2\r", u"https://h/d"}, u"/Download",
                         {}),
         "url=http%3A%2F%2Fh%2Fa%20b%0Aftp%3A%2F%2Fh%2Fc%3Fx=1%26y=2%0Ahttps%3A%2F%2Fh%2Fd%0A&"
         "save_to=%2FDownload&auth_enabled=false&auth_account=&auth_password="},
        {"credentials that would cut the body unescaped",
         DownloadAddBody({u"ftp://h/f"}, u"/Download/My Files", typed),
         "url=ftp%3A%2F%2Fh%2Ff%0A&save_to=%2FDownload%2FMy%20Files&auth_enabled=true&"
         "auth_account=ann%26co&auth_password=p%2Bw%26auth_enabled=false"},
        {"no links", DownloadAddBody({}, u"/Download", {}), ""},
        {"list text: only accepted lines, empty pieces skipped",
         ComposeDownloadAddBody(u"http://h/a\r\n\nh/b\nFTP://h/c\nftp://h/d", LinkType::HttpFtp,
                                u"/D", {false, u"ann", u"pw"}),
         "url=http%3A%2F%2Fh%2Fa%0Aftp%3A%2F%2Fh%2Fd%0A&save_to=%2FD&auth_enabled=false&"
         "auth_account=ann&auth_password=pw"},
        {"list text: the other link types send no credentials",
         ComposeDownloadAddBody(u"THUNDER://QUFo\nhttp://h/a", LinkType::ThunderLink, u"/D", typed),
         "url=THUNDER%3A%2F%2FQUFo%0A&save_to=%2FD&auth_enabled=false&auth_account=&"
         "auth_password="},
        {"list text: nothing accepted",
         ComposeDownloadAddBody(u"h/a\n", LinkType::HttpFtp, u"/D", {}), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(c.body), c.expected) << c.name;
    }
}

// Both functions put a missing leading slash in front, so "Download" becomes "/Download". An empty
// path or "/" stands for the top level, which has the fixed node name share_folders.
TEST(FolderBodiesTest, CreateDirEscapesBothPairsWholeAndNodeTextsGetTheirSlash) {
    struct Case {
        // Holds either a request body or a plain node text. Node texts stay unescaped, so
        // "/Download/Films 2014" keeps its slashes and space.
        std::u16string body;
        std::string expected;
    };
    const Case cases[] = {
        {CreateDirBody(u"/Download/Movies", u"Films 2014"),
         "dest_path=%2FDownload%2FMovies&dest_folder=Films%202014"},
        {CreateDirBody(u"Download", u"a&b=c"), "dest_path=%2FDownload&dest_folder=a%26b=c"},
        {CreateDirBody(u"/Download", u"100%"), "dest_path=%2FDownload&dest_folder=100%25"},
        {FolderNodeText(u""), "share_folders"},
        {FolderNodeText(u"/"), "share_folders"},
        {FolderNodeText(u"Download"), "/Download"},
        {FolderNodeText(u"/Download/Films 2014"), "/Download/Films 2014"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(c.body), c.expected);
    }
}

// An "&" in the feed address is escaped, so "?a=1&b=2" becomes "%3Fa=1%26b=2" and cannot start a
// pair of its own. The "=" stays as it is, which is why the title "A=B" comes through unchanged.
TEST(RssBodiesTest, FeedBodiesKeepTitleAndUrlInsideTheirValues) {
    struct Case {
        std::u16string body;
        std::string expected;
    };
    const Case cases[] = {
        {RssFeedAddBody(u"Films", u"http://f/rss"), "title=Films&url=http%3A%2F%2Ff%2Frss"},
        {RssFeedAddBody(u"Tom & Jerry+", u"http://f/rss?a=1&b=2"),
         "title=Tom%20%26%20Jerry%2B&url=http%3A%2F%2Ff%2Frss%3Fa=1%26b=2"},
        {RssFeedEditBody(u"4", u"A=B", u"http://f/x"), "id=4&title=A=B&url=http%3A%2F%2Ff%2Fx"},
        {RssFeedDeleteBody(u"4"), "id=4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(c.body), c.expected);
    }
}

TEST(RssBodiesTest, FilterBodyListsItsPartsInOrder) {
    // Only the name is set. The id pair is then left out completely, while feed_id is still sent
    // as 0.
    RssFilterRecord created;
    created.name = u"New";
    RssFilterRecord edited;
    edited.id = 7;
    edited.feedId = 3;
    // Each quality name becomes a key of its own. The chosen ones come first with true, then the
    // others with false, so this record sends just its three, while the untouched record above
    // sends all sixteen as false.
    edited.qualitiesChosen = {u"720p", u"HDTV"};
    edited.qualitiesNotChosen = {u"1080p"};
    edited.name = u"Show & Tell";
    // The comma is escaped to %2C here, unlike the commas that separate ids and file indexes in
    // the other bodies.
    edited.include = u"a,b";
    edited.exclude = u"cam";
    edited.tvSeriesEnabled = true;
    edited.seasonStart = 1;
    edited.seasonEnd = 2;
    edited.episodeStart = 3;
    edited.episodeEnd = 12;
    edited.checkIntervalEnabled = true;
    edited.updateInterval = 4;
    // The folder is sent although save_as_enabled is false, because the switch and the value are
    // separate pairs.
    edited.downloadFolder = u"/Download/TV";
    struct Case {
        const char* name;
        // A reference to one of the two records above, which therefore have to outlive the table.
        const RssFilterRecord& filter;
        std::string expected;
    };
    const Case cases[] = {
        {"a new filter: no id, every quality false in the list's order", created,
         "feed_id=0&1080i=false&1080p=false&720p=false&DSRip=false&DVBRip=false&DVDR=false&"
         "DVDRip=false&DVDScr=false&HDTV=false&HR_HDTV=false&HR_PDTV=false&PDTV=false&"
         "SatRip=false&SVCD=false&TVRip=false&WebRip=false&name=New&include=&exclude=&"
         "tv_series_enabled=false&season_start=0&season_end=0&episode_start=0&episode_end=0&"
         "update_interval_enabled=false&update_interval=0&save_as_enabled=false&save_as="},
        {"an edited filter: chosen qualities first, texts escaped", edited,
         "id=7&feed_id=3&720p=true&HDTV=true&1080p=false&name=Show%20%26%20Tell&include=a%2Cb&"
         "exclude=cam&"
         "tv_series_enabled=true&season_start=1&season_end=2&episode_start=3&episode_end=12&"
         "update_interval_enabled=true&update_interval=4&save_as_enabled=false&"
         "save_as=%2FDownload%2FTV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(ComposeFilterBody(c.filter)), c.expected) << c.name;
    }
}

// Every pair ends with "&", the last one too. Switches that are not set here, such as
// enable_encryption and enable_apns, are still sent as false, so the body always has all twenty.
TEST(PrefBodiesTest, SetPrefHasTwentyPairsInOrderWithEscapedFolders) {
    DownloadPrefs p;
    p.shareRatioEnabled = true;
    p.maxDownloads = 3;
    p.guideEnabled = true;
    p.shareRatio = 150;
    p.defaultFolder = u"/Download/My Films";
    p.watchFolder = u"/Public/watch&go";
    p.port = 6881;
    p.dhtEnabled = true;
    // Its switch stays off, yet the rate is sent: enable_max_dl_rate=false is followed by
    // max_dl_rate=2000.
    p.maxDownloadRate = 2000;
    p.maxUploadRateEnabled = true;
    p.maxUploadRate = 200;
    p.maxConnections = 200;
    p.maxConnectionsPerPeer = 50;
    p.httpFtpLimit = 1000;
    p.watchEnabled = true;
    EXPECT_EQ(U8(SetPrefBody(p)),
              "enable_share_ratio=true&max_dl_number=3&enable_auto_remove=false&"
              "enable_guide=true&share_ratio=150&default_dl_dir=%2FDownload%2FMy%20Films&"
              "watch_dir=%2FPublic%2Fwatch%26go&port=6881&enable_encryption=false&"
              "enable_dht=true&enable_max_dl_rate=false&max_dl_rate=2000&"
              "enable_max_up_rate=true&max_up_rate=200&max_conn=200&max_conn_per_peer=50&"
              "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=1000&enable_apns=false&"
              "enable_watch=true&");
}

// Builds one day's pair with its closing "&", so the days can be joined without a separator.
std::string Day(const std::string& prefix, const std::string& hours) {
    return prefix + "=" + hours + "&";
}

// Puts a comma after every value, the last one included: Repeat("1", 2) gives "1,1,".
std::string Repeat(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += value + ",";
    return text;
}

TEST(PrefBodiesTest, ScheduleBodyCarriesEveryHourOfTheWeek) {
    ScheduleRecord off;  // scheduler off still sends the stored hours
    for (auto& day : off.week)
        day.fill(1);
    // Copied after the fill, so this schedule also starts with 1 in every hour and differs only
    // where it is changed below.
    ScheduleRecord on = off;
    on.schedulerEnabled = true;
    on.downloadLimitEnabled = true;
    on.downloadLimit = 300;
    on.uploadLimitEnabled = true;
    on.uploadLimit = 50;
    // Day 0 is sent as "sun". Hours 0 to 7 become 3, which makes eight threes followed by sixteen
    // ones.
    for (std::size_t hour = 0; hour < 8; ++hour)
        on.week[0][hour] = 3;
    // The last hour of the last day, which shows that the order ends with "sat" and that hour 23
    // is included: 23 ones, then "4,".
    on.week[6][23] = 4;
    const std::string ones = Repeat("1", 24);
    struct Case {
        const ScheduleRecord& schedule;
        std::string expected;
    };
    const Case cases[] = {
        {off,
         "enable_scheduler=false&enable_max_download_speed=false&max_download_speed=0&"
         "enable_max_upload_speed=false&max_upload_speed=0&" +
             Day("sun", ones) + Day("mon", ones) + Day("tue", ones) + Day("wed", ones) +
             Day("thu", ones) + Day("fri", ones) + Day("sat", ones)},
        {on,
         "enable_scheduler=true&enable_max_download_speed=true&max_download_speed=300&"
         "enable_max_upload_speed=true&max_upload_speed=50&" +
             Day("sun", Repeat("3", 8) + Repeat("1", 16)) + Day("mon", ones) + Day("tue", ones) +
             Day("wed", ones) + Day("thu", ones) + Day("fri", ones) +
             Day("sat", Repeat("1", 23) + "4,")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(ComposeScheduleBody(c.schedule)), c.expected);
    }
}

// The name goes into the body as given, so the space in "Site 2" stays a space instead of becoming
// %20.
TEST(PrefBodiesTest, SearchSiteEnable) {
    EXPECT_EQ(U8(SearchSiteEnableBody(u"SiteOne", true)), "name=SiteOne&enable=true");
    EXPECT_EQ(U8(SearchSiteEnableBody(u"Site 2", false)), "name=Site 2&enable=false");
}

}  // namespace
}  // namespace tandrel
