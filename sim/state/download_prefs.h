#pragma once
// Haulbay's settings and its weekly schedule, with the checks the NAS makes before it stores a
// change: a set either applies whole or not at all.

#include <array>
#include <string>

#include "sim/state/folder_tree.h"
#include "sim/state/text_fields.h"

namespace tandrel::sim {

struct DownloadSettings {
    int maxDownloads = 3;  // max_dl_number, 1..50
    bool enableShareRatio = false;
    int shareRatio = 150;  // percent, 0..999999
    bool enableAutoRemove = false;
    std::string defaultDir = "/Download";
    bool enableGuide = true;
    int port = 6881;  // 1..65535
    bool enableEncryption = true;
    bool enableDht = true;
    bool enableMaxDownloadRate = false;
    int maxDownloadRate = 2000;  // KB/s, 0..999999
    bool enableMaxUploadRate = false;
    int maxUploadRate = 200;
    int maxConnections = 200;        // 1..9999
    int maxConnectionsPerPeer = 50;  // 1..9999
    bool enableHttpFtpLimit = false;
    int httpFtpLimit = 1000;  // KB/s
    bool enableWatch = false;
    std::string watchDir;
    bool enablePush = false;
    // Not a preference of the wire: every queued task downloads (whole-program benchmarks).
    bool unlimitedQueue = false;
};

// Modes of one hour: 1 default speed, 2 limited speed, 3 stop all, 4 seeding only.
enum class HourMode { Default = 1, Limited = 2, StopAll = 3, SeedOnly = 4 };

struct WeekSchedule {
    bool enabled = false;
    bool enableMaxDownload = true;
    int maxDownload = 500;  // KB/s in limited hours
    bool enableMaxUpload = true;
    int maxUpload = 50;
    std::array<std::array<int, 24>, 7> hours{};  // Sunday first; values 1..4

    WeekSchedule();
    // The mode in force at a day (0 = Sunday) and hour; Default while the schedule is off.
    HourMode ModeAt(int day, int hour) const;
};

inline constexpr const char* kDayNames[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

enum class SettingsOutcome { Applied, BadValue, NoFolder };
// Applies the fields of a set-pref body that are present; nothing changes when it is refused.
// BadValue: a boolean other than true/false, a number outside its range (`why` names the
// field). NoFolder: a folder that does not exist, or watching switched on without a folder.
SettingsOutcome ApplySettings(const TextFields& fields, const FolderTree& folders,
                              DownloadSettings* settings, std::string* why);
// The same for a torrent-scheduler-set body; a day is 24 values from 1 to 4, each followed by ','.
bool ApplySchedule(const TextFields& fields, WeekSchedule* schedule, std::string* why);

}  // namespace tandrel::sim
