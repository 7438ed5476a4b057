#pragma once
// The client's record of one NAS, as the discovery service reports it: the reachability of each
// interface slot followed by the decoded packet.

#include "discovery/discovered_nas.h"
#include "discovery/pipe/pipe_messages.h"

namespace tandrel {

struct ClientNasRecord {
    ReachState reach[kReachSlots];
    DiscoveredNas nas;
};

// Decodes a notice's record (its packet comes descrambled from the service). False when the
// packet does not decode; `out` is then zero-filled.
bool ClientRecordFromNotice(const KnownNasRecord& known, ClientNasRecord* out);

}  // namespace tandrel
