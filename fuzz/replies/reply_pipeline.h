#pragma once
// Arbitrary bytes as a NAS reply to a task-list request, read by both readers: the envelope
// check, the merge into a session's task list, and a second refresh with the same bytes (which
// the fast path skips). The outcomes must agree. Then a second, partly different reply read along
// the first one's element spans must give the list a whole read gives. Shared by the fuzz target
// and the corpus replay test.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tandrel::fuzz {

// Returns an empty string, or a description of the first difference or broken invariant.
std::string RunReplyPipeline(const uint8_t* data, size_t size);

}  // namespace tandrel::fuzz
