#pragma once
// What a receiver does with arbitrary bytes (check, descramble, decode), followed by a
// re-encode of the decoded record. Shared by the fuzz target and the corpus replay test.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tandrel::fuzz {

// Runs the whole pipeline on a copy of `data`. Returns an empty string, or a description of the
// first broken invariant.
std::string RunDiscPipeline(const uint8_t* data, size_t size);

}  // namespace tandrel::fuzz
