// Haulbay's preferences and its weekly schedule. A set changes the fields it names; a value the
// NAS refuses leaves every setting as it was.

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/state/task_progress.h"

namespace tandrel::sim {
namespace {

// The body is ignored and every value is read from world.settings, the same object that
// SetPreferences changes, so a read after a set shows the new values. Each on/off field sits next
// to the number or folder it governs and both are sent whatever the switch says: a client still
// sees max_dl_rate while enable_max_dl_rate is false.
SimReply GetPreferences(const HaulbayCall&, HaulbayWorld& world) {
    const DownloadSettings& s = world.settings;
    Json::Value reply = SuccessObject();
    reply["max_dl_number"] = s.maxDownloads;
    reply["enable_share_ratio"] = s.enableShareRatio;
    reply["share_ratio"] = s.shareRatio;
    reply["enable_auto_remove"] = s.enableAutoRemove;
    reply["default_dl_dir"] = s.defaultDir;
    reply["enable_guide"] = s.enableGuide;
    reply["port"] = s.port;
    reply["enable_encryption"] = s.enableEncryption;
    reply["enable_dht"] = s.enableDht;
    reply["enable_max_dl_rate"] = s.enableMaxDownloadRate;
    reply["max_dl_rate"] = s.maxDownloadRate;
    reply["enable_max_up_rate"] = s.enableMaxUploadRate;
    reply["max_up_rate"] = s.maxUploadRate;
    reply["max_conn"] = s.maxConnections;
    reply["max_conn_per_peer"] = s.maxConnectionsPerPeer;
    reply["enable_http_ftp_speed_limit"] = s.enableHttpFtpLimit;
    reply["http_ftp_speed_limit"] = s.httpFtpLimit;
    reply["enable_watch"] = s.enableWatch;
    reply["watch_dir"] = s.watchDir;
    reply["enable_apns"] = s.enablePush;
    return SendJson(reply);
}

// ApplySettings checks the body against the known folders and writes into world.settings itself;
// this handler turns its outcome into a reply. The text in why stays here, so the client learns
// only the error code.
SimReply SetPreferences(const HaulbayCall& call, HaulbayWorld& world) {
    std::string why;
    switch (ApplySettings(call.fields, world.folders, &world.settings, &why)) {
        case SettingsOutcome::Applied:
            // A new limit of active downloads counts at once.
            ActivateQueue(world.tasks, world.settings);
            return SendJson(SuccessObject());
        case SettingsOutcome::NoFolder:
            return FailureReply(error_code::kNoSuchFolder);
        case SettingsOutcome::BadValue:
            // Leaves the switch for the shared return below, which also gives the function a
            // result after the last case.
            break;
    }
    return FailureReply(error_code::kBadParameter);
}

// The seven day arrays stand at the top level of the reply, next to the switches and speeds, and
// not in an object of their own.
SimReply GetSchedule(const HaulbayCall&, HaulbayWorld& world) {
    const WeekSchedule& schedule = world.schedule;
    Json::Value reply = SuccessObject();
    reply["enable_scheduler"] = schedule.enabled;
    reply["enable_max_download_speed"] = schedule.enableMaxDownload;
    reply["max_download_speed"] = schedule.maxDownload;
    reply["enable_max_upload_speed"] = schedule.enableMaxUpload;
    reply["max_upload_speed"] = schedule.maxUpload;
    // The index ties schedule.hours to kDayNames, so both must list the days in the same order.
    // Each day becomes an array of its modes, hour by hour in stored order.
    for (std::size_t day = 0; day < 7; ++day) {
        Json::Value hours(Json::arrayValue);
        for (const int mode : schedule.hours[day]) {
            hours.append(mode);
        }
        reply[kDayNames[day]] = hours;
    }
    return SendJson(reply);
}

// ApplySchedule reports only success or failure, so every refused schedule gets the same error
// code, unlike SetPreferences, which tells a missing folder apart.
SimReply SetSchedule(const HaulbayCall& call, HaulbayWorld& world) {
    std::string why;
    return ApplySchedule(call.fields, &world.schedule, &why)
               ? SendJson(SuccessObject())
               : FailureReply(error_code::kBadParameter);
}

}  // namespace

void AddPreferenceActs(ActRouter& router, HaulbayContext context) {
    // The lambda captures by reference and is used only inside this function, so router and
    // context are still alive at each call. Of the four acts, set-pref alone has its body read as
    // UTF-8.
    const auto add = [&](const char* act, BodyCoding coding, HaulbayHandler handler) {
        AddHaulbayAct(router, context, {cgi::kDownloads, act, "POST", coding}, std::move(handler));
    };
    add("get-pref", BodyCoding::Ansi, GetPreferences);
    add("set-pref", BodyCoding::Utf8, SetPreferences);
    add("torrent-scheduler-get", BodyCoding::Ansi, GetSchedule);
    add("torrent-scheduler-set", BodyCoding::Ansi, SetSchedule);
}

}  // namespace tandrel::sim
