// Packets per second through the codec for a typical announce packet, in both directions.

#include <benchmark/benchmark.h>

#include <cstring>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/sample_records.h"

namespace {

using namespace tandrel;

// What a NAS does for each announce: build into its own buffer, scramble, seal.
void BM_EncodeScramble(benchmark::State& state) {
    const DiscoveredNas nas = test::TypicalAnnounce();
    uint8_t storage[kDiscMaxPacket];
    int total = 0;
    for (auto _ : state) {
        uint8_t* pkt = storage;
        total = disc_pkt_encode(&pkt, kDiscMaxPacket, &nas);
        if (total < 0 || disc_pkt_scramble(pkt, static_cast<size_t>(total)) != DISC_OK) {
            state.SkipWithError("encode or scramble failed");
            break;
        }
        benchmark::DoNotOptimize(storage);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packet_bytes"] = total;
}
BENCHMARK(BM_EncodeScramble);

// What a receiver does for each datagram: validate, descramble in place, decode.
void BM_CheckDescrambleDecode(benchmark::State& state) {
    const DiscoveredNas nas = test::TypicalAnnounce();
    uint8_t sent[kDiscMaxPacket];
    uint8_t* pkt = sent;
    const int total = disc_pkt_encode(&pkt, kDiscMaxPacket, &nas);
    if (total < 0 || disc_pkt_scramble(sent, static_cast<size_t>(total)) != DISC_OK) {
        state.SkipWithError("could not build the packet");
        return;
    }
    const auto len = static_cast<size_t>(total);
    uint8_t received[kDiscMaxPacket];
    DiscoveredNas decoded;
    for (auto _ : state) {
        std::memcpy(received, sent, len);  // descrambling works in place
        int checked = 0;
        if (disc_pkt_check(received, len, &checked) != DISC_OK ||
            disc_pkt_descramble(received, len) != DISC_OK ||
            disc_pkt_decode(received, len, &decoded) <= 0) {
            state.SkipWithError("receive path failed");
            break;
        }
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["packet_bytes"] = total;
}
BENCHMARK(BM_CheckDescrambleDecode);

}  // namespace

BENCHMARK_MAIN();
