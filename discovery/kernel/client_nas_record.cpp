/*
 * Fills one client record from a service notice: the reach codes first, then the packet decoded in
 * place, with everything cleared again on failure.
 */
#include "discovery/kernel/client_nas_record.h"

#include <cstring>

namespace tandrel {

bool ClientRecordFromNotice(const KnownNasRecord& known, ClientNasRecord* out) {
    std::memset(out, 0, sizeof *out);
    for (int i = 0; i < kReachSlots; ++i)
        out->reach[i] = static_cast<ReachState>(known.reach[i]);
    if (disc_pkt_decode(known.packet, sizeof known.packet, &out->nas) < 0) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    return true;
}

}  // namespace tandrel
