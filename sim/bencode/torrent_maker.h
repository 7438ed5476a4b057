#pragma once
// .torrent files made on the spot: the samples nas-sim serves and the torrents behind RSS items
// and search results. The piece hashes are made up, the layout is real.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/bencode/torrent_meta.h"

namespace tandrel::sim {

struct TorrentLayout {
    std::string name;                // UTF-8
    std::vector<TorrentFile> files;  // one file named like the torrent: a single-file torrent
    bool multiFile = false;
    std::string announce = "http://tracker.example.org:6969/announce";
};

std::string MakeTorrentFile(const TorrentLayout& layout);

}  // namespace tandrel::sim
