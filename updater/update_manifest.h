#pragma once
// The update manifest: one JSON object on the first line of the file, a member per product.
// Besides the version, the installer's link and the release notes, every member carries the
// installer's size and SHA-256, so a downloaded installer can be checked before anything runs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::updater {

struct ManifestEntry {
    std::string version;
    std::string link;
    std::vector<std::string> releaseNotes;
    std::string sha256;     // 64 lower-case hex digits
    std::int64_t size = 0;  // bytes
};

// The member named `product`, read from the first line of `manifest` only. Empty when that line
// is no JSON object, the member is missing or null, or it lacks what an installer needs to be
// checked (a version, an http(s) link, a well-formed SHA-256 and a size); `why` says which.
std::optional<ManifestEntry> FindManifestEntry(std::string_view manifest, std::string_view product,
                                               std::string* why = nullptr);

// Whether `entry` offers a version newer than `installed`.
bool CheckManifest(const ManifestEntry& entry, std::string_view installed);

// The manifest of `entries` (product name to member) as one line with its newline.
std::string ComposeManifest(const std::map<std::string, ManifestEntry>& entries);

// The release notes as the notes box shows them: joined by CR LF, none after the last.
std::string JoinReleaseNotes(const std::vector<std::string>& notes);

}  // namespace tandrel::updater
