/*
 * Puts made-up titles together from fixed word lists. The seed is mixed with a different number
 * for each part of a title, so the parts vary separately while the title still follows from seed
 * and theme.
 */
#include "sim/state/name_words.h"

#include <array>
#include <cstdio>

#include "sim/state/sim_random.h"

namespace tandrel::sim {
namespace {

// The remainder keeps the index inside the list. Adding, removing or reordering words therefore
// changes the titles that existing seeds give.
template <std::size_t N>
const char* PickWord(const std::array<const char*, N>& words, std::uint64_t seed) {
    return words[Mix(seed) % N];
}

// QualityName hands these out by index, so their order matters, and kQualityCount in the header
// repeats the size and must change with it.
constexpr std::array<const char*, 16> kQualities = {
    "1080p",   "1080i",   "720p", "WebRip", "TVRip",  "SVCD", "SatRip", "PDTV",
    "HR_PDTV", "HR_HDTV", "HDTV", "DVDScr", "DVDRip", "DVDR", "DVBRip", "DSRip"};
constexpr std::array<const char*, 12> kFirst = {"Lakeside", "Mountain", "Paper",  "Silent",
                                                "Northern", "Copper",   "Harbor", "Evening",
                                                "Winter",   "Amber",    "Hidden", "Open"};
constexpr std::array<const char*, 12> kSecond = {"Trails",  "Boats",   "Garden",  "Lights",
                                                 "Signals", "River",   "Orchard", "Voyage",
                                                 "Archive", "Harvest", "Tides",   "Horizons"};
constexpr std::array<const char*, 6> kFormats = {"FLAC",       "MP3 320", "OGG",
                                                 "24bit FLAC", "MP3 V0",  "AAC"};
constexpr std::array<const char*, 5> kSystems = {"x86_64 DVD", "arm64 netinst", "i386 live",
                                                 "x86_64 server", "riscv64 image"};
constexpr std::array<const char*, 8> kCategories = {"Movies",   "TV",    "Music", "Games",
                                                    "Software", "Books", "Anime", "Other"};

}  // namespace

std::string MadeUpTitle(std::uint64_t seed, int theme) {
    if (theme < 0 || theme > 3) {
        // Uses 99, a number the draws below do not use, so the choice of theme is not tied to a
        // word. Both -1 and 4 end up here and become 0 to 3.
        theme = static_cast<int>(Mix(seed, 99) % 4);
    }
    // Drawn for all themes, though software titles do not use them.
    const std::string words =
        std::string(PickWord(kFirst, Mix(seed, 1))) + " " + PickWord(kSecond, Mix(seed, 2));
    // Ample for these lists: the longest title, a film such as "Lakeside Horizons 2024 HR_PDTV
    // HR_PDTV", has 38 characters. snprintf would cut a longer one.
    char text[160];
    switch (theme) {
        // The two qualities are drawn independently, so the same one can appear twice.
        case 0:
            std::snprintf(text, sizeof text, "%s %d %s %s", words.c_str(),
                          static_cast<int>(Pick(Mix(seed, 3), 1995, 2024)),
                          PickWord(kQualities, Mix(seed, 4)), PickWord(kQualities, Mix(seed, 5)));
            break;
        case 1:
            // Two digits each: season 1, episode 5 gives "S01E05".
            std::snprintf(text, sizeof text, "%s S%02dE%02d %s", words.c_str(),
                          static_cast<int>(Pick(Mix(seed, 3), 1, 6)),
                          static_cast<int>(Pick(Mix(seed, 4), 1, 12)),
                          PickWord(kQualities, Mix(seed, 5)));
            break;
        case 2:
            std::snprintf(text, sizeof text, "%s Vol. %d [%s]", words.c_str(),
                          static_cast<int>(Pick(Mix(seed, 3), 1, 9)),
                          PickWord(kFormats, Mix(seed, 4)));
            break;
        default:
            std::snprintf(text, sizeof text, "Orbital Linux %d.%d %s",
                          static_cast<int>(Pick(Mix(seed, 3), 5, 9)),
                          static_cast<int>(Pick(Mix(seed, 4), 0, 9)),
                          PickWord(kSystems, Mix(seed, 5)));
            break;
    }
    return text;
}

// An index past the end gives an empty string instead of reading beyond the array.
const char* QualityName(std::size_t index) {
    return index < kQualities.size() ? kQualities[index] : "";
}

const char* CategoryName(std::uint64_t seed) {
    return PickWord(kCategories, seed);
}

}  // namespace tandrel::sim
