/*
 * Runs a table of argument lists through ParseSkyrenArguments and compares name, version, active
 * flag and complete() with what each row expects. The rows show that a flag may start with - or /,
 * that the order of flags is free, and that a list is complete once name and version are both set,
 * active or not.
 */
#include <gtest/gtest.h>

#include "updater/skyren_arguments.h"

namespace tandrel::updater {
namespace {

TEST(SkyrenArguments, FlagsTakeTheNextPlainArgument) {
    const struct {
        std::vector<std::string> args;
        std::string name, version;
        bool active, complete;
    } cases[] = {
        {{"-name", "Tandrel", "-ver", "1.0.0.1"}, "Tandrel", "1.0.0.1", false, true},
        {{"/name", "Tandrel", "/ver", "1.0.0.1", "/active"}, "Tandrel", "1.0.0.1", true, true},
        {{"-active", "-ver", "2", "-name", "X"}, "X", "2", true, true},
        {{"-name", "Tandrel"}, "Tandrel", "", false, false},         // no version: exits at once
        {{"-NAME", "Tandrel", "-ver", "1"}, "", "1", false, false},  // flags are lower case
        {{"-name", "-ver", "1"}, "", "1", false, false},  // a flag ends the wait for a value
        {{"stray", "-name", "A", "more", "-x", "-ver", "3"}, "A", "3", false, true},
        {{}, "", "", false, false},
    };
    // Stray and unknown arguments are skipped: in the row with "more" and "-x", A stays the name
    // and 3 still becomes the version.
    for (const auto& c : cases) {
        const SkyrenArguments parsed = ParseSkyrenArguments(c.args);
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.active, c.active);
        EXPECT_EQ(parsed.complete(), c.complete);
    }
}

}  // namespace
}  // namespace tandrel::updater
