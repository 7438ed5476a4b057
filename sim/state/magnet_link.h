#pragma once
// Magnet links: the info hash and the display name are all the NAS learns from one.

#include <string>
#include <string_view>

#include "sim/bencode/torrent_meta.h"

namespace tandrel::sim {

struct MagnetLink {
    std::string infoHash;  // 40 lower-case hex digits
    std::string name;      // "dn", UTF-8; empty when absent
};

// "magnet:?xt=urn:btih:HASH[&dn=NAME]..." with a hex or base32 hash; false otherwise.
bool ParseMagnetLink(std::string_view url, MagnetLink* out);
// What the NAS knows once the metadata arrived: one file named after the link, sized by its hash.
TorrentMeta MetaFromMagnet(const MagnetLink& link);

}  // namespace tandrel::sim
