#pragma once
// Words that the generated names of tasks, feed items and search results are made of.

#include <cstdint>
#include <string>

namespace tandrel::sim {

// A title such as "Mountain Trails S01E05 720p HDTV" or "Lakeside 2019 1080p WebRip", picked by
// the seed; `theme` 0 films, 1 series, 2 music, 3 software, other values any of them.
std::string MadeUpTitle(std::uint64_t seed, int theme);
// One of the sixteen quality names RSS filters know.
const char* QualityName(std::size_t index);
inline constexpr std::size_t kQualityCount = 16;
// "Movies", "TV", "Music", ...
const char* CategoryName(std::uint64_t seed);

}  // namespace tandrel::sim
