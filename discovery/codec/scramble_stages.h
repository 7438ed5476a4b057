#pragma once
// The three reversible stages that scramble a packet payload (the bytes after the header; a
// multiple of 4, at most 2012). docs/discovery-codec.md describes them for other implementations.

#include <cstdint>

namespace tandrel::disc_scramble {

// Ascending primes below 2048: the strides of the byte walks.
inline constexpr int kStepTableSize = 64;
extern const uint16_t kStepTable[kStepTableSize];

// Stage A: XOR with the key, rotating it after each 4-word block. Its own inverse.
void XorStage(uint8_t* payload, int len, const uint32_t key[4]);

// Stage B: a bit permutation inside each 32-bit word, chosen by a second running key copy.
void BitStage(uint8_t* payload, int len, const uint32_t key[4], bool inverse);

// Stage C: a byte permutation of the whole payload along two cyclic walks chosen by the seed.
void ByteStage(uint8_t* payload, int len, uint32_t seed, bool inverse);

}  // namespace tandrel::disc_scramble
