#pragma once
// Opening a fresh store in a test's temporary folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/registry/registry_store.h"
#include "tests/registry/temp_folder.h"

namespace tandrel::testing {

inline std::unique_ptr<platform::RegistryStore> OpenTestStore(const std::string& path) {
    platform::RegistryOpenResult opened = platform::RegistryStore::Open(path);
    EXPECT_TRUE(opened.store) << opened.message;
    EXPECT_FALSE(opened.movedAside) << opened.message;
    return std::move(opened.store);
}

}  // namespace tandrel::testing
