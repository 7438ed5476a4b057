/*
 * Adds the pop counts under the popped key to the items still waiting in the queue and requires
 * that each pushed item comes to exactly one; it reads the store in several separate calls, so the
 * pushers must have finished first.
 */
#pragma once
// Checks that every item pushed by PushAndPop is accounted for exactly once.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/registry/queue_ops.h"

namespace tandrel::testing {

inline void ExpectEveryItemOnce(platform::RegistryStore& store, const std::vector<std::string>& who,
                                int count) {
    using platform::RegStatus;
    // Popped and waiting items share this tally: an item found in both places comes to 2, and a
    // lost one reads as 0.
    std::map<std::u16string, int> seen;
    std::vector<platform::RegNamedValue> popped;
    ASSERT_EQ(store.Values(kPoppedKey, popped), RegStatus::kOk);
    for (const auto& value : popped) {
        std::uint32_t times = 0;
        ASSERT_EQ(store.GetDword(kPoppedKey, value.name, times), RegStatus::kOk);
        seen[value.name] += static_cast<int>(times);
    }
    std::vector<std::u16string> waiting;
    ASSERT_EQ(store.SubKeys(kQueueKey, waiting), RegStatus::kOk);
    for (const auto& name : waiting) {
        std::u16string item;
        ASSERT_EQ(store.GetString(std::u16string(kQueueKey) + u"\\" + name, u"Item", item),
                  RegStatus::kOk);
        seen[item] += 1;
    }
    std::uint32_t next = 0;
    ASSERT_EQ(store.GetDword(kQueueKey, u"Next", next), RegStatus::kOk);
    // Each push raises Next by one, so 2 names with a count of 50 leave it at 100.
    EXPECT_EQ(next, who.size() * static_cast<size_t>(count));
    EXPECT_EQ(popped.size() + waiting.size(), who.size() * static_cast<size_t>(count));
    for (const std::string& w : who) {
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(seen[Units(w + "-" + std::to_string(i))], 1) << w << "-" << i;
        }
    }
}

}  // namespace tandrel::testing
