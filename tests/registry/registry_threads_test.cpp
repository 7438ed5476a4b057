// Threads of one process: sharing one store object, or each with its own.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/registry/queue_check.h"
#include "tests/registry/queue_ops.h"
#include "tests/registry/store_test_support.h"

namespace tandrel::platform {
namespace {

using testing::TempFolder;

// Two threads share one store object while two others open their own on the same file, and all
// push and pop at once. After the joins, the items are checked through the shared store.
TEST(RegistryThreads, SharedAndSeparateStoresLoseNothing) {
    TempFolder folder;
    const std::string path = folder.File("registry.db");
    auto shared = testing::OpenTestStore(path);
    ASSERT_TRUE(shared);

    constexpr int kItems = 60;
    const std::vector<std::string> who = {"shared-1", "shared-2", "own-1", "own-2"};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (const std::string& name : who) {
        // The captured references stay valid because the threads are joined before the test
        // returns.
        threads.emplace_back([&, name] {
            std::unique_ptr<RegistryStore> own;
            RegistryStore* store = shared.get();
            // rfind from position 0 matches only a prefix, so "own-1" opens a store and "shared-1"
            // does not.
            if (name.rfind("own", 0) == 0) {
                own = RegistryStore::Open(path).store;
                store = own.get();
            }
            if (store == nullptr || !testing::PushAndPop(*store, name, kItems)) ++failures;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    testing::ExpectEveryItemOnce(*shared, who, kItems);
}

}  // namespace
}  // namespace tandrel::platform
