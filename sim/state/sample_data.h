#pragma once
// Contents for demos and benchmarks.

#include <cstddef>

#include "sim/state/haulbay_world.h"

namespace tandrel::sim {

// A NAS in use: folders (one with a Japanese name, a small USB disk), tasks of both kinds in
// every state, three feeds (one on an unreachable host) with two filters, a finished search.
void AddSampleData(HaulbayWorld& world);

// `count` made-up tasks for benchmarks, under /Download/Bench: mostly finished, seeding and
// paused torrents with a few HTTP and FTP links, some names in other scripts. They are added
// as they are; the queue decides which of them download.
// `allMove`: every task downloads from the start and the queue takes them all.
void AddGeneratedTasks(HaulbayWorld& world, std::size_t count, bool allMove = false);

}  // namespace tandrel::sim
