#pragma once
// Writes the ports file so that a reader polling for it sees nothing or all of it.

#include <string>

namespace tandrel::sim {

// Writes `text` to a temporary file beside `path` and renames it over `path`.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace tandrel::sim
