#pragma once
// Numbers that look random but follow from their inputs alone, so the simulated NAS behaves the
// same in every run and a test can rely on what it sees.

#include <cstdint>
#include <string_view>

namespace tandrel::sim {

inline std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    return Mix(a ^ Mix(b));
}

inline std::uint64_t HashText(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return Mix(hash);
}

// A value in [low, high] picked by `seed`.
inline std::uint64_t Pick(std::uint64_t seed, std::uint64_t low, std::uint64_t high) {
    return high <= low ? low : low + Mix(seed) % (high - low + 1);
}

}  // namespace tandrel::sim
