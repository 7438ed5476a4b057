/*
 * Brings a packet into its wire form in place and broadcasts it from one address or from each in
 * turn. The number counter and the last-sent header are shared by all sending threads under one
 * lock, which is released before the socket is used, so a slow send does not hold up the others.
 */
#include "service/engine/packet_sender.h"

#include <cstring>

#include "discovery/codec/disc_packet.h"
#include "discovery/net/udp_broadcast.h"

namespace tandrel::service {

PacketSender::PacketSender(uint16_t defaultPort, std::chrono::milliseconds sendTimeout,
                           uint8_t firstSequence)
    : defaultPort_(defaultPort), sendTimeout_(sendTimeout), sequence_(firstSequence) {}

bool PacketSender::Prepare(uint8_t* buffer, size_t size) {
    if (size < kSentHeaderBytes) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::memcmp(buffer, lastHeader_, kSentHeaderBytes) != 0) {
        // A buffer that is already scrambled keeps its number, even if another thread sent a
        // different packet in between. The counter wraps from 255 to 0.
        if (buffer[kDiscOffState] == kDiscStatePlain) buffer[kDiscOffSequence] = sequence_++;
        std::memcpy(lastHeader_, buffer, kSentHeaderBytes);
    }
    if (disc_pkt_scramble(buffer, size) < 0) return false;
    disc_pkt_set_check(buffer, size);
    // Stored again in its final form, which is what this buffer holds when the next address sends
    // it.
    std::memcpy(lastHeader_, buffer, kSentHeaderBytes);
    return true;
}

int PacketSender::SendFromAddress(uint32_t local, uint8_t* buffer, size_t size, uint16_t port) {
    if (!Prepare(buffer, size)) return -22;
    const int total = disc_pkt_total_length(buffer);
    return SendBroadcastFrom(local, buffer, static_cast<size_t>(total), port ? port : defaultPort_,
                             sendTimeout_);
}

int PacketSender::SendToAll(const std::vector<LocalAddress>* addresses, uint8_t* buffer,
                            size_t size, uint16_t port) {
    if (addresses == nullptr) return -1;
    for (const LocalAddress& local : *addresses) {
        SendFromAddress(local.address, buffer, size, port);
    }
    return 0;
}

}  // namespace tandrel::service
