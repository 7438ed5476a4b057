/*
 * The constructor lets mkdtemp fill the pattern in place and keeps it only on success, so an empty
 * path tells the destructor to delete nothing.
 */
#include "tests/harborlink_support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace tandrel::hltest {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "harborlink-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace tandrel::hltest
