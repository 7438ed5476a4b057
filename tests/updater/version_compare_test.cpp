#include "updater/version_compare.h"

#include <gtest/gtest.h>

namespace tandrel::updater {
namespace {

struct VersionCase {
    const char* remote;
    const char* installed;
    int expected;
};

TEST(IsNewer, ComparesComponentByComponentUntilEitherTextEnds) {
    const VersionCase cases[] = {
        {"1.0.4.2", "1.0.3.9", 1},
        {"1.1", "1.1", 0},
        {"1.2.1", "1.2", 0},  // the shorter text ends the comparison
        {"1.2", "1.2.1", 0},
        {"1.0.3.9", "1.0.4.2", -1},
        {"10.0", "9.9", 1},  // numbers, not texts
        {"2", "10", -1},
        {"1.x.5", "1.0.4", 1},  // "x" reads as 0
        {"1.-1", "1.0", -1},    // a sign is read
        {"1.3beta", "1.2", 1},  // digits up to the first other character
        {"", "1.0", 0},
        {"1.0", "", 0},
        {"99999999999999999999999.1", "1.0", 1},  // too long for a number still compares large
    };
    for (const VersionCase& c : cases) {
        EXPECT_EQ(IsNewer(c.remote, c.installed), c.expected) << c.remote << " vs " << c.installed;
    }
}

}  // namespace
}  // namespace tandrel::updater
