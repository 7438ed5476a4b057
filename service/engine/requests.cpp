// Client requests the engine broadcasts for them, and wake-on-LAN.

#include <cstring>

#include "discovery/codec/disc_packet.h"
#include "discovery/net/udp_broadcast.h"
#include "service/engine/discovery_engine.h"
#include "service/engine/wake_on_lan.h"

namespace tandrel::service {

void DiscoveryEngine::Forward(const ClientMessage& message) {
    int times = 0;
    bool tracked = false;
    switch (message.type) {
        case REQ_ASK:
            times = 3;
            tracked = true;
            break;
        case REQ_CHANGE:
            times = 3;
            tracked = true;
            break;
        case REQ_TASK:
            times = 5;
            tracked = true;
            break;
        case REQ_SEND:
            times = 3;
            break;
        case REQ_SEND5:
            times = 5;
            break;
        default:
            return;
    }
    // The message is const and descrambling works in place, so a copy is used. Descrambled, it
    // also counts as plain again, so the sender can give it a number of its own.
    uint8_t buffer[kDiscMaxPacket + 4] = {};
    std::memcpy(buffer, message.packet, kDiscMaxPacket);
    int total = 0;
    if (disc_pkt_check(buffer, kDiscMaxPacket, &total) < 0 ||
        disc_pkt_descramble(buffer, static_cast<size_t>(total)) < 0) {
        Trace("client " + std::to_string(message.clientId) + " sent no valid packet");
        return;
    }
    if (tracked) {
        DiscoveredNas decoded;
        if (disc_pkt_decode(buffer, static_cast<size_t>(total), &decoded) < 0) return;
        // The request is listed before the first broadcast, so even the quickest reply finds it.
        // The lock ends with this block because SendRepeated waits between its repeats.
        std::lock_guard<std::mutex> lock(pendingMutex_);
        AddPendingLocked({message.type, message.clientId, KeyText(message.nasKey), decoded});
    }
    SendRepeated(buffer, sizeof buffer, times);
}

int DiscoveryEngine::WakeOnLan(std::string_view mac) {
    std::array<uint8_t, kMagicPacketSize> magic;
    if (!BuildMagicPacket(mac, &magic)) return -1;
    if (!settings_.enabled) return -1;
    bool sentOnce = false;
    for (int round = 0; round < 3; ++round) {
        // The wait comes before the second and third rounds only: with a gap of 200 ms the rounds
        // start at about 0, 200 and 400 ms. A stop ends the wait early.
        if (round > 0 && stop_.WaitFor(settings_.repeatGap)) break;
        std::vector<LocalAddress> used;
        // Read again for each round, so an address that has come or gone since is taken into
        // account.
        if (!UsedAddresses(&used)) break;
        // From each address in use (never out of whatever interface holds the default route).
        bool sent = false;
        for (const LocalAddress& local : used) {
            // The send stands left of the `||` so that it runs for every address. With `sent`
            // first, the addresses after the first success would be skipped.
            sent = SendBroadcastFrom(local.address, magic.data(), magic.size(),
                                     settings_.wakeOnLanPort, settings_.sendTimeout) == 0 ||
                   sent;
        }
        if (!sent) break;
        sentOnce = true;
    }
    // One successful round is enough for 0, even if a later one failed or was cut short by a stop.
    return sentOnce ? 0 : -1;
}

}  // namespace tandrel::service
