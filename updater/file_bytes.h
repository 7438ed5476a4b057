#pragma once
// Whole files read and written for the updater and its tools.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tandrel::updater {

// The file's bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string* bytes);

// Creates `path` with `mode` and writes `bytes`. Never replaces or follows anything already
// there: a caller that means to replace a file removes it first.
bool WriteNewFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace tandrel::updater
