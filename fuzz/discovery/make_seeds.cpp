// Writes the seed corpus: packets of every command made by the encoder, plain and scrambled.
// Usage: disc_make_seeds <folder>. Output is deterministic, so the committed seeds can be remade.

#include <cstdio>
#include <string>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/random_record.h"
#include "tests/discovery/sample_records.h"

namespace {

using namespace tandrel;

bool Write(const std::string& folder, const std::string& name, const uint8_t* data, int size) {
    const std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    return std::fclose(f) == 0 && ok;
}

// Writes the record's packet plain and scrambled (fixed seed and key).
bool WriteBoth(const std::string& folder, const std::string& name, const DiscoveredNas& n) {
    uint8_t* pkt = nullptr;
    const int total = disc_pkt_encode(&pkt, kDiscMaxPacket, &n);
    bool ok = total > 0 && Write(folder, name + "-plain.bin", pkt, total);
    const uint32_t key[4] = {0x1D2C3B4Au, 0x59687786u, 0x95A4B3C2u, 0xD1E0F00Fu};
    ok = ok && disc_pkt_scramble_with(pkt, static_cast<size_t>(total), 0x2468ACE0u, key) == 0 &&
         Write(folder, name + "-scrambled.bin", pkt, total);
    disc_pkt_free(&pkt);
    if (!ok) {
        std::fprintf(stderr, "seed %s: %d\n", name.c_str(), total);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    // Stop and search are header only, as the discovery service sends them.
    for (const int command : {DISC_STOP, DISC_SEARCH}) {
        uint8_t* pkt = nullptr;
        ok = disc_pkt_init(&pkt, 0, command) == 0 &&
             Write(folder, command == DISC_STOP ? "stop.bin" : "search.bin", pkt, kDiscHeaderLen) &&
             ok;
        disc_pkt_free(&pkt);
    }
    DiscoveredNas n = test::TypicalAnnounce();
    ok = WriteBoth(folder, "announce", n) && ok;
    n.command = DISC_REPLY;
    n.requestFlags = 4;
    n.resultCode = -261;
    ok = WriteBoth(folder, "reply", n) && ok;

    n = DiscoveredNas{};
    n.command = DISC_LEAVE;
    test::SetText(n.nasKey, "00113200A1B2");
    ok = WriteBoth(folder, "leave", n) && ok;

    std::mt19937 rng(1);
    for (int i = 0; i < 6; ++i) {
        const auto command = static_cast<uint8_t>(i);
        n = test::RandomRecord(rng, command);
        // Keep the random records clear of the 2048-byte limit.
        n.entryCount = static_cast<uint8_t>(n.entryCount / 2);
        ok = WriteBoth(folder, "random-" + std::to_string(i), n) && ok;
    }
    return ok ? 0 : 1;
}
