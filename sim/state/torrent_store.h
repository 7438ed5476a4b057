#pragma once
// The .torrent files nas-sim serves at /sim/torrents/NAME.torrent and the torrents handed to
// Haulbay that wait for torrent-add.
//
// Served files are the fixed samples plus generated ones: "g-SEED-TITLE.torrent" (SEED 16 hex
// digits, TITLE percent-encoded UTF-8) stands for a torrent made from the seed and the title, so
// RSS items and search results can point at files that exist without keeping them.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bencode/torrent_maker.h"
#include "sim/bencode/torrent_meta.h"

namespace tandrel::sim {

inline constexpr const char* kServedTorrentsPath = "/sim/torrents/";

// The torrent behind a generated name; the same seed and title always give the same torrent.
TorrentLayout GeneratedTorrentLayout(std::uint64_t seed, const std::string& title);
// The file name ("g-....torrent") under which a generated torrent is served.
std::string GeneratedTorrentFileName(std::uint64_t seed, const std::string& title);
std::uint64_t TotalSize(const TorrentLayout& layout);

class TorrentStore {
  public:
    static constexpr std::size_t kMaxStaged = 512;

    TorrentStore();

    // The bytes of a served file by its name without ".torrent"; nullopt for unknown names.
    std::optional<std::string> FileBytes(std::string_view name) const;
    std::vector<std::string> SampleNames() const;

    // Keeps a torrent until torrent-add asks for it; the reference is what the NAS answers as
    // "torrent". The oldest staged torrent goes when there are too many.
    std::string Stage(const TorrentMeta& meta);
    const TorrentMeta* Staged(std::string_view reference) const;
    const std::map<std::string, TorrentMeta>& staged() const { return staged_; }
    void Restore(const std::string& reference, TorrentMeta meta);

  private:
    std::map<std::string, TorrentLayout> samples_;  // made into files when asked for
    std::map<std::string, TorrentMeta> staged_;
    std::deque<std::string> stagedOrder_;
};

}  // namespace tandrel::sim
