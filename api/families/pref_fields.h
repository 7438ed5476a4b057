#pragma once
// The twenty preference fields of the download application, in the order set-pref sends them:
// each key is written here once, with the DownloadPrefs member it fills and the values it takes.
// The set-pref body, the get-pref reader, tandrel-cli's prefs commands and the preferences
// sheet all go through this table.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "api/families/pref_records.h"

namespace tandrel {

// One per field, in set-pref order (the table's index).
enum class PrefId : std::uint8_t {
    kShareRatioEnabled,
    kMaxDownloads,
    kAutoRemoveEnabled,
    kGuideEnabled,
    kShareRatio,
    kDefaultFolder,
    kWatchFolder,
    kPort,
    kEncryptionEnabled,
    kDhtEnabled,
    kMaxDownloadRateEnabled,
    kMaxDownloadRate,
    kMaxUploadRateEnabled,
    kMaxUploadRate,
    kMaxConnections,
    kMaxConnectionsPerPeer,
    kHttpFtpLimitEnabled,
    kHttpFtpLimit,
    kPushEnabled,
    kWatchEnabled,
};
inline constexpr std::size_t kPrefFieldCount = 20;

enum class PrefKind : std::uint8_t {
    kFlag,    // "true" or "false"
    kNumber,  // decimal
    kFolder,  // a folder on the NAS; set-pref escapes its pair whole
};

struct PrefField {
    PrefId id;
    std::string_view key;  // the member of get-pref and the name in set-pref
    PrefKind kind;
    // The member of the kind's type; the other two are null.
    bool DownloadPrefs::*flag = nullptr;
    std::int64_t DownloadPrefs::*number = nullptr;
    std::u16string DownloadPrefs::*folder = nullptr;
    // Numbers: what "prefs set" takes, what the sheet's list holds and the most its field takes.
    // Folders: the length in UTF-16 units "prefs set" takes; longer ones are cut to `highest`
    // when read and when the sheet saves.
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    // Offered by the sheet and "prefs set"; a field that is not goes back as read.
    bool editable = true;
    // Older NAS versions leave it out of get-pref: a missing member (or one of another type)
    // leaves the record's value as it was, where other fields read false, 0 or "".
    bool keptWhenAbsent = false;
};

// Every field, in set-pref order; PrefFields()[i].id is PrefId(i).
std::span<const PrefField> PrefFields();
const PrefField& PrefFieldOf(PrefId id);
// The field of a key exactly as the NAS spells it; null for another.
const PrefField* FindPrefField(std::string_view key);

// The field's value as set-pref carries it before escaping: "true"/"false", decimal, or the
// folder as it stands.
std::u16string PrefValueText(const PrefField& field, const DownloadPrefs& prefs);

}  // namespace tandrel
