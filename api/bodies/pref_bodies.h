#pragma once
// Bodies of the preference acts: set-pref, the download schedule and the search sites.

#include <string>

#include "api/families/pref_records.h"

namespace tandrel {

// set-pref: the 20 pairs of PrefFields() in its order (the NAS reads them so), each followed by
// "&". Booleans are "true" or "false", numbers decimal; the two folder pairs are escaped whole.
std::u16string SetPrefBody(const DownloadPrefs& prefs);

// torrent-scheduler-set: enable_scheduler, enable_max_download_speed, max_download_speed,
// enable_max_upload_speed, max_upload_speed, then "sun=" to "sat=" with the 24 hour values
// each followed by ","; every part followed by "&". Only booleans and numbers: nothing to
// escape.
std::u16string ComposeScheduleBody(const ScheduleRecord& schedule);

// torrent-search-site-enable: "name=<site>&enable=<true|false>", the name as the NAS listed it,
// unescaped.
std::u16string SearchSiteEnableBody(const std::u16string& siteName, bool enabled);

}  // namespace tandrel
