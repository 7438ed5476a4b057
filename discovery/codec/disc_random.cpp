#include "discovery/codec/disc_random.h"

#include <atomic>
#include <chrono>

namespace tandrel::disc_random {
namespace {

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// xorshift64*, seeded per thread from the clock and a process-wide counter so that threads
// started in the same tick still differ.
uint64_t NextRaw() {
    static std::atomic<uint64_t> streams{0};
    thread_local uint64_t state = 0;
    if (state == 0) {
        const auto now =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        state = SplitMix(now ^ (streams.fetch_add(1, std::memory_order_relaxed) << 32)) | 1u;
    }
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

}  // namespace

uint32_t Draw15() {
    return static_cast<uint32_t>(NextRaw() >> 49);
}

uint32_t DrawSeed() {
    const uint32_t high = Draw15();
    return (high << 16) | Draw15();
}

void DrawKey(uint32_t key[4]) {
    for (int i = 0; i < 4; ++i) {
        const uint32_t low = Draw15();
        key[i] = low | (Draw15() << 16);
    }
}

}  // namespace tandrel::disc_random
