// The set-pref body of whole records, byte for byte: the pairs' order, the escaping of the folders
// and the number and boolean texts must never change.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "api/bodies/pref_bodies.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// Record `k` of four: the ten flags in set-pref order are numbered 1 to 10 and flag n is on when
// bit k of n is set, so no two flags are alike in all four records and a flag sent under
// another's name changes at least one body. Every number and folder differs from the others.
DownloadPrefs PatternRecord(int k) {
    const auto bit = [k](int n) { return ((n >> k) & 1) != 0; };
    const std::int64_t base = 10 * (k + 1);
    DownloadPrefs p;
    p.shareRatioEnabled = bit(1);
    p.maxDownloads = base + 1;
    p.autoRemoveEnabled = bit(2);
    p.guideEnabled = bit(3);
    p.shareRatio = base + 2;
    p.defaultFolder = u"/Download/d" + FromUtf8(std::to_string(k));
    p.watchFolder = u"/Public/w" + FromUtf8(std::to_string(k));
    p.port = base + 3;
    p.encryptionEnabled = bit(4);
    p.dhtEnabled = bit(5);
    p.maxDownloadRateEnabled = bit(6);
    p.maxDownloadRate = base + 4;
    p.maxUploadRateEnabled = bit(7);
    p.maxUploadRate = base + 5;
    p.maxConnections = base + 6;
    p.maxConnectionsPerPeer = base + 7;
    p.httpFtpLimitEnabled = bit(8);
    p.httpFtpLimit = base + 8;
    p.pushEnabled = bit(9);
    p.watchEnabled = bit(10);
    return p;
}

TEST(SetPrefBodyTest, WholeRecordsKeepTheirBytes) {
    struct Case {
        const char* name;
        DownloadPrefs prefs;
        std::string expected;
    };
    DownloadPrefs edges = PatternRecord(0);
    // Every character class the escaping treats apart, a character outside the BMP, and the
    // number texts at their ends.
    edges.defaultFolder = u"/Download/A & B+C=D%E#F?G H~I.J-K_L\u4e0b\U0001F600";
    edges.watchFolder = u"";
    edges.maxDownloads = std::numeric_limits<std::int64_t>::max();
    edges.port = -1;
    edges.shareRatio = 0;
    const Case cases[] = {
        {"pattern 0", PatternRecord(0),
         "enable_share_ratio=true&max_dl_number=11&enable_auto_remove=false&enable_guide=true&"
         "share_ratio=12&default_dl_dir=%2FDownload%2Fd0&watch_dir=%2FPublic%2Fw0&port=13&"
         "enable_encryption=false&enable_dht=true&enable_max_dl_rate=false&max_dl_rate=14&"
         "enable_max_up_rate=true&max_up_rate=15&max_conn=16&max_conn_per_peer=17&"
         "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=18&enable_apns=true&"
         "enable_watch=false&"},
        {"pattern 1", PatternRecord(1),
         "enable_share_ratio=false&max_dl_number=21&enable_auto_remove=true&enable_guide=true&"
         "share_ratio=22&default_dl_dir=%2FDownload%2Fd1&watch_dir=%2FPublic%2Fw1&port=23&"
         "enable_encryption=false&enable_dht=false&enable_max_dl_rate=true&max_dl_rate=24&"
         "enable_max_up_rate=true&max_up_rate=25&max_conn=26&max_conn_per_peer=27&"
         "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=28&enable_apns=false&"
         "enable_watch=true&"},
        {"pattern 2", PatternRecord(2),
         "enable_share_ratio=false&max_dl_number=31&enable_auto_remove=false&enable_guide=false&"
         "share_ratio=32&default_dl_dir=%2FDownload%2Fd2&watch_dir=%2FPublic%2Fw2&port=33&"
         "enable_encryption=true&enable_dht=true&enable_max_dl_rate=true&max_dl_rate=34&"
         "enable_max_up_rate=true&max_up_rate=35&max_conn=36&max_conn_per_peer=37&"
         "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=38&enable_apns=false&"
         "enable_watch=false&"},
        {"pattern 3", PatternRecord(3),
         "enable_share_ratio=false&max_dl_number=41&enable_auto_remove=false&enable_guide=false&"
         "share_ratio=42&default_dl_dir=%2FDownload%2Fd3&watch_dir=%2FPublic%2Fw3&port=43&"
         "enable_encryption=false&enable_dht=false&enable_max_dl_rate=false&max_dl_rate=44&"
         "enable_max_up_rate=false&max_up_rate=45&max_conn=46&max_conn_per_peer=47&"
         "enable_http_ftp_speed_limit=true&http_ftp_speed_limit=48&enable_apns=true&"
         "enable_watch=true&"},
        {"escapes and number ends", edges,
         "enable_share_ratio=true&max_dl_number=9223372036854775807&enable_auto_remove=false&"
         "enable_guide=true&share_ratio=0&"
         "default_dl_dir=%2FDownload%2FA%20%26%20B%2BC=D%25E%23F%3FG%20H~I.J-K_L\u4e0b\U0001F600&"
         "watch_dir=&port=-1&enable_encryption=false&enable_dht=true&enable_max_dl_rate=false&"
         "max_dl_rate=14&enable_max_up_rate=true&max_up_rate=15&max_conn=16&"
         "max_conn_per_peer=17&enable_http_ftp_speed_limit=false&http_ftp_speed_limit=18&"
         "enable_apns=true&enable_watch=false&"},
        {"an empty record", DownloadPrefs{},
         "enable_share_ratio=false&max_dl_number=0&enable_auto_remove=false&enable_guide=false&"
         "share_ratio=0&default_dl_dir=&watch_dir=&port=0&enable_encryption=false&"
         "enable_dht=false&enable_max_dl_rate=false&max_dl_rate=0&enable_max_up_rate=false&"
         "max_up_rate=0&max_conn=0&max_conn_per_peer=0&enable_http_ftp_speed_limit=false&"
         "http_ftp_speed_limit=0&enable_apns=false&enable_watch=false&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(SetPrefBody(c.prefs)), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tandrel
