// Replays the fuzz corpus and the inputs the fuzzer once broke the codec with.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "fuzz/discovery/disc_pipeline.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// The files of a folder; none when the folder is missing (git keeps no empty folders).
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    // Passing an error code selects the constructor that does not throw; on failure the iterator
    // equals the end and the loop body is skipped.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::vector<uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators deliver raw bytes without skipping whitespace. A file that cannot be
    // opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kFuzzDir = TANDREL_DISC_FUZZ_DIR;

TEST(DiscCorpus, SeedsAreValidPackets) {
    const std::vector<fs::path> seeds = FilesIn(kFuzzDir / "corpus");
    // A missing folder yields an empty list, so without this minimum the loop could pass without
    // testing anything.
    ASSERT_GE(seeds.size(), 10u);
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        std::vector<uint8_t> bytes = Read(seed);
        int total = 0;
        ASSERT_EQ(disc_pkt_check(bytes.data(), bytes.size(), &total), DISC_OK);
        // A seed must hold exactly one packet, with no bytes after its stated length.
        EXPECT_EQ(static_cast<size_t>(total), bytes.size());
        ASSERT_EQ(disc_pkt_descramble(bytes.data(), bytes.size()), DISC_OK);
        DiscoveredNas nas;
        // Zero is accepted because a packet consisting of only the header is valid and holds no
        // items.
        EXPECT_GE(disc_pkt_decode(bytes.data(), bytes.size(), &nas), 0);
    }
}

TEST(DiscCorpus, EveryInputKeepsTheReceiverInvariants) {
    size_t replayed = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        for (const fs::path& file : FilesIn(kFuzzDir / folder)) {
            SCOPED_TRACE(file.string());
            const std::vector<uint8_t> bytes = Read(file);
            EXPECT_EQ(fuzz::RunDiscPipeline(bytes.data(), bytes.size()), "");
            ++replayed;
        }
    }
    // Either folder may be absent, but at least one input must have been replayed for the result
    // to mean anything.
    EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace tandrel
