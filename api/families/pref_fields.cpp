/*
 * Holds the constexpr table of preference fields and the lookups over it. Three builders fill the
 * rows so that only the member pointer matching a row's kind is set, and a compile-time check ties
 * row positions to PrefId values. PrefFieldOf relies on that check to index directly, while
 * FindPrefField searches by key. PrefValueText picks the pointer by kind, so a row whose kind and
 * pointer disagreed would go through a null member pointer.
 */
#include "api/families/pref_fields.h"

#include <array>

#include "core/values/value_format.h"

namespace tandrel {
namespace {

struct FlagUse {
    bool editable = true;
    bool keptWhenAbsent = false;
};
constexpr FlagUse kOffered{};
// The row stays in the table although nobody can edit it: the reader fills the flag and
// SetPrefBody sends it back.
constexpr FlagUse kNotOffered{.editable = false};
constexpr FlagUse kLaterAddition{.keptWhenAbsent = true};

constexpr PrefField Flag(PrefId id, std::string_view key, bool DownloadPrefs::*member,
                         FlagUse use = kOffered) {
    return {.id = id,
            .key = key,
            .kind = PrefKind::kFlag,
            .flag = member,
            .editable = use.editable,
            .keptWhenAbsent = use.keptWhenAbsent};
}

constexpr PrefField Number(PrefId id, std::string_view key, std::int64_t DownloadPrefs::*member,
                           std::int64_t lowest, std::int64_t highest) {
    return {.id = id,
            .key = key,
            .kind = PrefKind::kNumber,
            .number = member,
            .lowest = lowest,
            .highest = highest};
}

// Both bounds are text lengths here. ReadField applies only `highest`, so a record can still hold
// an empty folder after a read.
constexpr PrefField Folder(PrefId id, std::string_view key, std::u16string DownloadPrefs::*member) {
    return {.id = id,
            .key = key,
            .kind = PrefKind::kFolder,
            .folder = member,
            .lowest = 1,
            .highest = static_cast<std::int64_t>(kMaxPrefFolderUnits)};
}

// The ranges are the sheet's: its list of active downloads, its field widths, the port's check.
constexpr std::int64_t kMostDownloads = 50;
// ReadField does not clamp numbers to these limits, so a record can hold a larger value that the
// NAS sent.
constexpr std::int64_t kHighestRate = 999999;  // KB/s, six digits
constexpr std::int64_t kHighestShareRatio = 999999;
constexpr std::int64_t kHighestPort = 65534;
constexpr std::int64_t kMostConnections = 9999;  // four digits

using P = DownloadPrefs;
using enum PrefId;

// Row order is both the sending order and the index order. A new field needs its PrefId at the
// same position and a higher kPrefFieldCount; if the count is raised without a row, the last
// element is left with id 0 and the check below fails.
constexpr std::array<PrefField, kPrefFieldCount> kFields = {
    Flag(kShareRatioEnabled, "enable_share_ratio", &P::shareRatioEnabled),
    Number(kMaxDownloads, "max_dl_number", &P::maxDownloads, 1, kMostDownloads),
    Flag(kAutoRemoveEnabled, "enable_auto_remove", &P::autoRemoveEnabled),
    Flag(kGuideEnabled, "enable_guide", &P::guideEnabled, kNotOffered),
    Number(kShareRatio, "share_ratio", &P::shareRatio, 0, kHighestShareRatio),
    Folder(kDefaultFolder, "default_dl_dir", &P::defaultFolder),
    Folder(kWatchFolder, "watch_dir", &P::watchFolder),
    Number(kPort, "port", &P::port, 1, kHighestPort),
    Flag(kEncryptionEnabled, "enable_encryption", &P::encryptionEnabled),
    Flag(kDhtEnabled, "enable_dht", &P::dhtEnabled),
    Flag(kMaxDownloadRateEnabled, "enable_max_dl_rate", &P::maxDownloadRateEnabled),
    Number(kMaxDownloadRate, "max_dl_rate", &P::maxDownloadRate, 0, kHighestRate),
    Flag(kMaxUploadRateEnabled, "enable_max_up_rate", &P::maxUploadRateEnabled),
    Number(kMaxUploadRate, "max_up_rate", &P::maxUploadRate, 0, kHighestRate),
    Number(kMaxConnections, "max_conn", &P::maxConnections, 0, kMostConnections),
    Number(kMaxConnectionsPerPeer, "max_conn_per_peer", &P::maxConnectionsPerPeer, 0,
           kMostConnections),
    Flag(kHttpFtpLimitEnabled, "enable_http_ftp_speed_limit", &P::httpFtpLimitEnabled),
    Number(kHttpFtpLimit, "http_ftp_speed_limit", &P::httpFtpLimit, 0, kHighestRate),
    Flag(kPushEnabled, "enable_apns", &P::pushEnabled, kLaterAddition),
    Flag(kWatchEnabled, "enable_watch", &P::watchEnabled, kLaterAddition),
};

// For example, with the port and encryption rows swapped, index 7 would hold id 8 and the build
// would stop.
constexpr bool IdsAreIndexes() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (static_cast<std::size_t>(kFields[i].id) != i) return false;
    }
    return true;
}
static_assert(IdsAreIndexes(), "PrefId order must be the table's");

}  // namespace

std::span<const PrefField> PrefFields() {
    return kFields;
}

// There is no bounds check, so `id` must be one of the enumerators.
const PrefField& PrefFieldOf(PrefId id) {
    return kFields[static_cast<std::size_t>(id)];
}

const PrefField* FindPrefField(std::string_view key) {
    for (const PrefField& field : kFields) {
        if (field.key == key) return &field;
    }
    return nullptr;
}

std::u16string PrefValueText(const PrefField& field, const DownloadPrefs& prefs) {
    switch (field.kind) {
        case PrefKind::kFlag:
            return BoolText(prefs.*field.flag);
        case PrefKind::kNumber:
            return IntText(prefs.*field.number);
        case PrefKind::kFolder:
            return prefs.*field.folder;
    }
    // Reached only when `kind` holds a value outside PrefKind.
    return {};
}

}  // namespace tandrel
