#pragma once
// What the NAS takes from a .torrent file: the name, the files with their sizes and the info
// hash that tells two torrents apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::sim {

struct TorrentFile {
    std::string path;  // UTF-8, components joined by '/', relative to the torrent's folder
    std::uint64_t size = 0;
};

struct TorrentMeta {
    std::string name;      // UTF-8
    std::string infoHash;  // 40 lower-case hex digits
    bool multiFile = false;
    std::vector<TorrentFile> files;
    std::uint64_t totalSize = 0;
};

inline constexpr std::size_t kMaxTorrentFiles = 10000;

// Reads a .torrent file. Refused: anything that is not bencode, no "info" dictionary, a missing
// or unsafe name or path ("", ".", "..", '/', '\\', control bytes), negative sizes, a piece
// table that does not fit the sizes, more than kMaxTorrentFiles files. Names that are not UTF-8
// are read as windows-1252, as old tools wrote them.
bool ReadTorrentMeta(std::string_view bytes, TorrentMeta* out, std::string* error);

// The info hash of a magnet link's "urn:btih:" value: 40 hex digits or 32 base32 letters.
bool InfoHashFromBtih(std::string_view btih, std::string* hexHash);

}  // namespace tandrel::sim
