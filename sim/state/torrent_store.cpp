/*
 * Makes .torrent bytes for fixed samples and for names that carry their own seed and title, and
 * keeps a bounded set of parsed torrents under reference strings. FileBytes tries the broken
 * sample, then the sample map, then ReadGeneratedName, which undoes what GeneratedTorrentFileName
 * wrote, so generated torrents need no storage. Stage and Restore both fill staged_ and
 * stagedOrder_, which must hold the same references, because eviction takes the oldest from the
 * deque and erases it from the map.
 */
#include "sim/state/torrent_store.h"

#include <cstdio>

#include "sim/state/sim_random.h"
#include "sim/state/utf8_text.h"
#include "sim/text/form_fields.h"

namespace tandrel::sim {
namespace {

constexpr std::uint64_t kMB = 1000 * 1000;
constexpr std::uint64_t kGB = 1000 * kMB;
constexpr std::size_t kLongestTitle = 200;
constexpr const char* kBrokenSample = "broken";

TorrentLayout Single(std::string name, std::uint64_t size) {
    TorrentLayout layout;
    layout.files.push_back({name, size});
    layout.name = std::move(name);
    return layout;
}

TorrentLayout Multi(std::string name, std::vector<TorrentFile> files) {
    TorrentLayout layout;
    layout.name = std::move(name);
    layout.files = std::move(files);
    layout.multiFile = true;
    return layout;
}

std::map<std::string, TorrentLayout> SampleLayouts() {
    std::vector<TorrentFile> tracks;
    for (int i = 1; i <= 12; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%02d - Track %02d.flac", i, i);
        // The index is part of the size, so no two tracks are equally long: track 1 has 20,000,000
        // + 1,234,567 = 21,234,567 bytes.
        tracks.push_back({name, 20 * kMB + static_cast<std::uint64_t>(i) * 1234567});
    }
    tracks.push_back({"cover.jpg", 850000});
    return {
        {"orbital-linux-dvd", Single("orbital-linux-7.2-x86_64-dvd.iso", 4400 * kMB)},
        {"open-movie-collection",
         Multi("Open Movie Collection",
               {{"Lakeside (2019)/Lakeside.2019.1080p.mkv", 2100 * kMB},
                {"Lakeside (2019)/Lakeside.2019.en.srt", 81234},
                {"Paper Boats (2021)/Paper.Boats.2021.720p.mkv", 1250 * kMB},
                {"README.txt", 2048}})},
        {"umi-no-monogatari",
         Multi("\xE6\xB5\xB7\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E (2020) [1080p]",
               {{"\xE6\xB5\xB7\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E.mkv", 1800 * kMB},
                {"\xE5\xAD\x97\xE5\xB9\x95/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.srt", 61440}})},
        {"field-recordings", Multi("Field Recordings Vol. 3", tracks)},
        {"deep-space-survey", Single("deep-space-survey-raw.tar", 20000 * kGB)},
    };
}

std::string HexSeed(std::uint64_t seed) {
    char text[17];
    // Zero padding keeps the seed at 16 digits, which ReadGeneratedName relies on to find the dash
    // at index 18; the 17th byte is the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(seed));
    return text;
}

// Letters, digits and "-._~" stay; every other byte is %XX.
std::string EscapeName(const std::string& title) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : title) {
        // Unsigned, because a negative char would make byte >> 4 index outside kHex. 0xE6 splits
        // into 14 and 6 and gives %E6.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out += '%';
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

// "g-<16 hex>-<escaped title>" back into seed and title.
bool ReadGeneratedName(std::string_view name, std::uint64_t* seed, std::string* title) {
    // Two characters of prefix, 16 of hex and a dash put the title at index 19, so the shortest
    // name has 20 characters.
    if (name.size() < 20 || name.substr(0, 2) != "g-" || name[18] != '-') {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : name.substr(2, 16)) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        // Uppercase digits are refused: HexSeed prints lowercase, so a seed has a single spelling.
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    const std::string decoded = PercentDecode(name.substr(19));
    // The limit counts decoded bytes. Slashes and dot names are refused because the title becomes
    // a file or folder name inside the torrent.
    if (decoded.empty() || decoded.size() > kLongestTitle || !IsValidUtf8(decoded) ||
        decoded.find('/') != std::string::npos || decoded == "." || decoded == "..") {
        return false;
    }
    *seed = value;
    *title = decoded;
    return true;
}

}  // namespace

TorrentLayout GeneratedTorrentLayout(std::uint64_t seed, const std::string& title) {
    // Each property is drawn with its own number mixed into the seed. Renumbering a draw or
    // changing a range would change the torrent behind names already handed out.
    const std::uint64_t count = Pick(Mix(seed, 1), 1, 4);
    if (count == 1) {
        return Single(title + (Pick(Mix(seed, 2), 0, 1) ? ".mkv" : ".mp4"),
                      Pick(Mix(seed, 3), 150 * kMB, 4 * kGB));
    }
    std::vector<TorrentFile> files;
    files.push_back({title + ".mkv", Pick(Mix(seed, 3), 300 * kMB, 6 * kGB)});
    for (std::uint64_t i = 1; i < count; ++i) {
        // Extras use draw numbers from 11 up, clear of 1 to 3 above. A count of 3 gives the main
        // file, part1 and part2.
        files.push_back({"Extras/part" + std::to_string(i) + ".mkv",
                         Pick(Mix(seed, 10 + i), 20 * kMB, 400 * kMB)});
    }
    return Multi(title, files);
}

std::string GeneratedTorrentFileName(std::uint64_t seed, const std::string& title) {
    return "g-" + HexSeed(seed) + "-" + EscapeName(title.substr(0, kLongestTitle)) + ".torrent";
}

std::uint64_t TotalSize(const TorrentLayout& layout) {
    std::uint64_t total = 0;
    for (const TorrentFile& file : layout.files) {
        total += file.size;
    }
    return total;
}

TorrentStore::TorrentStore() : samples_(SampleLayouts()) {}

std::optional<std::string> TorrentStore::FileBytes(std::string_view name) const {
    if (name == kBrokenSample) {
        // Served like the others, refused by the NAS when it is added.
        return "<html><body>Not a torrent: the link led to a web page.</body></html>\n";
    }
    if (const auto sample = samples_.find(std::string(name)); sample != samples_.end()) {
        return MakeTorrentFile(sample->second);
    }
    std::uint64_t seed = 0;
    std::string title;
    if (ReadGeneratedName(name, &seed, &title)) {
        return MakeTorrentFile(GeneratedTorrentLayout(seed, title));
    }
    return std::nullopt;
}

std::vector<std::string> TorrentStore::SampleNames() const {
    // The broken sample has no layout in samples_, so it is listed by hand; the others follow in
    // the map's name order.
    std::vector<std::string> names = {kBrokenSample};
    for (const auto& [name, layout] : samples_) {
        names.push_back(name);
    }
    return names;
}

std::string TorrentStore::Stage(const TorrentMeta& meta) {
    const std::string reference = "/.haulbay/torrents/" + meta.infoHash + ".torrent";
    // A torrent staged again gets its meta replaced but keeps its old place in the order, so
    // staging it twice does not delay its eviction.
    if (staged_.count(reference) == 0) {
        stagedOrder_.push_back(reference);
    }
    staged_[reference] = meta;
    // With 512 staged, a new reference makes the order 513 long and the front one goes. Pointers
    // that Staged gave out for that entry are invalid from then on.
    while (stagedOrder_.size() > kMaxStaged) {
        staged_.erase(stagedOrder_.front());
        stagedOrder_.pop_front();
    }
    return reference;
}

const TorrentMeta* TorrentStore::Staged(std::string_view reference) const {
    const auto found = staged_.find(std::string(reference));
    return found == staged_.end() ? nullptr : &found->second;
}

void TorrentStore::Restore(const std::string& reference, TorrentMeta meta) {
    // Unlike Stage, a full store turns the newcomer away and a known reference keeps its meta,
    // both without telling the caller. Entries must arrive oldest first for later evictions to
    // follow their age.
    if (staged_.size() >= kMaxStaged || staged_.count(reference) != 0) {
        return;
    }
    staged_[reference] = std::move(meta);
    stagedOrder_.push_back(reference);
}

}  // namespace tandrel::sim
