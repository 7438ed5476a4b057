// Scrambling stages. Words are read big-endian; key byte n (0..15) is byte n of the key as it
// travels in the header (byte 0 = top byte of key word 0). The 128-bit key rotates as one number
// with word 0 on top.

#include "discovery/codec/scramble_stages.h"

#include <cstring>

#include "discovery/codec/byte_order.h"
#include "discovery/codec/disc_packet.h"

namespace tandrel::disc_scramble {

// 24 small primes, so that every payload length has a stride coprime with it, then 40 spread
// up to the largest prime below 2048.
const uint16_t kStepTable[kStepTableSize] = {
    3,    5,    7,    11,   13,   17,   19,   23,   29,   31,   37,   41,   43,   47,   53,   59,
    61,   67,   71,   73,   79,   83,   89,   97,   139,  197,  241,  293,  337,  389,  439,  487,
    523,  577,  631,  683,  727,  773,  829,  877,  919,  971,  1021, 1069, 1117, 1163, 1217, 1259,
    1307, 1361, 1409, 1459, 1511, 1559, 1607, 1657, 1699, 1753, 1801, 1847, 1889, 1949, 1997, 2039,
};

namespace {

struct RunningKey {
    uint32_t w[4];

    uint8_t Byte(int n) const { return static_cast<uint8_t>(w[n / 4] >> (24 - 8 * (n % 4))); }

    void RotateLeft(int bits) {  // 1..63
        const uint64_t hi = (uint64_t{w[0]} << 32) | w[1];
        const uint64_t lo = (uint64_t{w[2]} << 32) | w[3];
        const uint64_t new_hi = (hi << bits) | (lo >> (64 - bits));
        const uint64_t new_lo = (lo << bits) | (hi >> (64 - bits));
        w[0] = static_cast<uint32_t>(new_hi >> 32);
        w[1] = static_cast<uint32_t>(new_hi);
        w[2] = static_cast<uint32_t>(new_lo >> 32);
        w[3] = static_cast<uint32_t>(new_lo);
    }
};

RunningKey Start(const uint32_t key[4]) {
    return RunningKey{{key[0], key[1], key[2], key[3]}};
}

// Output bit i is input bit (start + i * stride) mod 32; an odd stride makes this a permutation.
uint32_t PermuteBits(uint32_t in, int start, int stride, bool inverse) {
    uint32_t out = 0;
    for (int i = 0; i < 32; ++i) {
        const int from = (start + i * stride) & 31;
        if (inverse) {
            out |= ((in >> i) & 1u) << from;
        } else {
            out |= ((in >> from) & 1u) << i;
        }
    }
    return out;
}

// Table entries below the length that do not divide it: all coprime with the length.
int EligibleSteps(int len, int out[kStepTableSize]) {
    int n = 0;
    for (int i = 0; i < kStepTableSize && kStepTable[i] < len; ++i) {
        if (len % kStepTable[i] != 0) {
            out[n++] = kStepTable[i];
        }
    }
    return n;
}

// One step of a cyclic walk; strides are below the length, so no division is needed.
int Next(int at, int stride, int len) {
    at += stride;
    return at >= len ? at - len : at;
}

// The k-th destination of the scatter walk: even positions from the front, odd from the back.
int ScatterSlot(int k, int len) {
    return (k % 2 == 0) ? k : len - k;
}

}  // namespace

void XorStage(uint8_t* payload, int len, const uint32_t key[4]) {
    RunningKey k = Start(key);
    const int words = len / 4;
    for (int block = 0; block * 4 < words; ++block) {
        for (int j = 0; j < 4 && block * 4 + j < words; ++j) {
            uint8_t* p = payload + 4 * (block * 4 + j);
            disc_bytes::Put32(p, disc_bytes::Get32(p) ^ k.w[j]);
        }
        k.RotateLeft(1 + (k.Byte(block % 16) & 3));
    }
}

void BitStage(uint8_t* payload, int len, const uint32_t key[4], bool inverse) {
    RunningKey k = Start(key);
    const int words = len / 4;
    for (int block = 0; block * 16 < words; ++block) {
        for (int j = 0; j < 16 && block * 16 + j < words; ++j) {
            const uint8_t b = k.Byte(j);
            const int start = b & 31;
            const int stride = ((b >> 5) << 1) | 1;
            uint8_t* p = payload + 4 * (block * 16 + j);
            disc_bytes::Put32(p, PermuteBits(disc_bytes::Get32(p), start, stride, inverse));
        }
        k.RotateLeft(1 + (k.Byte(block % 16) & 7));
    }
}

void ByteStage(uint8_t* payload, int len, uint32_t seed, bool inverse) {
    if (len <= 1 || len > kDiscMaxPayload) {
        return;
    }
    int steps[kStepTableSize];
    const int eligible = EligibleSteps(len, steps);
    // Unreachable for lengths that are multiples of 4 (3 or 5 or 7 always qualifies); stride 1
    // keeps the walk a permutation all the same.
    const int stride1 = eligible > 0 ? steps[(seed & 0xFFu) % static_cast<uint32_t>(eligible)] : 1;
    const int stride2 =
        eligible > 0 ? steps[((seed >> 8) & 0xFFu) % static_cast<uint32_t>(eligible)] : 1;
    const int start1 = static_cast<int>((seed >> 16) % static_cast<uint32_t>(len));
    const int start2 = static_cast<int>(((seed * 2654435761u) >> 16) % static_cast<uint32_t>(len));

    uint8_t scratch[kDiscMaxPayload];
    if (!inverse) {
        for (int k = 0, at = start1; k < len; ++k, at = Next(at, stride1, len)) {
            scratch[k] = payload[at];
        }
        for (int k = 0, at = start2; k < len; ++k, at = Next(at, stride2, len)) {
            payload[ScatterSlot(k, len)] = scratch[at];
        }
    } else {
        for (int k = 0, at = start2; k < len; ++k, at = Next(at, stride2, len)) {
            scratch[at] = payload[ScatterSlot(k, len)];
        }
        for (int k = 0, at = start1; k < len; ++k, at = Next(at, stride1, len)) {
            payload[at] = scratch[k];
        }
    }
}

}  // namespace tandrel::disc_scramble
