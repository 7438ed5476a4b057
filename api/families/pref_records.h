#pragma once
// Records of the preference and schedule acts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/families/search_records.h"
#include "api/request/api_request.h"

namespace tandrel {

// Folder texts are cut to this many UTF-16 units.
inline constexpr std::size_t kMaxPrefFolderUnits = 4095;

struct DownloadPrefs {
    std::int64_t maxDownloads = 0;
    bool shareRatioEnabled = false;
    std::int64_t shareRatio = 0;
    bool autoRemoveEnabled = false;
    std::u16string defaultFolder;
    bool guideEnabled = false;
    std::int64_t port = 0;
    bool encryptionEnabled = false;
    bool dhtEnabled = false;
    bool maxDownloadRateEnabled = false;
    std::int64_t maxDownloadRate = 0;
    bool maxUploadRateEnabled = false;
    std::int64_t maxUploadRate = 0;
    std::int64_t maxConnections = 0;
    std::int64_t maxConnectionsPerPeer = 0;
    bool httpFtpLimitEnabled = false;
    std::int64_t httpFtpLimit = 0;
    bool watchEnabled = false;
    std::u16string watchFolder;
    bool pushEnabled = false;

    bool operator==(const DownloadPrefs&) const = default;
};

inline constexpr std::size_t kScheduleDays = 7;  // Sunday to Saturday
inline constexpr std::size_t kScheduleHours = 24;

struct ScheduleRecord {
    bool schedulerEnabled = false;
    bool downloadLimitEnabled = false;
    std::int64_t downloadLimit = 0;
    bool uploadLimitEnabled = false;
    std::int64_t uploadLimit = 0;
    // Day-major; the values are the schedule editor's modes.
    std::array<std::array<std::int64_t, kScheduleHours>, kScheduleDays> week{};

    bool operator==(const ScheduleRecord&) const = default;
};

// The caller's record for get-pref (7), the preference bundle (8) and the site list (11).
struct PreferencesRecord : ReplyRecord {
    DownloadPrefs prefs;
    // Set by the act that read each part: a bundle reports only its last act, and a part that
    // was never read must not be sent back as zeros.
    bool prefsLoaded = false;
    ScheduleRecord schedule;
    bool scheduleLoaded = false;
    std::vector<SearchSiteRecord> sites;
    // The replies held every member the record takes, each of its type (get-pref: all but the
    // flags older NAS versions leave out; the schedule: its five settings and 24 hours a day).
    // A read without them fills in false, 0 and "", which must never be sent back as the NAS's.
    bool prefsReplyComplete = false;
    bool scheduleReplyComplete = false;
};

}  // namespace tandrel
