#pragma once
// Whole preference records for the tests of the set-pref body, the get-pref reader and
// "prefs set": four records in which no two flags are alike in all four, and no two numbers or
// folders are alike in any.

#include <cstdint>
#include <string>

#include "api/families/pref_records.h"
#include "core/text/text_codec.h"

namespace tandrel::testing {

inline constexpr int kPrefPatterns = 4;

// Record `k`: the ten flags in set-pref order are numbered 1 to 10 and flag n is on when bit k
// of n is set, so a flag sent or read under another's name changes at least one record. Every
// value is within what the sheet and "prefs set" take.
inline DownloadPrefs PatternRecord(int k) {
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

}  // namespace tandrel::testing
