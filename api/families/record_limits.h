#pragma once
// Upper bounds on the records one reply may create. A reply is at most 64 MiB, but a record
// takes far more memory than the JSON text it comes from ("{}," is three bytes, a task record
// several hundred), so every list a reply fills stops growing here. Elements past the bound are
// ignored; the request still succeeds.

#include <cstddef>

namespace tandrel {

// Ten times the largest task list the benchmark measures; also bounds files per task, feeds,
// items per feed, filters, search sites, searches, results and categories per search, folders.
inline constexpr std::size_t kMaxListRecords = 100000;

}  // namespace tandrel
