#pragma once
// nas-sim's own .torrent files at /sim/torrents/NAME.torrent: the samples, and the files behind
// RSS items and search results, served from memory.

#include <optional>

#include "sim/nas_simulator.h"
#include "sim/router/sim_reply.h"
#include "sim/state/haulbay_state.h"

namespace tandrel::sim {

// The reply for a request under /sim/torrents/; nullopt for every other path.
std::optional<SimReply> ServeTorrentFile(HaulbayState& haulbay, const LoggedRequest& request);

}  // namespace tandrel::sim
