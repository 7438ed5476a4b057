/*
 * Reads this process's figures, uses a known amount of memory and CPU time, then reads them again
 * and compares the two.
 */
#include "platform/process/process_figures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace tandrel::platform {
namespace {

TEST(ProcessFiguresTest, FollowWorkAndMemory) {
    ProcessFigures before;
    ASSERT_TRUE(ReadProcessFigures(&before));
    EXPECT_GT(before.residentBytes, 0u);
    EXPECT_GE(before.peakResidentBytes, before.residentBytes);
    EXPECT_GT(before.secondsSinceStart, 0.0);
    EXPECT_LT(before.secondsSinceStart, 24 * 3600.0);

    // Touched memory becomes resident; spinning costs CPU time.
    constexpr std::size_t kBytes = 64u << 20;
    auto block = std::make_unique<char[]>(kBytes);
    std::memset(block.get(), 1, kBytes);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // volatile keeps the compiler from removing the loop.
    volatile unsigned spin = 0;
    while (std::chrono::steady_clock::now() < until)
        spin = spin + 1;

    ProcessFigures after;
    ASSERT_TRUE(ReadProcessFigures(&after));
    // Asks for 32 of the 64 MiB, which leaves room for other pages leaving memory meanwhile.
    EXPECT_GE(after.residentBytes, before.residentBytes + kBytes / 2);
    EXPECT_GE(after.peakResidentBytes, after.residentBytes);
    // Only 0.05 of the 0.2 s is required, as a busy machine may give this thread part of the time.
    EXPECT_GT(after.cpuSeconds, before.cpuSeconds + 0.05);
    EXPECT_GT(after.secondsSinceStart, before.secondsSinceStart);
    EXPECT_EQ(block[kBytes - 1], 1);
}

}  // namespace
}  // namespace tandrel::platform
