/*
 * Creates a uniquely named folder with mkdtemp and deletes it recursively in the destructor; if
 * creation fails, path_ stays empty and nothing is deleted.
 */
#include "tests/sim/temp_dir.h"

#include <stdlib.h>

#include <system_error>

namespace tandrel::sim::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nas-sim-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace tandrel::sim::testing
