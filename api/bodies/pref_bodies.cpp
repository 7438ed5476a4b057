/*
 * Turns preference records into "key=value&" text for the NAS. SetPrefBody walks the field table,
 * so its keys and their order come from there, while ComposeScheduleBody spells its own keys and
 * sends most of them through the two AddPair overloads. No value is range-checked here.
 */
#include "api/bodies/pref_bodies.h"

#include <array>

#include "api/families/pref_fields.h"
#include "api/transport/url_escape.h"
#include "core/values/value_format.h"

namespace tandrel {
namespace {

// A plain int would fit both overloads equally well and not compile, so numbers must come as
// std::int64_t.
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

}  // namespace

std::u16string SetPrefBody(const DownloadPrefs& prefs) {
    std::u16string body;
    for (const PrefField& field : PrefFields()) {
        std::u16string pair(field.key.begin(), field.key.end());
        pair += u'=';
        pair += PrefValueText(field, prefs);
        // The "&" is added after escaping, so it still separates the pairs.
        body += field.kind == PrefKind::kFolder ? UrlEscapeSegment(pair) : pair;
        body += u'&';
    }
    return body;
}

std::u16string ComposeScheduleBody(const ScheduleRecord& s) {
    // Day 0 is Sunday, as in the schedule parser's kDayNames; changing one order alone would shift
    // days between reading and sending.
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
        for (const std::int64_t mode : s.week[day]) {
            body += IntText(mode);
            body += u',';
        }
        body += u'&';
    }
    return body;
}

std::u16string SearchSiteEnableBody(const std::u16string& siteName, bool enabled) {
    return u"name=" + siteName + u"&enable=" + BoolText(enabled);
}

}  // namespace tandrel
