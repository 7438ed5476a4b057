#pragma once
// Seeds and keys for scrambling. They travel in the header and need variety, not secrecy.

#include <cstdint>

namespace tandrel::disc_random {

// 15 pseudo-random bits from a per-thread generator (safe from any thread, never fails).
uint32_t Draw15();

// A seed from two draws, the first in the high half.
uint32_t DrawSeed();

// A key from eight draws, two per word, the first of each pair in the low half.
void DrawKey(uint32_t key[4]);

}  // namespace tandrel::disc_random
