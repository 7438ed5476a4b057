/*
 * Writes preference, schedule and search site settings as name=value text. SetPrefBody and
 * ComposeScheduleBody append to one growing body through the AddPair helpers, which end each pair
 * with "&", so a pair can be added without looking at its neighbours. Free text in the preferences
 * has to go through AddEscapedPair instead.
 */
#include "api/bodies/pref_bodies.h"

#include <array>

#include "api/transport/url_escape.h"
#include "core/values/value_format.h"

namespace tandrel {
namespace {

// The overload is chosen by the field's type. A plain int argument would be ambiguous between bool
// and std::int64_t, and a raw text pointer would silently convert to bool.
void AddPair(std::u16string& body, const char16_t* name, bool value) {
    body += name;
    body += u'=';
    body += BoolText(value);
    body += u'&';
}

void AddPair(std::u16string& body, const char16_t* name, std::int64_t value) {
    body += name;
    body += u'=';
    body += IntText(value);
    body += u'&';
}

// Name and value are joined before escaping, but the closing "&" is added afterwards so that it
// still separates pairs.
void AddEscapedPair(std::u16string& body, const char16_t* name, const std::u16string& value) {
    body += UrlEscapeSegment(std::u16string(name) + u"=" + value);
    body += u'&';
}

}  // namespace

std::u16string SetPrefBody(const DownloadPrefs& p) {
    std::u16string body;
    AddPair(body, u"enable_share_ratio", p.shareRatioEnabled);
    AddPair(body, u"max_dl_number", p.maxDownloads);
    AddPair(body, u"enable_auto_remove", p.autoRemoveEnabled);
    AddPair(body, u"enable_guide", p.guideEnabled);
    AddPair(body, u"share_ratio", p.shareRatio);
    AddEscapedPair(body, u"default_dl_dir", p.defaultFolder);
    AddEscapedPair(body, u"watch_dir", p.watchFolder);
    AddPair(body, u"port", p.port);
    AddPair(body, u"enable_encryption", p.encryptionEnabled);
    AddPair(body, u"enable_dht", p.dhtEnabled);
    AddPair(body, u"enable_max_dl_rate", p.maxDownloadRateEnabled);
    AddPair(body, u"max_dl_rate", p.maxDownloadRate);
    AddPair(body, u"enable_max_up_rate", p.maxUploadRateEnabled);
    AddPair(body, u"max_up_rate", p.maxUploadRate);
    AddPair(body, u"max_conn", p.maxConnections);
    AddPair(body, u"max_conn_per_peer", p.maxConnectionsPerPeer);
    AddPair(body, u"enable_http_ftp_speed_limit", p.httpFtpLimitEnabled);
    AddPair(body, u"http_ftp_speed_limit", p.httpFtpLimit);
    AddPair(body, u"enable_apns", p.pushEnabled);
    AddPair(body, u"enable_watch", p.watchEnabled);
    return body;
}

std::u16string ComposeScheduleBody(const ScheduleRecord& s) {
    // The position of each name is the index into the week, so Sunday must be day 0 in the record.
    static constexpr std::array<const char16_t*, kScheduleDays> kDays = {
        u"sun", u"mon", u"tue", u"wed", u"thu", u"fri", u"sat"};
    std::u16string body;
    AddPair(body, u"enable_scheduler", s.schedulerEnabled);
    AddPair(body, u"enable_max_download_speed", s.downloadLimitEnabled);
    AddPair(body, u"max_download_speed", s.downloadLimit);
    AddPair(body, u"enable_max_upload_speed", s.uploadLimitEnabled);
    AddPair(body, u"max_upload_speed", s.uploadLimit);
    for (std::size_t day = 0; day < kScheduleDays; ++day) {
        body += kDays[day];
        body += u'=';
        // The comma follows the last hour too, so a day that begins with modes 1, 0 starts
        // "sun=1,0," and its final comma stands directly before the "&".
        for (const std::int64_t mode : s.week[day]) {
            body += IntText(mode);
            body += u',';
        }
        body += u'&';
    }
    return body;
}

// Unlike the other two bodies, this one has no "&" at its end.
std::u16string SearchSiteEnableBody(const std::u16string& siteName, bool enabled) {
    return u"name=" + siteName + u"&enable=" + BoolText(enabled);
}

}  // namespace tandrel
