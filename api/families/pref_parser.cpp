// get-pref (7, first act of 8) and torrent-scheduler-get (second act of 8), into the caller's
// PreferencesRecord.

#include <array>
#include <cstdint>

#include "api/families/act_parsers.h"
#include "api/families/pref_records.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

// Missing members and members of another type read as false and 0.
bool ReadBool(const reply::Node& r, const char* name) {
    // A value of another type is not converted: the number 1 or the text "true" reads as false.
    return reply::Bool(reply::Get(r, name)).value_or(false);
}

std::int64_t ReadInt(const reply::Node& r, const char* name) {
    // A whole number written with a fraction part is accepted, so 80.0 gives 80; 80.5 and the text
    // "80" give 0.
    return reply::Int(reply::Get(r, name)).value_or(0);
}

// Replaces the folder on each call: a missing or non-text member decodes to an empty string, which
// clears the old folder. The cut comes after decoding because the limit counts UTF-16 units, not
// the reply's UTF-8 bytes.
void ReadFolder(const reply::Node& reply, const char* name, const reply::TextDecoder& text,
                std::u16string& out) {
    out = text.Utf8(reply::Get(reply, name));
    reply::CutToUnits(out, kMaxPrefFolderUnits);
}

// Apart from the watch and push flags, an absent member overwrites its field with false, 0 or
// empty text, so the record mirrors the latest reply instead of merging it with the previous one.
void FillPrefs(const reply::Node& r, const reply::TextDecoder& text, DownloadPrefs& p) {
    p.maxDownloads = ReadInt(r, "max_dl_number");
    p.shareRatioEnabled = ReadBool(r, "enable_share_ratio");
    p.shareRatio = ReadInt(r, "share_ratio");
    p.autoRemoveEnabled = ReadBool(r, "enable_auto_remove");
    ReadFolder(r, "default_dl_dir", text, p.defaultFolder);
    p.guideEnabled = ReadBool(r, "enable_guide");
    p.port = ReadInt(r, "port");
    p.encryptionEnabled = ReadBool(r, "enable_encryption");
    p.dhtEnabled = ReadBool(r, "enable_dht");
    p.maxDownloadRateEnabled = ReadBool(r, "enable_max_dl_rate");
    p.maxDownloadRate = ReadInt(r, "max_dl_rate");
    p.maxUploadRateEnabled = ReadBool(r, "enable_max_up_rate");
    p.maxUploadRate = ReadInt(r, "max_up_rate");
    p.maxConnections = ReadInt(r, "max_conn");
    p.maxConnectionsPerPeer = ReadInt(r, "max_conn_per_peer");
    p.httpFtpLimitEnabled = ReadBool(r, "enable_http_ftp_speed_limit");
    p.httpFtpLimit = ReadInt(r, "http_ftp_speed_limit");
    // Older NAS versions lack these; the flags then keep what they had.
    if (const auto watch = reply::Bool(reply::Get(r, "enable_watch"))) p.watchEnabled = *watch;
    ReadFolder(r, "watch_dir", text, p.watchFolder);
    if (const auto push = reply::Bool(reply::Get(r, "enable_apns"))) p.pushEnabled = *push;
}

// The position is the row in ScheduleRecord::week, so the order must stay Sunday first: "mon"
// fills week[1].
constexpr std::array<const char*, kScheduleDays> kDayNames = {"sun", "mon", "tue", "wed",
                                                              "thu", "fri", "sat"};

void FillSchedule(const reply::Node& r, ScheduleRecord& s) {
    s.schedulerEnabled = ReadBool(r, "enable_scheduler");
    s.downloadLimitEnabled = ReadBool(r, "enable_max_download_speed");
    s.downloadLimit = ReadInt(r, "max_download_speed");
    s.uploadLimitEnabled = ReadBool(r, "enable_max_upload_speed");
    s.uploadLimit = ReadInt(r, "max_upload_speed");
    for (std::size_t day = 0; day < kScheduleDays; ++day) {
        std::array<std::int64_t, kScheduleHours>& row = s.week[day];
        // Cleared first because the reply may lack the day or hold fewer than 24 hours. With "mon"
        // as [1, 2], week[1] becomes 1, 2 and then 22 zeros, and nothing of an earlier fill
        // remains.
        row.fill(0);
        reply::Node hours = reply::Array(r, kDayNames[day]);
        reply::ForEachTaken(hours, [&](std::size_t hour, const reply::Node& value) {
            // Elements past the 24th would land outside the row, so they are skipped; a value that
            // is no integer stores 0.
            if (hour < kScheduleHours) row[hour] = reply::Int(value).value_or(0);
        });
    }
}

}  // namespace

void ParseDownloadPrefs(ApiRequest& request) {
    auto* record = dynamic_cast<PreferencesRecord*>(request.output);
    // A failed request leaves the record as it was. The cast gives null when the output is null or
    // another kind of record.
    if (!record || !request.success) return;
    const reply::TextDecoder text(request.session->settings().ansiCodePage);
    FillPrefs(request.transfer->replyJson.root(), text, record->prefs);
}

void ParseSchedule(ApiRequest& request) {
    auto* record = dynamic_cast<PreferencesRecord*>(request.output);
    if (!record) return;
    FillSchedule(request.transfer->replyJson.root(), record->schedule);
    record->scheduleLoaded = true;
}

}  // namespace tandrel
