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
// How the generated tasks behave: a mix (the queue's head downloads, some seed), every task
// downloading from the start, or none moving at all (finished or paused), so that every list
// reply is the same as the last.
enum class GeneratedMotion { Mixed, AllMove, Still };
void AddGeneratedTasks(HaulbayWorld& world, std::size_t count,
                       GeneratedMotion motion = GeneratedMotion::Mixed);

}  // namespace tandrel::sim
