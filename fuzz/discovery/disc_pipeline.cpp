#include "fuzz/discovery/disc_pipeline.h"

#include <cstring>
#include <vector>

#include "discovery/codec/disc_packet.h"

namespace tandrel::fuzz {
namespace {

template <size_t N>
bool Terminated(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}

bool RecordIsSafe(const DiscoveredNas& n) {
    if (n.entryCount > kDiscMaxEntries || n.interfaceCount > kDiscMaxInterfaces ||
        n.byteListCount > kDiscMaxByteList) {
        return false;
    }
    for (const DiscEntry& e : n.entries) {
        if (!Terminated(e.entryText)) {
            return false;
        }
    }
    for (const NasInterface& i : n.interfaces) {
        if (!Terminated(i.text13) || !Terminated(i.name) || !Terminated(i.mac)) {
            return false;
        }
    }
    return Terminated(n.model) && Terminated(n.nasKey) && Terminated(n.text4) &&
           Terminated(n.text3) && Terminated(n.hostName) && Terminated(n.text6) &&
           Terminated(n.text8) && Terminated(n.text7) && Terminated(n.param9) &&
           Terminated(n.param10) && Terminated(n.param11) && Terminated(n.text12) &&
           Terminated(n.text16) && Terminated(n.text21) && Terminated(n.text18) &&
           Terminated(n.text19) && Terminated(n.requesterIp) && Terminated(n.text22);
}

bool IsCheckResult(int rc) {
    return rc == DISC_E_INVAL || rc == DISC_E_MAGIC || rc == DISC_E_STATE || rc == DISC_E_COMMAND ||
           rc == DISC_E_CHECK;
}

// Re-encodes a decoded record; the record decoded from that packet must encode and decode to
// itself (one round normalises what the format cannot carry, such as negative carried values).
std::string ReEncode(const DiscoveredNas& first, const uint8_t* input, size_t size) {
    uint8_t* pkt = nullptr;
    const int total = disc_pkt_encode(&pkt, kDiscMaxPacket, &first);
    std::string fault;
    if (total < 0) {
        // Too big, or a request without flags: both legitimate for received data.
        if (total != DISC_E_NOSPACE && total != DISC_E_INVAL) {
            fault = "encode of a decoded record failed with " + std::to_string(total);
        }
        disc_pkt_free(&pkt);
        return fault;
    }
    // Scramble with a seed and key taken from the input's last 20 bytes (it holds at least a
    // header here), then back.
    uint32_t key[4];
    uint32_t seed;
    std::memcpy(key, input + size - 20, sizeof key);
    std::memcpy(&seed, input + size - 4, sizeof seed);
    std::vector<uint8_t> plain(pkt, pkt + total);
    DiscoveredNas second;
    if (disc_pkt_scramble_with(pkt, static_cast<size_t>(total), seed, key) != DISC_OK ||
        disc_pkt_descramble(pkt, static_cast<size_t>(total)) != DISC_OK ||
        std::memcmp(pkt + kDiscHeaderLen, plain.data() + kDiscHeaderLen,
                    static_cast<size_t>(total - kDiscHeaderLen)) != 0) {
        fault = "scramble and descramble do not restore the payload";
    } else if (disc_pkt_decode(pkt, static_cast<size_t>(total), &second) < 0) {
        fault = "decode of an encoded packet failed";
    }
    disc_pkt_free(&pkt);
    if (!fault.empty()) {
        return fault;
    }
    const int again = disc_pkt_encode(&pkt, kDiscMaxPacket, &second);
    if (again >= 0) {
        DiscoveredNas third;
        if (disc_pkt_decode(pkt, static_cast<size_t>(again), &third) < 0 || !(third == second)) {
            fault = "decode(encode(record)) differs from the record";
        }
    } else if (again != DISC_E_NOSPACE) {
        fault = "second encode failed with " + std::to_string(again);
    }
    disc_pkt_free(&pkt);
    return fault;
}

}  // namespace

std::string RunDiscPipeline(const uint8_t* data, size_t size) {
    // Exactly the received bytes on the heap, so a read past them is caught.
    std::vector<uint8_t> buf(data, data + size);
    uint8_t* pkt = buf.data();
    DiscoveredNas record;

    // The client decodes packets the service forwards without validating them again.
    if (disc_pkt_decode(pkt, size, &record) >= 0 && !RecordIsSafe(record)) {
        return "unvalidated decode left an unsafe record";
    }
    int total = 0;
    const int rc = disc_pkt_check(pkt, size, &total);
    if (rc != DISC_OK) {
        return IsCheckResult(rc) ? "" : "check returned " + std::to_string(rc);
    }
    if (total < kDiscHeaderLen || total > kDiscMaxPacket || total % 4 != 0 ||
        static_cast<size_t>(total) > size) {
        return "check accepted total length " + std::to_string(total);
    }
    if (disc_pkt_descramble(pkt, size) != DISC_OK || pkt[kDiscOffState] != kDiscStatePlain) {
        return "descramble failed on a validated packet";
    }
    const int items = disc_pkt_decode(pkt, size, &record);
    if (items < 0 || items > (total - kDiscHeaderLen) / 4) {
        return "decode returned " + std::to_string(items);
    }
    if (!RecordIsSafe(record)) {
        return "decoded record is unsafe";
    }
    return ReEncode(record, data, size);
}

}  // namespace tandrel::fuzz
